// The host side of the plug-in fuzzer: the callback the plug-in calls, answering as a host does
// (version 2400, the time information the input chose or none). One instance at a time, on
// one thread, so the answers live in one process-wide record.
#pragma once

#include "vst/VstAbi.h"

namespace vnx::fuzz {

struct HostAnswers {
    bool haveTime = false;  // audioMasterGetTime answers null when false
    VstTimeInfo time{};
    float sampleRate = 44100.0f;  // audioMasterGetSampleRate
    VstInt32 blockSize = 1024;    // audioMasterGetBlockSize
};

HostAnswers& hostAnswers();

VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// Sets the answers to those of a host that has just started.
void resetHost();

// The time information for a tempo; flags without tempoValid when valid is false.
void setHostTempo(double bpm, bool valid);

}  // namespace vnx::fuzz
