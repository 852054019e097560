// Echo lengths locked to the host tempo: a base length of one beat, halved until it fits the
// buffer, divided by 1 to 128 according to the channel's time value. Control rate, audio thread.
#pragma once

#include <cstdint>

namespace vnx {

// The length of an echo that is not synced: trunc(delayCapacity · t) samples for the time value
// t limited to 0..1.
int32_t freeEchoLength(float timeValue);

// One beat in samples, trunc(60 / tempo · sampleRate), halved (integer division) while it is
// delayCapacity or more, so the result lies in 0..delayCapacity − 1. A tempo of 0 or less, or
// non-finite, counts as 120 BPM; a non-finite sample rate counts as 0, and a rate of 0 or less
// gives 0.
int32_t echoBaseLength(double tempoBpm, float sampleRate);

// The synced length for a time value t: base for t ≥ 0.875, base/2 from 0.75, base/4 from 0.625
// and so on down to base/128 below 0.125 (integer divisions). base is limited to
// 0..delayCapacity − 1; a non-finite t counts as 0.
int32_t syncedEchoLength(int32_t base, float timeValue);

}  // namespace vnx
