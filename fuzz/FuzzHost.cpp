#include "fuzz/FuzzHost.h"

#include <cmath>

namespace vnx::fuzz {

HostAnswers& hostAnswers() {
    static HostAnswers answers;
    return answers;
}

VstIntPtr hostCallback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/, void* /*ptr*/,
                       float /*opt*/) {
    HostAnswers& answers = hostAnswers();
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetTime:
            return answers.haveTime ? reinterpret_cast<VstIntPtr>(&answers.time) : 0;
        case audioMasterGetSampleRate: {
            const float rate = answers.sampleRate;
            // Hosts answer a whole number of Hz; a rate no host would have is answered as 0.
            return std::isfinite(rate) && rate > 0.0f && rate < 1e9f ? static_cast<VstIntPtr>(rate) : 0;
        }
        case audioMasterGetBlockSize:
            return answers.blockSize;
        default:
            return 0;
    }
}

void resetHost() {
    hostAnswers() = HostAnswers{};
}

void setHostTempo(double bpm, bool valid) {
    HostAnswers& answers = hostAnswers();
    answers.haveTime = true;
    VstTimeInfo& time = answers.time;
    time = VstTimeInfo{};
    time.sampleRate = answers.sampleRate;
    time.tempo = bpm;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTimeSigValid | (valid ? kVstTempoValid : 0);
}

}  // namespace vnx::fuzz
