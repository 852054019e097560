// The voice renderer of one lane width, included by the lane units (engine/Lanes*.cpp) only:
// each compiles it for its instruction set with a type of its own as Isa.
#pragma once

#include <algorithm>
#include <array>

#include "engine/VoiceGroupFrames.h"
#include "engine/VoiceRenderer.h"

namespace vnx {

template <class L, class Isa, LanePath Path>
class LaneRenderer final : public VoiceRenderer {
public:
    using Group = VoiceGroupOf<L, Isa>;

    LanePath path() const override { return Path; }

    // Voices that start together and share the function and filter switches go kLanes at a time,
    // and two such groups of the same start side by side. A voice that started before `from`
    // starts at `from` here.
    [[gnu::flatten]] void render(VoiceRun* runs, int count, float* left, float* right, int32_t from,
                                 int32_t to) override {
        for (int j = 0; j < count;) {
            if (runs[j].start >= to) {
                ++j;  // starts in a later piece of the tick
                continue;
            }
            int groupCount = 0;
            do {
                const int length = groupLength(runs, j, count, from);
                groups_[static_cast<size_t>(groupCount++)].load(&runs[j], length, scratchLine_.data(), from);
                j += length;
            } while (groupCount < 2 && j < count && startIn(runs[j], from) == groups_[0].start());
            renderGroups(groupCount, left, right, from, to);
            for (int g = 0; g < groupCount; ++g) {
                groups_[static_cast<size_t>(g)].store();
            }
        }
    }

private:
    static int32_t startIn(const VoiceRun& run, int32_t from) { return std::max(run.start, from); }

    static int groupLength(const VoiceRun* runs, int j, int count, int32_t from) {
        int length = 1;
        while (length < Group::kLanes && j + length < count &&
               startIn(runs[j], from) == startIn(runs[j + length], from) &&
               sameGroupSettings(runs[j], runs[j + length])) {
            ++length;
        }
        return length;
    }

    // Frames [start, to) of the tick into left and right, which hold frames from `from` on.
    void renderGroups(int groupCount, float* left, float* right, int32_t from, int32_t to) {
        for (int32_t first = groups_[0].start(); first < to; first += Group::kChunk) {
            const int n = std::min(Group::kChunk, to - first);
            for (int g = 0; g < groupCount; ++g) {
                groups_[static_cast<size_t>(g)].prepareChunk(n);
            }
            float* l = left + (first - from);
            float* r = right + (first - from);
            if (groupCount == 2) {
                Group::finishChunks(groups_[0], groups_[1], n, l, r);
            } else {
                groups_[0].finishChunk(n, l, r);
            }
        }
    }

    std::array<Group, 2> groups_;                              // loaded before use
    std::array<float, ProcState::kLineLength> scratchLine_{};  // flanging line of empty lanes
};

}  // namespace vnx
