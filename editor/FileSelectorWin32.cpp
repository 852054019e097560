#include "editor/FileSelector.h"

// <windows.h> first: the others build on it.
#include <windows.h>

#include <commdlg.h>
#include <objbase.h>

#include <algorithm>

#include "platform/Utf16.h"

namespace vnx {

namespace {

// The dialog's filter: pairs of a description and patterns, each ended by a zero, the list by
// a second one.
std::wstring filterOf(bool patch) {
    std::wstring filter;
    for (const wchar_t* part : {patch ? L"Varnoxel patches (*.vxp, *.vxb)" : L"Varnoxel banks (*.vxb)",
                                patch ? L"*.vxp;*.vxb" : L"*.vxb", L"All files (*.*)", L"*.*"}) {
        filter += part;
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    return filter;
}

// Learns the dialog's window, so that a dialog still open can be told to cancel.
UINT_PTR CALLBACK dialogHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* settings = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        auto* window = reinterpret_cast<std::atomic<std::uintptr_t>*>(settings->lCustData);
        // With the explorer style the hook's window is a child of the dialog.
        window->store(reinterpret_cast<std::uintptr_t>(GetParent(child)), std::memory_order_release);
    }
    return 0;
}

}  // namespace

bool DesktopFileDialog::launch() {
    done_.store(false);
    dialogWindow_.store(0);
    // The dialog is modal and runs its own message loop: in a thread of its own it leaves the
    // editor's idle (and so the host) running, as the child process does on Linux.
    try {
        worker_ = std::thread([this] {
            // The explorer-style dialog uses COM: a thread of its own needs its own apartment.
            const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // The chosen path in UTF-16 units, the proposed name in it to begin with.
            std::wstring chosen(kSelectedPathSize, L'\0');
            const std::wstring proposed = toUtf16(request_.open ? std::string() : request_.proposedName);
            std::copy_n(proposed.begin(), std::min(proposed.size(), chosen.size() - 1), chosen.begin());
            const std::wstring folder = toUtf16(request_.folder);
            const std::wstring title = toUtf16(request_.title());
            const std::wstring filter = filterOf(request_.patch);
            const std::wstring extension = toUtf16(fileExtension(request_.patch) + 1);
            OPENFILENAMEW settings{};
            settings.lStructSize = sizeof settings;
            settings.hwndOwner = reinterpret_cast<HWND>(request_.parent);
            settings.lpstrFilter = filter.c_str();
            settings.lpstrFile = chosen.data();
            settings.nMaxFile = static_cast<DWORD>(chosen.size());
            settings.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
            settings.lpstrTitle = title.c_str();
            settings.lpstrDefExt = extension.c_str();
            settings.lCustData = reinterpret_cast<LPARAM>(&dialogWindow_);
            settings.lpfnHook = dialogHook;
            settings.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
            bool succeeded = false;
            if (request_.open) {
                settings.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
                succeeded = GetOpenFileNameW(&settings) != 0;
            } else {
                settings.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
                succeeded = GetSaveFileNameW(&settings) != 0;
            }
            printed_ = succeeded ? toUtf8(chosen.c_str()) : std::string();
            if (SUCCEEDED(com)) {
                CoUninitialize();
            }
            done_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool DesktopFileDialog::poll() {
    if (!worker_.joinable()) {
        return true;
    }
    if (!done_.load(std::memory_order_acquire)) {
        return false;  // still open
    }
    worker_.join();
    finish(!printed_.empty());
    return true;
}

void DesktopFileDialog::end() {
    if (!worker_.joinable()) {
        return;
    }
    // Cancels the dialog once it shows and waits for its thread. Meanwhile this thread answers
    // the messages the dialog sends to its owner window (which this thread holds), and only
    // those: no input is dispatched while the editor closes.
    bool cancelled = false;
    while (!done_.load(std::memory_order_acquire)) {
        const auto window = reinterpret_cast<HWND>(dialogWindow_.load(std::memory_order_acquire));
        if (window && !cancelled) {
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            cancelled = true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    worker_.join();
}

}  // namespace vnx
