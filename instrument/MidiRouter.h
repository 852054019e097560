// MIDI events of the coming block: kept from processEvents until the block renders, then each is
// applied to the engine, or (a program change) handed to the plug-in, when the rendering reaches
// its frame. All 16 channels play the same instrument. Audio thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/SynthEngine.h"
#include "instrument/AudioRenderer.h"

namespace vnx {

// Who carries out MIDI program changes (programs 1 to 64).
class ProgramChangeTarget {
public:
    virtual void midiProgramChange(int program) = 0;

protected:
    ~ProgramChangeTarget() = default;
};

class MidiRouter final : public TimedEvents {
public:
    static constexpr size_t kQueueSize = 4096;

    MidiRouter(SynthEngine& engine, ProgramChangeTarget& programs) : engine_(engine), programs_(programs) {}

    // Keeps a MIDI message for the coming block, frame frames into it. Messages beyond
    // kQueueSize before a block are applied at once.
    void queue(int32_t frame, unsigned char status, unsigned char data1, unsigned char data2);
    // Before a block of frames: the kept events in the order of their frames (in list order at
    // the same frame). An offset beyond the block is taken as its last frame, one before it as
    // its first: an event is for this block, not one to be held for hours.
    void prepareBlock(int32_t frames);

    // TimedEvents: the block's events, one at a time.
    int32_t nextFrame() const override { return next_ < count_ ? queued_[next_].offset : -1; }
    bool applyNext() override;

private:
    struct Queued {
        int32_t offset;  // frames into the host's block
        unsigned char data[3];
    };

    // True for a program change.
    bool handle(const unsigned char* data);

    SynthEngine& engine_;
    ProgramChangeTarget& programs_;
    std::array<Queued, kQueueSize> queued_{};
    size_t count_ = 0;
    size_t next_ = 0;
};

}  // namespace vnx
