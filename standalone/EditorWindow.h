// The standalone program's window: the editor's panel at its scale in a top-level window of its
// own, titled "Varnoxel". GUI thread (the program's main thread).
#pragma once

#include <memory>
#include <string>

#include "editor/SynthEditor.h"
#include "gui/TopLevelWindow.h"

namespace vnx {

class EditorWindow {
public:
    explicit EditorWindow(EditorHost& host) : editor_(host) {}
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Opens the window on the display DISPLAY names; false, with problem set, when it cannot.
    bool open(std::string& problem);
    // Lets the panel take its events and redraw; true once the user closed the window.
    bool idle();

private:
    SynthEditor editor_;
    std::unique_ptr<TopLevelWindow> window_;
};

}  // namespace vnx
