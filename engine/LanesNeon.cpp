// The voice renderer of the neon path: 4 voices side by side. This unit alone is compiled
// for its instruction set (engine/CMakeLists.txt); nothing in it runs before the processor
// was checked for it.
#include "engine/LaneRenderer.h"

namespace vnx {

namespace {
struct Isa {};
}  // namespace

VoiceRenderer* newNeonVoiceRenderer() {
    return new LaneRenderer<LanesOf<4>, Isa, LanePath::neon>();
}

}  // namespace vnx
