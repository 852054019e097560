#include "engine/Voice.h"

namespace vnx {

// Built by the compiler, not at run time.
constinit const Voice kFreshVoice{};

}  // namespace vnx
