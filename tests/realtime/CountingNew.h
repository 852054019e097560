// Every heap allocation through operator new in this program is counted while counting is set
// (tests/realtime/CountingNew.cpp replaces the global operator new): the audio thread's entry
// points must leave the count at zero. One test program at a time links it.
#pragma once

#include <atomic>

namespace vnx::test {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;

}  // namespace vnx::test
