// Numbers of the sound that both the DSP and the texts of values in units need (the panel's
// read-outs, the manual), named once here.
#pragma once

namespace vnx::sound {

// The rate the voices and the output effects run at, whatever the host's rate (Hz).
constexpr float kProcessingRate = 44100.0f;
// The echo buffer: an echo time of 1 is this many samples of the processing rate.
constexpr int kEchoCapacity = 48000;
// What of the mixed echo signal goes back into the buffer at full feedback.
constexpr float kEchoFeedbackScale = 0.75f;
// The output flanger's tap: trunc(306 · m) slots from the far end, 310 slots (two per sample)
// behind the slot being written.
constexpr float kFlangerSweepSlots = 306.0f;
constexpr int kFlangerTapDistance = 310;
// The chorus lines' read rates: the left slower, the right faster, spread by the depth.
constexpr float kChorusLeftRate = 0.995f;
constexpr float kChorusRightRate = 1.005f;
constexpr float kChorusSpread = 0.025f;
// The voice filter: its coefficient is curve(cutoff) · 40000 / rate, at most 0.99; its
// resonance is the parameter's value times 0.880362.
constexpr float kCutoffScale = 40000.0f;
constexpr float kCutoffCap = 0.99f;
constexpr float kResonanceScale = 0.880362f;

}  // namespace vnx::sound
