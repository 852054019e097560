#include "engine/VoiceGroup.h"

namespace vnx {

bool sameGroupSettings(const VoiceRun& a, const VoiceRun& b) {
    return a.proc.function == b.proc.function && a.bypass == b.bypass && a.ladder.highPass == b.ladder.highPass;
}

bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b) {
    return a.start == b.start && sameGroupSettings(a, b);
}

}  // namespace vnx
