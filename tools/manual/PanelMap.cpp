#include "PanelMap.h"

#include <set>

#include "BackgroundLayout.h"
#include "editor/EditorLayout.h"
#include "params/ParameterTable.h"

namespace vnx::manual {

namespace {

// The label printed beside the control on panel row `row`, or empty.
std::string printedLabel(PanelRow row) {
    for (const artwork::Marking& marking : artwork::kMarkings) {
        if (marking.row == row && marking.label != nullptr) {
            return marking.label;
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
    std::string text = printedLabel(row.row);
    if (text.empty()) {
        // A control whose label hangs on the display that shows its value (FUNCTION).
        for (const ControlLayout& other : kControlLayout) {
            if (other.kind == ControlKind::Display && other.shows == row.tag) {
                text = printedLabel(other.row);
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
            if (isParameterControl(row) && section.contains(panelControl(row.row).rect)) {
                out.controls.push_back(
                    {row.tag, label(row, section), {row.rect.left, row.rect.top, row.rect.right, row.rect.bottom}});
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
