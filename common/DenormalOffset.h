// A tiny offset of alternating sign that recursive filter, delay and ring states add so that
// decaying values never become denormal numbers. The engine keeps one for its voices, flipped
// once per voice sample, and the output chain one, flipped once per output sample; audio
// thread only.
#pragma once

namespace vnx {

class DenormalOffset {
public:
    float value() const { return value_; }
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
