// The user's choice of a bank or patch file for the editor's LOAD and SAVE buttons.
//
// The chooser is the optional selector library fs.so (fs.dll on Windows) in the installation
// folder: one export per kind of request, called without arguments, which leaves the chosen path
// (empty on cancel) as the settings value "LatestPath"; it returns only once the user has chosen.
// Without that library the desktop's own dialog is asked instead. On Linux: zenity, or kdialog
// when zenity is not in the search path, started directly with an argument vector (no shell) in
// a child process, its standard output being the path and its other output going nowhere
// (FileSelectorPosix.cpp). On Windows: the system's open or save dialog, run in a thread of its
// own (FileSelectorWin32.cpp). The editor polls that dialog from its idle, so the host's window
// stays responsive while it is open. GUI thread only.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vnx {

constexpr size_t kSelectedPathSize = 1024;

// The export of fs.so that serves (open, patch).
const char* selectorExportName(bool open, bool patch);

enum class LibraryChoice {
    noLibrary,  // fs.so cannot be loaded: ask the desktop
    chosen,     // path holds the chosen path
    none,       // cancelled, or the library lacks the export asked for (path untouched then)
};

// Asks fs.so (open: a file to read rather than one to write; patch: a single patch rather than a
// bank). path is the whole path the library left, however long: the caller refuses one that
// does not fit kSelectedPathSize rather than use a part of it. Once called, the library stays
// loaded.
LibraryChoice chooseWithLibrary(bool open, bool patch, std::string& path);

// What a file button asks of the desktop's dialog.
struct FileRequest {
    bool open = true;
    bool patch = true;
    std::string folder;         // where the dialog starts ("" for its own choice)
    std::string proposedName;   // a save's proposed file name, without folder ("" for none)
    std::uintptr_t parent = 0;  // the window the dialog belongs to (X11 window id or HWND), 0 for none

    // The dialog's title: "Load Patch", "Save Bank"...
    const char* title() const;
};

// The file name extension of a kind: ".vxp" for a patch, ".vxb" for a bank.
const char* fileExtension(bool patch);
// path with the extension of its kind added when its file name has none.
std::string withDefaultExtension(const std::string& path, bool patch);
// A program name as a file name: characters that a file name cannot hold become '-'.
std::string fileNameOf(const std::string& programName);

// The desktop's file dialog in a child process.
class DesktopFileDialog {
public:
    DesktopFileDialog() = default;
    // Ends a dialog still open.
    ~DesktopFileDialog();
    DesktopFileDialog(const DesktopFileDialog&) = delete;
    DesktopFileDialog& operator=(const DesktopFileDialog&) = delete;

    // Starts zenity or kdialog (whichever the search path has first, zenity preferred); false
    // when neither is there or it cannot be started. Windows: the system's dialog, owned by the
    // request's parent's top-level window; false only when its thread cannot start.
    bool start(const FileRequest& request);
#ifdef _WIN32
    bool running() const {
        return worker_.joinable();
    }
#else
    bool running() const {
        return child_ > 0;
    }
#endif
    // Takes what the dialog printed so far; true once it has ended (never waits). path() is
    // then the chosen path (whole, however long), with the kind's extension added when the user
    // typed none, or "" for a cancel or a failed dialog.
    bool poll();
    const std::string& path() const {
        return path_;
    }
    const FileRequest& request() const {
        return request_;
    }

#ifndef _WIN32
    // The argument vector for a dialog program (its full path first), for the request.
    static std::vector<std::string> arguments(const std::string& program, const FileRequest& request);
#endif

private:
    // Starts the system's dialog for request_ (FileSelectorPosix.cpp, FileSelectorWin32.cpp).
    bool launch();
    // Takes the path from what the dialog printed.
    void finish(bool succeeded);
    void end();

    FileRequest request_;
#ifdef _WIN32
    std::thread worker_;                           // runs the modal dialog
    std::atomic<bool> done_{false};                // the worker has set printed_ and ended
    std::atomic<std::uintptr_t> dialogWindow_{0};  // the dialog's HWND once it shows
#else
    pid_t child_ = -1;
    int output_ = -1;
#endif
    std::string printed_;
    std::string path_;
};

#ifndef _WIN32
// The executable named program in the search path, or "".
std::string findProgram(const char* program);
#endif

}  // namespace vnx
