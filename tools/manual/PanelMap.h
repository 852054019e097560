// The editor panel as the manual explains it: its printed sections, in the background's order,
// each with the parameter controls inside its frame and the label printed beside them. Built from
// the editor's control table (rectangles and tags) and the background's layout (sections and
// labels), so the manual and its picture follow the panel.
#pragma once

#include <string>
#include <vector>

namespace vnx::manual {

struct Box {
    int left, top, right, bottom;
};

struct PanelControl {
    int parameter;      // 0..63
    std::string label;  // as printed on the panel ("CUT OFF", "OSC 2 SEMI")
    Box rect;
};

struct PanelSection {
    int number;         // 1.. in the background's order; the picture's badges
    std::string title;  // as printed ("MULTIMODE FILTER")
    Box box;
    Box notch;  // cut from the box's bottom-left corner (AMP ENV around OSC LFO); empty if none
    std::vector<PanelControl> controls;  // parameter controls only, in the editor's order
};

std::vector<PanelSection> panelSections();

// Parameters that no control of the panel sets (reachable from the host only).
std::vector<int> parametersWithoutControl();

}  // namespace vnx::manual
