// One ADSR shape as a table of levels indexed by envelope steps (10 ms each), shared by all
// voices.
//
// Threads: the parameter side (any thread) writes the four fields and asks for a rebuild; the
// table itself is rebuilt and read only by the thread that looks levels up (the audio thread),
// at its next lookup. So a reader never sees a half-built table, and in single-threaded use a
// lookup after a change sees exactly the rebuilt shape.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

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

    // Parameter side: write one field, then rebuild.
    void setAttackSteps(int32_t steps) { attack_.store(steps, std::memory_order_relaxed); }
    void setDecaySteps(int32_t steps) { decay_.store(steps, std::memory_order_relaxed); }
    void setSustainLevel(float level) { sustain_.store(level, std::memory_order_relaxed); }
    void setReleaseSteps(int32_t steps) { release_.store(steps, std::memory_order_relaxed); }
    void rebuild() { requested_.fetch_add(1, std::memory_order_release); }

    int32_t attackSteps() const { return attack_.load(std::memory_order_relaxed); }
    int32_t decaySteps() const { return decay_.load(std::memory_order_relaxed); }
    float sustainLevel() const { return sustain_.load(std::memory_order_relaxed); }
    int32_t releaseSteps() const { return release_.load(std::memory_order_relaxed); }

    // Reader side (one thread): the level at time steps, rebuilding first if the fields changed.
    EnvelopeLevel level(float time, float releaseStartTime, bool releasing, float releaseLevel);

private:
    void refresh();
    void fill();

    std::atomic<int32_t> attack_;
    std::atomic<int32_t> decay_;
    std::atomic<float> sustain_;
    std::atomic<int32_t> release_;
    std::atomic<uint32_t> requested_{1};

    // The built shape; touched only by the reader.
    uint32_t built_ = 0;
    int32_t attackDecaySteps_ = 0;
    int32_t tableReleaseSteps_ = 0;
    float tableSustain_ = 0.0f;
    std::array<float, kTableSize> levels_{};
};

}  // namespace vnx
