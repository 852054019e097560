// The key-zone controller: notes at or below the split key make no sound and set a control
// value that the proc functions scale by. The split key is only touched by note-ons (audio
// thread); the value is also reset by program changes from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace vnx {

struct KeyZone {
    int32_t splitKey = 35;  // only ever lowered, an octave at a time
    std::atomic<float> zoneValue{1.0f};
};

}  // namespace vnx
