#include "engine/EnvelopeTable.h"

#include <algorithm>
#include <cmath>

#include "common/Numeric.h"

namespace vnx {

namespace {

int32_t capSteps(int32_t steps) {
    return std::clamp(steps, 0, EnvelopeTable::kMaxSteps);
}

// 2c − log2(1 + c): 1 at c = 1, falling faster than a line at first.
double shapeOf(float c) {
    return 2.0 * c - std::log2(1.0 + c);
}

}  // namespace

EnvelopeTable::EnvelopeTable(int32_t attackSteps, int32_t decaySteps, float sustainLevel, int32_t releaseSteps)
    : shape_{attackSteps, decaySteps, sustainLevel, releaseSteps} {
    refresh();
}

void EnvelopeTable::configure(const EnvelopeControls& shape) {
    if (!(shape == shape_)) {
        shape_ = shape;
        stale_ = true;
    }
}

void EnvelopeTable::refresh() {
    if (stale_) {
        stale_ = false;
        fill();
    }
}

void EnvelopeTable::fill() {
    const int32_t attack = capSteps(attackSteps());
    const int32_t decay = capSteps(decaySteps());
    const int32_t release = capSteps(releaseSteps());
    const float sustain = finiteOrZero(sustainLevel());
    attackDecaySteps_ = attack + decay;
    tableReleaseSteps_ = release;
    tableSustain_ = sustain;
    for (int32_t i = 0; i < attack; ++i) {
        levels_[i] = static_cast<float>(i) / static_cast<float>(attack);
    }
    for (int32_t i = attack; i < attackDecaySteps_; ++i) {
        const float c = 1.0f - static_cast<float>(i - attack) / static_cast<float>(decay);
        const double shape = shapeOf(c);
        levels_[i] = static_cast<float>(shape + (1.0 - shape) * sustain);
    }
    for (int32_t j = 0; j < release; ++j) {
        const float c = 1.0f - static_cast<float>(j) / static_cast<float>(release);
        levels_[kReleaseStart + j] = static_cast<float>(shapeOf(c));
    }
}

EnvelopeLevel EnvelopeTable::level(float time, float releaseStartTime, bool releasing, float releaseLevel) {
    refresh();
    if (!releasing) {
        const int32_t i = std::max(0, floorToInt(time));
        if (i < attackDecaySteps_) {
            return {levels_[i], false};
        }
        return {tableSustain_, tableSustain_ == 0.0f};
    }
    const int32_t i = std::max(0, floorToInt(time - releaseStartTime));
    if (i < tableReleaseSteps_) {
        return {releaseLevel * levels_[kReleaseStart + i], false};
    }
    return {0.0f, i >= tableReleaseSteps_ + 5};
}

}  // namespace vnx
