#include "engine/VoiceGroup.h"

namespace vnx {

bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b) {
    return a.start == b.start && a.proc.function == b.proc.function && a.bypass == b.bypass &&
           a.ladder.highPass == b.ladder.highPass;
}

}  // namespace vnx
