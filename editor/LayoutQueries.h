// What the editor asks of its layout table, worked out once, at compile time: the rows of each
// kind of control, the rows that show a parameter, and the parameters a display's text reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "editor/EditorLayout.h"

namespace vnx::layout {

constexpr int kRows = static_cast<int>(kControlLayout.size());
constexpr int kNone = -1;

// The one row of a kind (the name field), or kNone.
constexpr int rowOfKind(ControlKind kind) {
    for (int row = 0; row < kRows; ++row) {
        if (kControlLayout[static_cast<size_t>(row)].kind == kind) {
            return row;
        }
    }
    return kNone;
}

// Rows whose layout matches, kNone after the last.
template <class Match>
constexpr std::array<int, kPanelRowCount> rowsWhere(Match match) {
    std::array<int, kPanelRowCount> rows{};
    size_t n = 0;
    for (int row = 0; row < kRows; ++row) {
        if (match(kControlLayout[static_cast<size_t>(row)])) {
            rows[n++] = row;
        }
    }
    for (; n < rows.size(); ++n) {
        rows[n] = kNone;
    }
    return rows;
}

constexpr int kNameFieldRow = rowOfKind(ControlKind::NameField);
// The program number displays.
constexpr auto kProgramRows = rowsWhere([](const ControlLayout& l) { return l.shows == kShowsProgram; });
// The delay time displays, whose text a sync switch chooses.
constexpr auto kSyncedDisplayRows = rowsWhere([](const ControlLayout& l) { return l.syncedBy >= 0; });

// The parameters that switch a delay time display between seconds and note divisions.
constexpr uint64_t kSyncParameters = [] {
    uint64_t mask = 0;
    for (const ControlLayout& l : kControlLayout) {
        if (l.syncedBy >= 0) {
            mask |= uint64_t{1} << l.syncedBy;
        }
    }
    return mask;
}();

// For each parameter, the knob or slider that sets it (kNone for the switches and the
// parameters without a control): where its value tip shows.
constexpr std::array<int, kNumParameters> kTipRow = [] {
    std::array<int, kNumParameters> rows{};
    for (int index = 0; index < kNumParameters; ++index) {
        rows[static_cast<size_t>(index)] = kNone;
        for (int row = 0; row < kRows; ++row) {
            const ControlLayout& l = kControlLayout[static_cast<size_t>(row)];
            if (l.tag == index && (l.kind == ControlKind::Knob || l.kind == ControlKind::Slider)) {
                rows[static_cast<size_t>(index)] = row;
            }
        }
    }
    return rows;
}();

// For each parameter, the delay display that a sync switch turns to note divisions (kNone).
constexpr std::array<int, kNumParameters> kSyncedByOfParameter = [] {
    std::array<int, kNumParameters> sync{};
    for (int index = 0; index < kNumParameters; ++index) {
        sync[static_cast<size_t>(index)] = kNone;
        for (const ControlLayout& l : kControlLayout) {
            if (l.shows == index && l.syncedBy >= 0) {
                sync[static_cast<size_t>(index)] = l.syncedBy;
            }
        }
    }
    return sync;
}();

static_assert(kNameFieldRow != kNone, "the panel has a name field");

}  // namespace vnx::layout
