#include "instrument/MidiRouter.h"

#include <algorithm>

namespace vnx {

namespace {

constexpr int kSustainPedal = 64;
constexpr int kAllSoundOff = 120;
constexpr int kResetAllControllers = 121;
constexpr int kAllNotesOff = 123;
constexpr int kFirstUnusedController = 32;
constexpr int kMidiPrograms = 64;

}  // namespace

void MidiRouter::queue(int32_t frame, unsigned char status, unsigned char data1, unsigned char data2) {
    if (next_ == count_) {
        count_ = next_ = 0;  // the last block took them all
    }
    if (count_ < kQueueSize) {
        queued_[count_++] = {frame, {status, data1, data2}};
    } else {
        const unsigned char data[3] = {status, data1, data2};
        handle(data);
    }
}

void MidiRouter::prepareBlock(int32_t frames) {
    const int32_t last = frames > 0 ? frames - 1 : 0;  // a host may pass any count, INT32_MIN too
    for (size_t i = next_; i < count_; ++i) {
        queued_[i].offset = std::clamp(queued_[i].offset, 0, last);
    }
    // Hosts send their lists in order; insertion sort keeps the rare exception cheap and stable.
    for (size_t i = next_ + 1; i < count_; ++i) {
        const Queued event = queued_[i];
        size_t j = i;
        for (; j > next_ && queued_[j - 1].offset > event.offset; --j) {
            queued_[j] = queued_[j - 1];
        }
        queued_[j] = event;
    }
}

bool MidiRouter::applyNext() {
    if (next_ >= count_) {
        return false;
    }
    return handle(queued_[next_++].data);
}

bool MidiRouter::handle(const unsigned char* data) {
    const int status = data[0] & 0xF0;
    const int data1 = data[1];
    const int data2 = data[2];
    switch (status) {
        case 0x90:
        case 0x80: {
            const int note = data1 & 0x7F;
            const int velocity = status == 0x80 ? 0 : data2 & 0x7F;
            if (velocity > 0) {
                engine_.noteOn(note, velocity);
            } else if (engine_.sustain()) {
                engine_.holdNote(note);
            } else {
                engine_.noteOff(note);
            }
            return false;
        }
        case 0xE0:
            engine_.setPitchBend(static_cast<float>((data1 + data2 * 128 - 8191.5) / 8191.5));
            return false;
        case 0xB0:
            if (data1 == kSustainPedal) {
                engine_.setSustain(data2 != 0);
            }
            if (data1 < kFirstUnusedController) {
                engine_.setController(data1, static_cast<float>(data2) / 127.0f);
            }
            if (data1 == kAllSoundOff) {
                engine_.allSoundOff();
            }
            if (data1 == kResetAllControllers) {
                engine_.resetControllers();
            }
            if (data1 == kAllNotesOff) {
                engine_.allNotesOff();
            }
            return false;
        case 0xC0: {
            // Program change reaches programs 1..64; numbers 64..127 fold onto them.
            int program = data1;
            if (program >= kMidiPrograms && program <= 127) {
                program -= kMidiPrograms;
            }
            if (program >= 0 && program < kMidiPrograms) {
                programs_.midiProgramChange(program);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace vnx
