#include "plugin/MidiRouter.h"

namespace vnx {

namespace {

constexpr int kSustainPedal = 64;
constexpr int kAllSoundOff = 120;
constexpr int kResetAllControllers = 121;
constexpr int kAllNotesOff = 123;
constexpr int kFirstUnusedController = 32;
constexpr int kMidiPrograms = 64;

}  // namespace

void MidiRouter::route(const VstEvents& events, float hostRate, const ParameterState& values) {
    renderer_.prepareEvents(values);
    VstEvent* const* entries = events.events;  // numEvents of them, past the declared two
    for (VstInt32 i = 0; i < events.numEvents; ++i) {
        const VstEvent* event = entries[i];
        if (!event || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        handle(reinterpret_cast<const unsigned char*>(midi->midiData),
               renderer_.frameOffset(midi->deltaFrames, hostRate), values);
    }
}

void MidiRouter::handle(const unsigned char* data, int32_t offset, const ParameterState& values) {
    SynthEngine& engine = renderer_.engine();
    const int status = data[0] & 0xF0;
    const int data1 = data[1];
    const int data2 = data[2];
    switch (status) {
        case 0x90:
        case 0x80: {
            const int note = data1 & 0x7F;
            const int velocity = status == 0x80 ? 0 : data2 & 0x7F;
            if (velocity > 0) {
                engine.noteOn(note, velocity, offset);
            } else if (engine.sustain()) {
                engine.holdNote(note);
            } else {
                engine.noteOff(note, offset);
            }
            break;
        }
        case 0xE0:
            engine.setPitchBend(static_cast<float>((data1 + data2 * 128 - 8191.5) / 8191.5));
            break;
        case 0xB0:
            if (data1 == kSustainPedal) {
                engine.setSustain(data2 != 0);
            }
            if (data1 < kFirstUnusedController) {
                engine.setController(data1, static_cast<float>(data2) / 127.0f);
            }
            if (data1 == kAllSoundOff) {
                engine.allSoundOff(offset);
            }
            if (data1 == kResetAllControllers) {
                engine.resetControllers();
            }
            if (data1 == kAllNotesOff) {
                engine.allNotesOff(offset);
            }
            break;
        case 0xC0: {
            // Program change reaches programs 1..64; numbers 64..127 fold onto them.
            int program = data1;
            if (program >= kMidiPrograms && program <= 127) {
                program -= kMidiPrograms;
            }
            if (program >= 0 && program < kMidiPrograms) {
                programs_.midiProgramChange(program);
                renderer_.prepareEvents(values);  // the events after it play the new program
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace vnx
