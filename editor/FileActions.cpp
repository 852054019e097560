#include "editor/FileActions.h"

#include "editor/EditorLayout.h"
#include "editor/FileSelector.h"
#include "instrument/EditorHost.h"
#include "platform/Paths.h"

namespace vnx {

namespace {

bool opens(int action) {
    return action == kActionPatchLoad || action == kActionBankLoad;
}

bool isPatch(int action) {
    return action == kActionPatchLoad || action == kActionPatchSave;
}

}  // namespace

FileActions::FileActions(EditorHost& host) : host_(host) {}

FileActions::~FileActions() = default;

std::string FileActions::start(int action, std::uintptr_t parent) {
    if (dialog_) {
        return {};  // one dialog at a time; it is still open
    }
    const bool open = opens(action);
    const bool patch = isPatch(action);
    std::string path;
    switch (chooseWithLibrary(open, patch, path)) {
        case LibraryChoice::chosen:
            return run(action, path);
        case LibraryChoice::none:
            return {};  // cancelled: no failure
        case LibraryChoice::noLibrary:
            break;
    }
    FileRequest request;
    request.open = open;
    request.patch = patch;
    request.folder = host_.lastFolder();
    if (!open && patch) {
        const int current = static_cast<int>(host_.programSelector() * EditorHost::kPrograms + 0.1f);
        request.proposedName = fileNameOf(host_.programName(current)) + fileExtension(true);
    }
    request.parent = parent;
    dialog_ = std::make_unique<DesktopFileDialog>();
    if (!dialog_->start(request)) {
        dialog_.reset();
        return "The file buttons need zenity or kdialog (or fs.so in the installation folder)";
    }
    dialogAction_ = action;
    return {};
}

std::string FileActions::poll() {
    if (!dialog_ || !dialog_->poll()) {
        return {};
    }
    const std::string path = dialog_->path();
    dialog_.reset();
    return path.empty() ? std::string() : run(dialogAction_, path);
}

void FileActions::cancel() {
    dialog_.reset();
}

std::string FileActions::run(int action, const std::string& chosen) {
    const std::string failed = std::string(opens(action) ? "Could not load the " : "Could not save the ") +
                               (isPatch(action) ? "patch" : "bank");
    if (chosen.size() >= kSelectedPathSize) {
        // A part of the path would name another file, one the user never chose.
        return failed + ": the path is longer than " + std::to_string(kSelectedPathSize - 1) + " bytes";
    }
    char path[kSelectedPathSize] = {};
    copyText(path, sizeof path, chosen);
    bool done = false;
    switch (action) {
        case kActionPatchLoad:
            done = host_.loadPatch(path);
            break;
        case kActionPatchSave:
            done = host_.savePatch(path);
            break;
        case kActionBankLoad:
            done = host_.loadBank(path);
            break;
        default:
            done = host_.saveBank(path);
            break;
    }
    if (done) {
        return {};
    }
    const char* reason = host_.lastFileError();
    return reason && *reason ? failed + ": " + reason : failed;
}

}  // namespace vnx
