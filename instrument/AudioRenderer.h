// The audio side of the plug-in: renders the voices and runs the output chain on one grid of
// control ticks of 10 ms at the processing rate (the rate the sound was voiced at), whatever
// the host's blocks: a tick starts where the processing clock crosses a multiple of the tick
// length, and a tick that a block ends inside goes on in the next block. The settings of a tick
// are read at its start; MIDI events take effect at their own frames. At any host rate other
// than the processing rate the result is converted at the end. A block thus sounds the same in
// any block size.
//
// Threads: process runs on the audio thread and never allocates, locks or waits. programChanged,
// resumed and requestEchoClear may be called from any thread; they leave requests the audio
// thread takes at its next tick.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "common/Random15.h"
#include "common/SoundConstants.h"
#include "engine/SynthEngine.h"
#include "instrument/OutputChain.h"
#include "instrument/TickControls.h"
#include "instrument/effects/RateConverter.h"
#include "params/ParameterState.h"

namespace vnx {

// Where the synced echoes get the host's tempo from.
class TempoSource {
public:
    // False when the host gives no time information; a tempo of 0 or less counts as 120.
    virtual bool hostTempo(double& beatsPerMinute) = 0;

protected:
    ~TempoSource() = default;
};

// What happens at given frames of a block (the MIDI events), in order of their frames.
class TimedEvents {
public:
    // The host frame of the next event in the block being rendered, or -1 when none is left.
    virtual int32_t nextFrame() const = 0;
    // Applies the next event; true when it changed the program.
    virtual bool applyNext() = 0;

protected:
    ~TimedEvents() = default;
};

class AudioRenderer {
public:
    // The rate the voices and the output chain run at, whatever the host's rate, and the length
    // of a control tick at that rate.
    static constexpr float kProcessingRate = sound::kProcessingRate;
    static constexpr int32_t kTickFrames = 441;

    // random: the instance's generator, which the flanger's random mode draws from.
    explicit AudioRenderer(Random15& random) : random_(random) {}
    AudioRenderer(const AudioRenderer&) = delete;
    AudioRenderer& operator=(const AudioRenderer&) = delete;

    SynthEngine& engine() { return engine_; }
    const SynthEngine& engine() const { return engine_; }

    // Renders frames into outputs[0] and outputs[1] (overwriting them) at hostRate, applying the
    // events at their frames. An empty block applies its events at once.
    void process(float* const* outputs, int32_t frames, float hostRate, const ParameterState& values,
                 TempoSource& tempo, TimedEvents& events);

    // A program change: the fade starts again from silence, the flanger and chorus forget what
    // they hold, and every state is checked, all at the next tick. Any thread.
    void programChanged();
    // After the host resumed: every state is checked. Any thread.
    void resumed() { checkState_.store(true, std::memory_order_relaxed); }
    // An echo time was set: the first samples of that echo's buffer are cleared. Any thread.
    void requestEchoClear(int channel, int32_t samples) { output_.echo[channel].requestClear(samples); }

    // What the last block did (any thread may read them).
    float programFade() const { return programFade_.load(std::memory_order_relaxed); }
    float hostRate() const { return hostRate_.load(std::memory_order_relaxed); }
    // Audio thread: host samples rendered since construction, samples at the processing rate
    // (the tick grid's clock), and the echo lengths of the last tick in samples.
    int64_t sampleClock() const { return hostClock_; }
    int64_t processingClock() const { return processingClock_; }
    int32_t echoLength(int channel) const { return echoLength_[static_cast<size_t>(channel)]; }

private:
    // True when hostRate is not the processing rate; sets the converter up for it.
    bool prepareConversion(float hostRate);
    void takeRequests();
    float stepFade();
    void updateEchoLengths(const OutputControls& controls, TempoSource& tempo);
    OutputTick outputTick(const OutputControls& controls, float fade) const;
    // The start of a tick: requests, fade, settings, LFOs and the voices' setup.
    void beginTick(const ParameterState& values, TempoSource& tempo);
    // The next frames of the open tick, into left and right (overwritten).
    void renderPiece(float* left, float* right, int32_t frames);
    // Applies the events of host frames up to hostFrame (all, for -1).
    void applyEvents(TimedEvents& events, int32_t hostFrame);

    static constexpr int32_t kPieceFrames = 512;  // room for a tick

    Random15& random_;
    SynthEngine engine_;
    OutputChain output_;
    DenormalOffset denormal_;  // the output chain's: flips once per sample
    RateConverter converter_;
    std::array<float, kPieceFrames> pieceLeft_{};
    std::array<float, kPieceFrames> pieceRight_{};

    std::atomic<float> programFade_{0.0f};
    std::atomic<bool> clearEffectMemory_{false};
    std::atomic<bool> checkState_{false};
    std::atomic<float> hostRate_{44100.0f};

    // Audio thread only.
    int64_t hostClock_ = 0;
    int64_t processingClock_ = 0;
    OutputTick tick_{};  // the open tick's settings for the chain
    std::array<int32_t, 2> syncedLength_{};
    std::array<int32_t, 2> echoLength_{};
    bool timeInfoSeen_ = false;
};

}  // namespace vnx
