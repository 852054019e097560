// The user's choice of a bank or patch file for the editor's LOAD and SAVE buttons.
//
// The chooser is the optional selector library fs.so in the installation folder: one export per
// kind of request, called without arguments, which leaves the chosen path (empty on cancel) as
// the settings value "LatestPath"; it returns only once the user has chosen. Without that library
// the desktop's own dialog is asked instead: zenity, or kdialog when zenity is not in the search
// path, started directly with an argument vector (no shell) in a child process, its standard
// output being the path and its other output going nowhere. The editor polls that dialog from
// its idle, so the host's window stays responsive while it is open. GUI thread only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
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
// bank). path holds kSelectedPathSize bytes.
LibraryChoice chooseWithLibrary(bool open, bool patch, char* path);

// What a file button asks of the desktop's dialog.
struct FileRequest {
    bool open = true;
    bool patch = true;
    std::string folder;         // where the dialog starts ("" for its own choice)
    std::string proposedName;   // a save's proposed file name, without folder ("" for none)
    std::uintptr_t parent = 0;  // the window the dialog belongs to (X11 window id), 0 for none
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
    // when neither is there or it cannot be started.
    bool start(const FileRequest& request);
    bool running() const { return child_ > 0; }
    // Takes what the dialog printed so far; true once it has ended (never waits). path() is
    // then the chosen path, with the kind's extension added when the user typed none, or ""
    // for a cancel or a failed dialog.
    bool poll();
    const std::string& path() const { return path_; }
    const FileRequest& request() const { return request_; }

    // The argument vector for a dialog program (its full path first), for the request.
    static std::vector<std::string> arguments(const std::string& program, const FileRequest& request);

private:
    void finish(bool succeeded);
    void end();

    FileRequest request_;
    pid_t child_ = -1;
    int output_ = -1;
    std::string printed_;
    std::string path_;
};

// The executable named program in the search path, or "".
std::string findProgram(const char* program);

}  // namespace vnx
