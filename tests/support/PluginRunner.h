// Plays a plug-in instance the way a host does: MIDI events for the coming block, then the block.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/FakeHost.h"
#include "vst2/SynthPlugin.h"

namespace vnx::test {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

class PluginRunner {
public:
    explicit PluginRunner(SynthPlugin& plugin) : plugin_(plugin) {}

    void setRate(float rate) { plugin_.dispatcher(effSetSampleRate, 0, 0, nullptr, rate); }
    void set(std::initializer_list<std::pair<int, float>> values) {
        for (const auto& [index, value] : values) {
            plugin_.setParameter(index, value);
        }
    }

    // Queues a MIDI message for the next block at a frame offset.
    void midi(unsigned char status, unsigned char data1, unsigned char data2, int deltaFrames = 0) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = deltaFrames;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        pending_.push_back(event);
    }
    void noteOn(int note, int velocity = 100, int deltaFrames = 0) {
        midi(0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity), deltaFrames);
    }
    void noteOff(int note, int deltaFrames = 0) { midi(0x80, static_cast<unsigned char>(note), 0, deltaFrames); }

    // Delivers the queued events, then renders one block of frames (processReplacing unless told).
    Stereo block(int frames, bool replacing = true) {
        deliver();
        Stereo out{std::vector<float>(frames, 0.25f), std::vector<float>(frames, 0.25f)};
        float* outputs[] = {out.left.data(), out.right.data()};
        if (replacing) {
            plugin_.processReplacing(nullptr, outputs, frames);
        } else {
            plugin_.process(nullptr, outputs, frames);
        }
        return out;
    }

    // Renders frames in blocks of blockSize and joins them.
    Stereo render(int frames, int blockSize = 512) {
        Stereo all;
        while (frames > 0) {
            const int n = frames < blockSize ? frames : blockSize;
            Stereo part = block(n);
            all.left.insert(all.left.end(), part.left.begin(), part.left.end());
            all.right.insert(all.right.end(), part.right.begin(), part.right.end());
            frames -= n;
        }
        return all;
    }

    // Delivers the queued events and has them applied at once, by an empty block.
    void apply() { block(0); }

    void deliver() {
        if (pending_.empty()) {
            return;
        }
        auto list = std::make_unique<VstEventList<kMaxEvents>>();
        list->numEvents = static_cast<VstInt32>(std::min<size_t>(pending_.size(), kMaxEvents));
        for (VstInt32 i = 0; i < list->numEvents; ++i) {
            list->events[i] = reinterpret_cast<VstEvent*>(&pending_[i]);
        }
        plugin_.processEvents(list->get());
        pending_.clear();
    }

private:
    static constexpr int kMaxEvents = 1024;
    SynthPlugin& plugin_;
    std::vector<VstMidiEvent> pending_;
};

// A plain sine voice: oscillator 1 alone at neutral tuning, proc function 2 without modulation
// (the mix as it is), filter bypassed, instant attack, full sustain, short release, every
// output effect off, master volume 1.
inline void setSinePatch(PluginRunner& runner) {
    runner.set({{0, 0.0f},   {1, 0.5f},  {2, 0.5f},  {3, 1.0f},  {7, 0.0f},  {11, 0.0f}, {12, 0.0f}, {13, 0.0f},
                {57, 0.04f}, {58, 0.0f}, {30, 0.0f}, {39, 1.0f}, {59, 0.0f}, {60, 0.0f}, {61, 1.0f}, {62, 0.0f},
                {28, 0.0f},  {22, 0.0f}, {31, 0.0f}, {50, 0.0f}, {54, 0.0f}, {63, 1.0f}});
}

// Where a signal crosses zero upwards, in frames, placed between samples by linear interpolation.
inline std::vector<double> risingZeroCrossings(const std::vector<float>& signal) {
    std::vector<double> crossings;
    for (size_t i = 1; i < signal.size(); ++i) {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
            crossings.push_back(static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]));
        }
    }
    return crossings;
}

// Frequency of a steady tone from its rising zero crossings.
inline double measureFrequency(const std::vector<float>& signal, double sampleRate) {
    const std::vector<double> crossings = risingZeroCrossings(signal);
    if (crossings.size() < 2) {
        return 0.0;
    }
    return static_cast<double>(crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

inline double rms(const std::vector<float>& signal, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
    to = std::min(to, signal.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(signal[i]) * signal[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

}  // namespace vnx::test
