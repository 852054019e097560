// One ADSR shape as a table of levels indexed by envelope steps (10 ms each), shared by all
// voices. Configured from the control frame and rebuilt at the next lookup after its shape
// changed. Audio thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ControlFrame.h"

namespace vnx {

struct EnvelopeLevel {
    float level;
    bool ended;  // the envelope has run out (sustain 0 reached, or five steps after the release)
};

class EnvelopeTable {
public:
    static constexpr int32_t kMaxSteps = 3000;
    static constexpr int32_t kReleaseStart = 6000;
    static constexpr int32_t kTableSize = 9000;

    EnvelopeTable(int32_t attackSteps, int32_t decaySteps, float sustainLevel, int32_t releaseSteps);

    // The shape from now on; the table is rebuilt at the next lookup if it differs.
    void configure(const EnvelopeControls& shape);

    int32_t attackSteps() const { return shape_.attackSteps; }
    int32_t decaySteps() const { return shape_.decaySteps; }
    float sustainLevel() const { return shape_.sustain; }
    int32_t releaseSteps() const { return shape_.releaseSteps; }

    // The level at time steps, rebuilding first if the shape changed.
    EnvelopeLevel level(float time, float releaseStartTime, bool releasing, float releaseLevel);

private:
    void refresh();
    void fill();

    EnvelopeControls shape_;
    bool stale_ = true;  // the table does not hold shape_ yet

    // The built shape.
    int32_t attackDecaySteps_ = 0;
    int32_t tableReleaseSteps_ = 0;
    float tableSustain_ = 0.0f;
    // Only the entries of the built shape are written, and only they are read: the rest of the
    // table never becomes resident.
    std::array<float, kTableSize> levels_;
};

}  // namespace vnx
