// What each of the 34 proc functions does to the sound, in a sentence for the manual.
#pragma once

#include <array>

#include "common/ProcFunctions.h"

namespace vnx::manual {

// Entry n − 1 for function n.
extern const std::array<const char*, kProcFunctions> kProcNotes;

}  // namespace vnx::manual
