// Per-parameter values of one plug-in instance: the value last set (what the host reads back)
// and the engine input derived from it (what the audio path reads). Written by parameter
// changes on any thread, read by the audio thread: single atomic floats.
#pragma once

#include <array>
#include <atomic>

#include "params/ParameterTable.h"

namespace vnx {

class ParameterState {
public:
    ParameterState() {
        for (int i = 0; i < kNumParameters; ++i) {
            current_[i].store(0.0f, std::memory_order_relaxed);
            engine_[i].store(0.0f, std::memory_order_relaxed);
        }
    }

    float currentValue(int index) const { return current_[index].load(std::memory_order_relaxed); }
    float engineInput(int index) const { return engine_[index].load(std::memory_order_relaxed); }
    void setCurrentValue(int index, float v) { current_[index].store(v, std::memory_order_relaxed); }
    void setEngineInput(int index, float v) { engine_[index].store(v, std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>, kNumParameters> current_;
    std::array<std::atomic<float>, kNumParameters> engine_;
};

}  // namespace vnx
