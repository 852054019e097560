#include "params/Program.h"

#include <cstring>

namespace vnx {

Program::Program() {
    for (auto& v : values_) {
        v.store(0.0f, std::memory_order_relaxed);
    }
}

ParameterValues Program::values() const {
    ParameterValues out{};
    for (int i = 0; i < kNumParameters; ++i) {
        out[i] = value(i);
    }
    return out;
}

void Program::setValues(const ParameterValues& values) {
    for (int i = 0; i < kNumParameters; ++i) {
        setValue(i, values[i]);
    }
}

void Program::setName(const char* text) {
    if (!text) {
        text = "";
    }
    const size_t length = strnlen(text, kProgramNameSize - 1);
    std::memcpy(name_, text, length);
    name_[length] = 0;
}

ParameterValues initProgramValues() {
    ParameterValues values{};
    for (const ParameterSpec& spec : parameterTable) {
        values[spec.index] = spec.initValue;
    }
    return values;
}

}  // namespace vnx
