// What the render loop drives: one instrument instance, block by block, through its plug-in
// format (PluginHost for VST 2, Lv2Host for LV2). Single-threaded.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace vnx::render {

// Thrown when a plug-in cannot be loaded or is not a usable instrument; one-line message.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A MIDI message placed inside the coming block.
struct BlockEvent {
    int32_t frame;                // 0 .. frames-1 of the block it belongs to
    std::array<uint8_t, 3> data;  // unused trailing bytes are 0
};

// Song position at the first frame of a block, as the host tells the plug-in.
struct Transport {
    double samplePos;  // frames since the start of the render
    double tempo;      // beats per minute
    double ppqPos;     // quarter notes since the start
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    // The parameters, numbered from 0 (an LV2 plug-in's control inputs in port order).
    virtual int32_t numParams() const = 0;
    virtual void setParameter(int32_t index, float value) = 0;  // value 0..1 for VST 2
    // Delivers the block's events and renders `frames` frames (<= the block size) into left
    // and right, overwriting them. A mono plug-in's output is copied to both channels.
    virtual void process(std::span<const BlockEvent> events, const Transport& transport, float* left, float* right,
                         int32_t frames) = 0;
};

}  // namespace vnx::render
