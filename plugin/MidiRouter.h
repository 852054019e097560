// MIDI events of the coming block: each is applied at once, with its frame offset, to the
// engine, or (a program change) handed to the plug-in. All 16 channels play the same instrument.
// Audio thread only.
#pragma once

#include "plugin/AudioRenderer.h"
#include "vst/VstAbi.h"

namespace vnx {

// Who carries out MIDI program changes (programs 1 to 64).
class ProgramChangeTarget {
public:
    virtual void midiProgramChange(int program) = 0;

protected:
    ~ProgramChangeTarget() = default;
};

class MidiRouter {
public:
    MidiRouter(AudioRenderer& renderer, ProgramChangeTarget& programs) : renderer_(renderer), programs_(programs) {}

    // Every MIDI event of the list, in order; other event kinds and null entries are skipped.
    void route(const VstEvents& events, float hostRate, const ParameterState& values);

private:
    void handle(const unsigned char* data, int32_t offset, const ParameterState& values);

    AudioRenderer& renderer_;
    ProgramChangeTarget& programs_;
};

}  // namespace vnx
