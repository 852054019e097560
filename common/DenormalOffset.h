// A tiny offset of alternating sign that recursive filter, delay and ring states add so that
// decaying values never become denormal numbers. One per plug-in instance; audio thread only.
#pragma once

namespace vnx {

class DenormalOffset {
public:
    float value() const { return value_; }
    // Inverted once per output sample by the block loop and once per voice sample by the engine.
    float flip() {
        value_ = -value_;
        return value_;
    }

    // Hands back a value a loop kept flipping in a register.
    void set(float value) { value_ = value; }

private:
    float value_ = 1e-20f;
};

}  // namespace vnx
