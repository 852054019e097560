// The voice renderer of the portable path: 4 voices side by side. This unit alone is compiled
// for its instruction set (engine/CMakeLists.txt); nothing in it runs before the processor
// was checked for it.
#include "engine/LaneRenderer.h"

namespace vnx {

namespace {
struct Isa {};
}  // namespace

VoiceRenderer* newPortableVoiceRenderer() {
    return new LaneRenderer<LanesOf<4>, Isa, LanePath::portable>();
}

}  // namespace vnx
