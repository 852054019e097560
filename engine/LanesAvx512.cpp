// The voice renderer of the avx512 path: 16 voices side by side. This unit alone is compiled
// for its instruction set (engine/CMakeLists.txt); nothing in it runs before the processor
// was checked for it.
#include "engine/LaneRenderer.h"

namespace vnx {

namespace {
struct Isa {};
}  // namespace

VoiceRenderer* newAvx512VoiceRenderer() {
    return new LaneRenderer<LanesOf<16>, Isa, LanePath::avx512>();
}

}  // namespace vnx
