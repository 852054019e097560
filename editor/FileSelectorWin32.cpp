#include "editor/FileSelector.h"

// <windows.h> first: the others build on it.
#include <windows.h>

#include <commdlg.h>
#include <objbase.h>

#include <cstring>

#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

namespace {

using SelectorFunction = void (*)();

std::string titleOf(const FileRequest& r) {
    return r.open ? (r.patch ? "Load Patch" : "Load Bank") : (r.patch ? "Save Patch" : "Save Bank");
}

// The dialog's filter: pairs of a description and patterns, each ended by a zero, the list by
// a second one.
std::string filterOf(bool patch) {
    const char* own = patch ? "Varnoxel patches (*.vxp, *.vxb)\0*.vxp;*.vxb\0" : "Varnoxel banks (*.vxb)\0*.vxb\0";
    const size_t ownLength =
        patch ? sizeof "Varnoxel patches (*.vxp, *.vxb)\0*.vxp;*.vxb" : sizeof "Varnoxel banks (*.vxb)\0*.vxb";
    std::string filter(own, ownLength);
    filter.append("All files (*.*)\0*.*\0", sizeof "All files (*.*)\0*.*");
    filter.push_back('\0');
    return filter;
}

// Learns the dialog's window, so that a dialog still open can be told to cancel.
UINT_PTR CALLBACK dialogHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* settings = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        auto* window = reinterpret_cast<std::atomic<std::uintptr_t>*>(settings->lCustData);
        // With the explorer style the hook's window is a child of the dialog.
        window->store(reinterpret_cast<std::uintptr_t>(GetParent(child)), std::memory_order_release);
    }
    return 0;
}

}  // namespace

LibraryChoice chooseWithLibrary(bool open, bool patch, std::string& path) {
    char folder[kSelectedPathSize] = {};
    if (!readInstallPath(folder)) {
        folder[0] = '\0';
    }
    const std::string library = joinPath(folder, "fs.dll");
    // No "cannot find" box for a missing fs.dll: that only means the system's dialog is used.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE handle = LoadLibraryA(library.c_str());
    SetThreadErrorMode(oldMode, nullptr);
    if (!handle) {
        return LibraryChoice::noLibrary;
    }
    auto selector = reinterpret_cast<SelectorFunction>(
        reinterpret_cast<void*>(GetProcAddress(handle, selectorExportName(open, patch))));
    if (!selector) {
        FreeLibrary(handle);
        return LibraryChoice::none;
    }
    selector();  // the library stays loaded after a call
    if (!readRegistryString("LatestPath", path)) {
        path.clear();
    }
    return !path.empty() ? LibraryChoice::chosen : LibraryChoice::none;
}

bool DesktopFileDialog::start(const FileRequest& request) {
    end();
    request_ = request;
    path_.clear();
    printed_.clear();
    done_.store(false);
    dialogWindow_.store(0);
    // The dialog is modal and runs its own message loop: in a thread of its own it leaves the
    // editor's idle (and so the host) running, as the child process does on Linux.
    try {
        worker_ = std::thread([this] {
            // The explorer-style dialog uses COM: a thread of its own needs its own apartment.
            const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            char chosen[kSelectedPathSize] = {};
            copyText(chosen, sizeof chosen, request_.open ? std::string() : request_.proposedName);
            const std::string title = titleOf(request_);
            const std::string filter = filterOf(request_.patch);
            OPENFILENAMEA settings{};
            settings.lStructSize = sizeof settings;
            settings.hwndOwner = reinterpret_cast<HWND>(request_.parent);
            settings.lpstrFilter = filter.c_str();
            settings.lpstrFile = chosen;
            settings.nMaxFile = sizeof chosen;
            settings.lpstrInitialDir = request_.folder.empty() ? nullptr : request_.folder.c_str();
            settings.lpstrTitle = title.c_str();
            settings.lpstrDefExt = fileExtension(request_.patch) + 1;
            settings.lCustData = reinterpret_cast<LPARAM>(&dialogWindow_);
            settings.lpfnHook = dialogHook;
            settings.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
            bool succeeded = false;
            if (request_.open) {
                settings.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
                succeeded = GetOpenFileNameA(&settings) != 0;
            } else {
                settings.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
                succeeded = GetSaveFileNameA(&settings) != 0;
            }
            printed_ = succeeded ? chosen : "";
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

void DesktopFileDialog::finish(bool succeeded) {
    const std::string chosen = succeeded ? withDefaultExtension(printed_, request_.patch) : std::string();
    path_ = chosen;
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
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            cancelled = true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    worker_.join();
}

DesktopFileDialog::~DesktopFileDialog() {
    end();
}

}  // namespace vnx
