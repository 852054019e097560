// Value laws of the parameter table: what the audio path reads for a value v set by the host.
#pragma once

#include <cstdint>

#include "params/ParameterTable.h"

namespace vnx {

// The engine input of a parameter for value v. A non-finite v is taken as 0; otherwise v is
// used as given, except where it counts copies or samples (limited to 0..1 there).
float engineInputFor(Mapping mapping, float v);

}  // namespace vnx
