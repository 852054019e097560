#include "standalone/EditorWindow.h"

#include <cstdlib>

namespace vnx {

EditorWindow::~EditorWindow() {
    // The panel's child window goes before the window that holds it.
    editor_.close();
    window_.reset();
}

bool EditorWindow::open(std::string& problem) {
    if (!editor_.backgroundBitmap() || !editor_.backgroundBitmap()->isLoaded()) {
        problem = "the panel's artwork could not be loaded";
        return false;
    }
    const CRect size = editor_.size();
    window_ = TopLevelWindow::create("Varnoxel", "Varnoxel", size.width(), size.height());
    if (!window_ || !editor_.open(window_->parentHandle())) {
        const char* display = std::getenv("DISPLAY");
        problem = std::string("cannot open a window on the X display '") + (display ? display : "") +
                  "': use --no-gui to play without one";
        editor_.close();
        window_.reset();
        return false;
    }
    return true;
}

bool EditorWindow::idle() {
    if (!window_) {
        return true;
    }
    editor_.idle();
    return window_->closeRequested();
}

}  // namespace vnx
