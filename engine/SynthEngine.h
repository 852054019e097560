// The synthesis engine: turns notes into voices and renders them, one control period (10 ms)
// at a time, into the plug-in's output buffers.
//
// Threads: every operation except the envelope and wave-bank setup runs on the audio thread
// (MIDI intake and the block loop). Parameter values arrive through atomics; envelope tables
// rebuild themselves at their next lookup. Voices come from a fixed pool: nothing is
// allocated while playing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/DenormalOffset.h"
#include "engine/EnvelopeTable.h"
#include "engine/KeyZone.h"
#include "engine/LadderFilter.h"
#include "engine/ProcSection.h"
#include "engine/NoiseRandom.h"
#include "engine/Voice.h"
#include "engine/VoiceGroup.h"
#include "engine/VoiceRun.h"
#include "engine/WaveData.h"
#include "params/ParameterState.h"

namespace vnx {

// Block-level values handed to render for one control period.
struct RenderContext {
    int32_t frames;           // length of this period, at most one control period
    int32_t offset;           // index of the period's first frame in the output buffers
    int32_t sampleRateInt;    // trunc(sample rate)
    float sampleRate;         // Hz
    float pitchLfo;           // semitones
    float zoneValueSmoothed;  // key-zone controller after its glide
    float filterBase;         // the filter LFO's cutoff base for this tick
};

class SynthEngine {
public:
    static constexpr int kMaxVoices = 128;
    static constexpr int kMaxHeld = 256;

    SynthEngine(const ParameterState& params, KeyZone& keyZone, DenormalOffset& denormal);

    // The recordings the oscillators play; set at construction, before any audio.
    void setWaveBank(std::shared_ptr<const WaveBank> bank) { waveBank_ = std::move(bank); }
    const WaveBank& waveBank() const { return *waveBank_; }

    EnvelopeTable& envelope(EnvelopeId id);

    // Performance operations (audio thread).
    void noteOn(int note, int velocity, int deltaFrames);
    void noteOff(int note, int deltaFrames);
    void holdNote(int note);
    void setSustain(bool on);
    bool sustain() const { return sustain_; }
    void releaseHeldNotes();
    void allNotesOff(int deltaFrames);
    void setPitchBend(float value);
    void setController(int controller, float value);

    // Adds one control period of every voice into left and right (never clears). A voice whose
    // state stops being finite is dropped at the end of the period; what it added is the
    // caller's to discard.
    void render(float* left, float* right, const RenderContext& context);
    // Ends every voice whose state is not finite (a check of all of them, as after a fault).
    void dropNonFiniteVoices();

    int voiceCount() const { return voiceCount_; }
    const Voice& voice(int position) const { return *voices_[position]; }
    float pitchBend() const { return pitchBend_; }

    EnvelopeTable filterEnvelope;
    EnvelopeTable procEnvelope;
    EnvelopeTable ampEnvelope;

private:
    Voice* takeVoice();
    void removeVoiceAt(int position);
    void requestRelease(Voice& voice, int32_t delay);
    // Control values of one voice for the period (everything but the frames).
    void preparePeriod(Voice& voice, const RenderContext& context, VoiceRun& run);
    void computePitchRatios(Voice& voice, const RenderContext& context, float procPitch);
    void setupOscillators(Voice& voice);
    // Envelope clock and release timing after a period of frames.
    static void finishPeriod(Voice& voice, int32_t frames, int32_t sampleRateInt);

    const ParameterState& params_;
    KeyZone& keyZone_;
    DenormalOffset& denormal_;
    std::shared_ptr<const WaveBank> waveBank_;

    std::array<Voice, kMaxVoices> pool_{};
    std::array<Voice*, kMaxVoices> free_{};
    int freeCount_ = 0;
    std::array<Voice*, kMaxVoices> voices_{};  // sounding voices, oldest first
    int voiceCount_ = 0;
    std::array<Voice*, kMaxHeld> held_{};  // notes held by the sustain pedal; null once removed
    int heldCount_ = 0;
    float pitchBend_ = 0.0f;
    bool sustain_ = false;
    NoiseRandom noise_;  // restarts from its seed with every new voice
    std::array<VoiceRun, kMaxVoices> runs_{};
    std::array<float, ProcState::kLineLength> scratchLine_{};  // flanging line of empty lanes
    std::array<VoiceGroup, 2> groups_{};
};

}  // namespace vnx
