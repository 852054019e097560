// MIDI events of the coming block, each applied at once with its frame offset. All 16 channels
// play the same instrument. Audio thread only.
#include "plugin/SynthPlugin.h"

namespace vnx {

namespace {

constexpr int kSustainPedal = 64;
constexpr int kAllNotesOff = 123;
constexpr int kFirstUnusedController = 32;
constexpr int kMidiPrograms = 64;

}  // namespace

void SynthPlugin::handleMidi(const unsigned char* data, VstInt32 deltaFrames) {
    const int status = data[0] & 0xF0;
    const int data1 = data[1];
    const int data2 = data[2];
    switch (status) {
        case 0x90:
        case 0x80: {
            const int note = data1 & 0x7F;
            const int velocity = status == 0x80 ? 0 : data2 & 0x7F;
            if (velocity > 0) {
                engine_.noteOn(note, velocity, processingFrameOffset(deltaFrames));
            } else if (engine_.sustain()) {
                engine_.holdNote(note);
            } else {
                engine_.noteOff(note, processingFrameOffset(deltaFrames));
            }
            break;
        }
        case 0xE0:
            engine_.setPitchBend(static_cast<float>((data1 + data2 * 128 - 8191.5) / 8191.5));
            break;
        case 0xB0:
            if (data1 == kSustainPedal) {
                engine_.setSustain(data2 != 0);
            }
            if (data1 < kFirstUnusedController) {
                engine_.setController(data1, static_cast<float>(data2) / 127.0f);
            }
            if (data1 == kAllNotesOff) {
                engine_.allNotesOff(processingFrameOffset(deltaFrames));
            }
            break;
        case 0xC0: {
            // Program change reaches programs 1..64; numbers 64..127 fold onto them.
            int program = data1;
            if (program >= kMidiPrograms && program <= 127) {
                program -= kMidiPrograms;
            }
            if (program >= 0 && program < kMidiPrograms) {
                setProgram(program);
            }
            break;
        }
        default:
            break;
    }
}

VstInt32 SynthPlugin::processEvents(VstEvents* events) {
    if (!events) {
        return 1;
    }
    VstEvent* const* entries = events->events;  // numEvents of them, past the declared two
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = entries[i];
        if (!event || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        handleMidi(reinterpret_cast<const unsigned char*>(midi->midiData), midi->deltaFrames);
    }
    return 1;
}

}  // namespace vnx
