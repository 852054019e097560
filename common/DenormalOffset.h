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

private:
    float value_ = 1e-20f;
};

}  // namespace vnx
