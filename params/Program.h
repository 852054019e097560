// A program: a name of at most 23 characters and one value per parameter.
//
// Values are written by parameter changes on any thread (host GUI, automation, and the audio
// thread for MIDI program changes) and read by the others, so each is an atomic float.
// Names are only touched by the host's and the editor's GUI thread.
#pragma once

#include <array>
#include <atomic>

#include "params/ParameterTable.h"

namespace vnx {

constexpr int kNumPrograms = 256;
constexpr int kProgramNameSize = 24;  // 23 characters and the terminator

using ParameterValues = std::array<float, kNumParameters>;

class Program {
public:
    Program();

    float value(int index) const { return values_[index].load(std::memory_order_relaxed); }
    // Stores v limited to 0..1 (limitParameterValue).
    void setValue(int index, float v) { values_[index].store(limitParameterValue(v), std::memory_order_relaxed); }
    ParameterValues values() const;
    void setValues(const ParameterValues& values);

    const char* name() const { return name_; }
    // Stores text cut to 23 characters.
    void setName(const char* text);

private:
    std::array<std::atomic<float>, kNumParameters> values_;
    char name_[kProgramNameSize] = {};
};

// The Init column of the parameter table.
ParameterValues initProgramValues();

using ProgramBank = std::array<Program, kNumPrograms>;

}  // namespace vnx
