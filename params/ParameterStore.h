// The instrument's settings: the bank of 256 programs, the value last set for each of the 64
// parameters with the input the audio path reads for it, and patch evolution. Every value that
// comes in is limited here, once, to the range of a VST 2 parameter.
//
// Threads: set() runs on any thread (the host's, the editor's, the audio thread for MIDI program
// changes); every value is an atomic, so a reader sees the old or the new value, never a torn
// one. Names are touched by the GUI thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "common/Random15.h"
#include "params/ParameterState.h"
#include "params/PatchEvolution.h"
#include "params/Program.h"

namespace vnx {

class ParameterStore {
public:
    // Sets parameter index (0..63) of the program `program` to value, limited to 0..1 (a
    // non-finite value counts as 0); also the current value, its engine input and the selected
    // evolution slot. Marks the parameter changed. Returns the stored value.
    float set(int index, float value, int program);

    float currentValue(int index) const { return values_.currentValue(index); }
    float engineInput(int index) const { return values_.engineInput(index); }
    const ParameterState& values() const { return values_; }

    // The parameters set since the last call, one bit per index; the editor's idle takes them.
    uint64_t takeChanged() { return changed_.exchange(0, std::memory_order_acq_rel); }

    Program& program(int index) { return bank_[static_cast<size_t>(index)]; }
    const Program& program(int index) const { return bank_[static_cast<size_t>(index)]; }
    ProgramBank& bank() { return bank_; }
    const ProgramBank& bank() const { return bank_; }

    // The program the editor shows, as index / 256.
    float programSelector() const { return programSelector_.load(std::memory_order_relaxed); }
    void setProgramSelector(float selector) { programSelector_.store(selector, std::memory_order_relaxed); }
    // trunc(programSelector × 256), kept inside the bank.
    int selectedProgram() const;

    PatchEvolution& evolution() { return evolution_; }
    const PatchEvolution& evolution() const { return evolution_; }
    // One per instance; the flanger's random mode draws from it too.
    Random15& random() { return random_; }

private:
    ProgramBank bank_;
    ParameterState values_;
    PatchEvolution evolution_;
    Random15 random_;
    std::atomic<float> programSelector_{0.0f};
    std::atomic<uint64_t> changed_{0};
};

}  // namespace vnx
