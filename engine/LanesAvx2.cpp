// The voice renderer of the avx2 path: 8 voices side by side. This unit alone is compiled
// for its instruction set (engine/CMakeLists.txt); nothing in it runs before the processor
// was checked for it.
#include "engine/LaneRenderer.h"

namespace vnx {

namespace {
struct Isa {};
}  // namespace

VoiceRenderer* newAvx2VoiceRenderer() {
    return new LaneRenderer<LanesOf<8>, Isa, LanePath::avx2>();
}

}  // namespace vnx
