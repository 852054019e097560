#include "params/ParameterStore.h"

#include "params/EngineInput.h"

namespace vnx {

float ParameterStore::set(int index, float value, int program) {
    if (!isParameterIndex(index)) {
        return 0.0f;
    }
    const float v = limitParameterValue(value);
    if (program >= 0 && program < kNumPrograms) {
        bank_[static_cast<size_t>(program)].setValue(index, v);
    }
    values_.setCurrentValue(index, v);
    values_.setEngineInput(index, engineInputFor(parameterTable[static_cast<size_t>(index)].mapping, v));
    evolution_.storeIntoSelected(index, v);
    changed_.fetch_or(uint64_t{1} << index, std::memory_order_release);
    return v;
}

int ParameterStore::selectedProgram() const {
    const float scaled = programSelector() * static_cast<float>(kNumPrograms);
    if (!(scaled >= 0.0f)) {
        return 0;
    }
    return scaled >= kNumPrograms - 1 ? kNumPrograms - 1 : static_cast<int>(scaled);
}

}  // namespace vnx
