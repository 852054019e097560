// The audio side of the plug-in: cuts each block into control ticks of 10 ms, hands the engine
// and the output chain the settings of the tick, renders the voices and runs the chain. It all
// runs at the processing rate (the rate the sound was voiced at); at any other host rate the
// result is converted at the end.
//
// Threads: process, prepareEvents and frameOffset run on the audio thread and never allocate,
// lock or wait. programChanged, resumed and requestEchoClear may be called from any thread; they
// leave requests the audio thread takes at its next tick.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "common/Random15.h"
#include "engine/SynthEngine.h"
#include "params/ParameterState.h"
#include "plugin/OutputChain.h"
#include "plugin/TickControls.h"
#include "plugin/effects/RateConverter.h"

namespace vnx {

// Where the synced echoes get the host's tempo from.
class TempoSource {
public:
    // False when the host gives no time information; a tempo of 0 or less counts as 120.
    virtual bool hostTempo(double& beatsPerMinute) = 0;

protected:
    ~TempoSource() = default;
};

class AudioRenderer {
public:
    // The rate the voices and the output chain run at, whatever the host's rate.
    static constexpr float kProcessingRate = 44100.0f;

    // random: the instance's generator, which the flanger's random mode draws from.
    explicit AudioRenderer(Random15& random) : random_(random) {}
    AudioRenderer(const AudioRenderer&) = delete;
    AudioRenderer& operator=(const AudioRenderer&) = delete;

    SynthEngine& engine() { return engine_; }
    const SynthEngine& engine() const { return engine_; }

    // Renders frames into outputs[0] and outputs[1] (overwriting them) at hostRate.
    void process(float* const* outputs, int32_t frames, float hostRate, const ParameterState& values,
                 TempoSource& tempo);
    // Gives the engine the current settings before MIDI events reach it.
    void prepareEvents(const ParameterState& values);
    // A MIDI event's frame offset in the host's block as an offset at the processing rate.
    int32_t frameOffset(int32_t hostOffset, float hostRate);

    // A program change: the fade starts again from silence, the flanger and chorus forget what
    // they hold, and every state is checked. Any thread.
    void programChanged();
    // After the host resumed: every state is checked. Any thread.
    void resumed() { checkState_.store(true, std::memory_order_relaxed); }
    // An echo time was set: the first samples of that echo's buffer are cleared. Any thread.
    void requestEchoClear(int channel, int32_t samples) { output_.echo[channel].requestClear(samples); }

    // What the last block did (any thread may read them).
    float programFade() const { return programFade_.load(std::memory_order_relaxed); }
    int32_t controlPeriod() const { return controlPeriod_.load(std::memory_order_relaxed); }
    float hostRate() const { return hostRate_.load(std::memory_order_relaxed); }
    // Audio thread: host samples rendered since construction, and the echo lengths of the last
    // tick in samples.
    int64_t sampleClock() const { return sampleClock_; }
    int32_t echoLength(int channel) const { return echoLength_[static_cast<size_t>(channel)]; }

private:
    // True when hostRate is not the processing rate; sets the converter up for it.
    bool prepareConversion(float hostRate);
    void takeRequests();
    float stepFade();
    void updateEchoLengths(const OutputControls& controls, TempoSource& tempo);
    OutputTick outputTick(const OutputControls& controls, float fade) const;

    static constexpr int32_t kMaxTickFrames = 512;  // a tick's worth at the processing rate

    Random15& random_;
    SynthEngine engine_;
    OutputChain output_;
    RateConverter converter_;
    std::array<float, kMaxTickFrames> tickLeft_{};
    std::array<float, kMaxTickFrames> tickRight_{};

    std::atomic<float> programFade_{0.0f};
    std::atomic<bool> clearEffectMemory_{false};
    std::atomic<bool> checkState_{false};
    std::atomic<int32_t> controlPeriod_{441};
    std::atomic<float> hostRate_{44100.0f};

    // Audio thread only.
    int64_t sampleClock_ = 0;
    std::array<int32_t, 2> syncedLength_{};
    std::array<int32_t, 2> echoLength_{};
    bool timeInfoSeen_ = false;
};

}  // namespace vnx
