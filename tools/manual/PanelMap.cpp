#include "PanelMap.h"

#include <set>

#include "PanelLayout.h"
#include "editor/EditorLayout.h"
#include "params/ParameterTable.h"

namespace vnx::manual {

namespace {

artwork::Rect asArtwork(const CRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

bool same(const artwork::Rect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The label printed beside the control with rectangle `rect`, or empty.
std::string printedLabel(const CRect& rect) {
    for (const artwork::PanelControl& control : artwork::kControls) {
        if (same(control.rect, rect) && control.label != nullptr) {
            return control.label;
        }
    }
    return {};
}

bool isParameterControl(const ControlLayout& row) {
    return row.kind != ControlKind::Display && row.kind != ControlKind::ActionButton &&
           row.kind != ControlKind::NameField && isParameterIndex(row.tag);
}

// The oscillators' rows share column heads: SHAPE, SEMI, FINE, LEVEL over row 1.
std::string label(const ControlLayout& row, const artwork::Section& section) {
    if (row.tag < 12) {
        static const char* kColumns[] = {"SHAPE", "SEMI", "FINE", "LEVEL"};
        return "OSC " + std::to_string(row.tag / 4 + 1) + " " + kColumns[row.tag % 4];
    }
    std::string text = printedLabel(row.rect);
    if (text.empty()) {
        // A control whose label hangs on the display that shows its value (FUNCTION).
        for (const ControlLayout& other : kControlLayout) {
            if (other.kind == ControlKind::Display && other.shows == row.tag) {
                text = printedLabel(other.rect);
            }
        }
    }
    return text.empty() ? section.title : text;
}

}  // namespace

std::vector<PanelSection> panelSections() {
    std::vector<PanelSection> sections;
    for (const artwork::Section& section : artwork::kSections) {
        PanelSection out{static_cast<int>(sections.size()) + 1,
                         section.title,
                         {section.box.left, section.box.top, section.box.right, section.box.bottom},
                         {section.notch.left, section.notch.top, section.notch.right, section.notch.bottom},
                         {}};
        for (const ControlLayout& row : kControlLayout) {
            if (isParameterControl(row) && section.contains(asArtwork(row.rect))) {
                out.controls.push_back({row.tag, label(row, section),
                                        {row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}});
            }
        }
        sections.push_back(std::move(out));
    }
    return sections;
}

std::vector<int> parametersWithoutControl() {
    std::set<int> bound;
    for (const ControlLayout& row : kControlLayout) {
        if (isParameterControl(row)) {
            bound.insert(row.tag);
        }
    }
    std::vector<int> free;
    for (int i = 0; i < kNumParameters; ++i) {
        if (!bound.count(i)) {
            free.push_back(i);
        }
    }
    return free;
}

}  // namespace vnx::manual
