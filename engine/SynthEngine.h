// The synthesis engine: envelope shapes, voices and their rendering.
#pragma once

#include "engine/EnvelopeTable.h"
#include "params/ParameterTable.h"

namespace vnx {

class SynthEngine {
public:
    SynthEngine();

    EnvelopeTable& envelope(EnvelopeId id);

    EnvelopeTable filterEnvelope;
    EnvelopeTable procEnvelope;
    EnvelopeTable ampEnvelope;
};

}  // namespace vnx
