#include "engine/SynthEngine.h"

namespace vnx {

namespace {
// Shape of all three envelopes until the first program sets them.
constexpr int32_t kStartAttack = 10;
constexpr int32_t kStartDecay = 50;
constexpr float kStartSustain = 0.5f;
constexpr int32_t kStartRelease = 300;
}  // namespace

SynthEngine::SynthEngine()
    : filterEnvelope(kStartAttack, kStartDecay, kStartSustain, kStartRelease),
      procEnvelope(kStartAttack, kStartDecay, kStartSustain, kStartRelease),
      ampEnvelope(kStartAttack, kStartDecay, kStartSustain, kStartRelease) {}

EnvelopeTable& SynthEngine::envelope(EnvelopeId id) {
    switch (id) {
        case EnvelopeId::filter:
            return filterEnvelope;
        case EnvelopeId::proc:
            return procEnvelope;
        case EnvelopeId::amplitude:
        case EnvelopeId::none:
            break;
    }
    return ampEnvelope;
}

}  // namespace vnx
