// The panel's four file buttons: a path from the selector library, else from the desktop's file
// dialog (which runs while the panel stays responsive, polled from the editor's idle), then the
// load or save on it. Each answers the notice the panel shows: why the operation failed, or ""
// when there is nothing to say. GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vnx {

class DesktopFileDialog;
class EditorHost;

class FileActions {
public:
    explicit FileActions(EditorHost& host);
    ~FileActions();
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // A button's action (kActionPatchLoad ... kActionBankSave, editor/EditorLayout.h); parent
    // is the window a desktop dialog belongs to (0 for none). Nothing while a dialog is open.
    std::string start(int action, std::uintptr_t parent);
    // Once the open dialog has ended, the operation on its answer (never waits).
    std::string poll();
    bool dialogOpen() const { return dialog_ != nullptr; }
    // Ends an open dialog without an operation (the panel closes).
    void cancel();

private:
    std::string run(int action, const std::string& path);

    EditorHost& host_;
    std::unique_ptr<DesktopFileDialog> dialog_;
    int dialogAction_ = 0;
};

}  // namespace vnx
