// The voice renderer of one lane width, included by the lane units (engine/Lanes*.cpp) only:
// each compiles it for its instruction set with a type of its own as Isa.
#pragma once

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
    // and two such groups of the same start side by side.
    [[gnu::flatten]] void render(VoiceRun* runs, int count, float* left, float* right, int32_t frames) override {
        for (int j = 0; j < count;) {
            int groupCount = 0;
            do {
                const int length = groupLength(runs, j, count);
                groups_[static_cast<size_t>(groupCount++)].load(&runs[j], length, scratchLine_.data());
                j += length;
            } while (groupCount < 2 && j < count && runs[j].start == groups_[0].start());
            renderGroups(groupCount, left, right, frames);
            for (int g = 0; g < groupCount; ++g) {
                groups_[static_cast<size_t>(g)].store();
            }
        }
    }

private:
    static int groupLength(const VoiceRun* runs, int j, int count) {
        int length = 1;
        while (length < Group::kLanes && j + length < count && sameVoiceGroup(runs[j], runs[j + length])) {
            ++length;
        }
        return length;
    }

    void renderGroups(int groupCount, float* left, float* right, int32_t end) {
        for (int32_t first = groups_[0].start(); first < end; first += Group::kChunk) {
            const int n = std::min(Group::kChunk, end - first);
            for (int g = 0; g < groupCount; ++g) {
                groups_[static_cast<size_t>(g)].prepareChunk(n);
            }
            if (groupCount == 2) {
                Group::finishChunks(groups_[0], groups_[1], n, left + first, right + first);
            } else {
                groups_[0].finishChunk(n, left + first, right + first);
            }
        }
    }

    std::array<Group, 2> groups_;                              // loaded before use
    std::array<float, ProcState::kLineLength> scratchLine_{};  // flanging line of empty lanes
};

}  // namespace vnx
