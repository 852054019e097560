// The same MIDI gives the same sound in any host block size: phrases of factory programs (fast
// envelopes, LFOs, key zones, synced echoes, the random flanger, a MIDI program change) rendered
// in blocks of one tick, of 1, 64, 1000 and 4096 frames and in an irregular sequence, at 44.1 and
// 48 kHz, each equal to the bit to the render in blocks of one tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/factory-bank/DesignedSlots.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

// One MIDI message at an absolute frame of the render.
struct TimedMessage {
    int64_t frame;
    unsigned char status, data1, data2;
};

// A chord, then short notes, a key-zone note, the wheel, the bend and the pedal, a MIDI program
// change and notes after it; events at the frames of a 48 kHz render are scaled for 44.1 kHz.
std::vector<TimedMessage> phrase(float rate, int otherProgram) {
    const auto at = [rate](double seconds) { return static_cast<int64_t>(seconds * rate); };
    std::vector<TimedMessage> m;
    for (const unsigned char key : {48, 55, 60, 64}) {
        m.push_back({at(0.0), 0x90, key, 100});
        m.push_back({at(0.9), 0x80, key, 0});
    }
    for (int k = 0; k < 8; ++k) {
        const auto key = static_cast<unsigned char>(60 + 3 * k);
        m.push_back({at(1.0 + 0.11 * k) + 7 * k, 0x90, key, static_cast<unsigned char>(70 + 5 * k)});
        m.push_back({at(1.05 + 0.11 * k) + 3 * k, 0x80, key, 0});
    }
    m.push_back({at(1.2) + 5, 0x90, 30, 90});  // key zone
    m.push_back({at(1.3) + 1, 0xB0, 1, 100});  // mod wheel
    m.push_back({at(1.4) + 2, 0xE0, 0, 90});   // bend
    m.push_back({at(1.5), 0xB0, 64, 127});     // pedal
    m.push_back({at(1.6) + 9, 0x90, 67, 110});
    m.push_back({at(1.7) + 3, 0x80, 67, 0});
    m.push_back({at(1.9) + 11, 0xB0, 64, 0});
    m.push_back({at(2.0) + 13, 0xC0, static_cast<unsigned char>(otherProgram), 0});
    m.push_back({at(2.0) + 13, 0x90, 62, 100});
    m.push_back({at(2.3) + 17, 0x80, 62, 0});
    std::stable_sort(m.begin(), m.end(),
                     [](const TimedMessage& a, const TimedMessage& b) { return a.frame < b.frame; });
    return m;
}

// Renders the phrase and two seconds after it in blocks of the plan's sizes, in turn.
Stereo render(int slot, int otherProgram, float rate, const std::vector<int>& plan) {
    FakeHost host;
    VstTimeInfo time{};
    time.tempo = 132.0;
    time.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    host.timeInfo = &time;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    run.setRate(rate);
    plugin.setProgram(slot);
    const std::vector<TimedMessage> messages = phrase(rate, otherProgram);
    const int64_t total = static_cast<int64_t>(4.5 * rate);
    Stereo all;
    size_t next = 0;
    for (int64_t start = 0, b = 0; start < total; ++b) {
        const int frames =
            static_cast<int>(std::min<int64_t>(plan[static_cast<size_t>(b) % plan.size()], total - start));
        for (; next < messages.size() && messages[next].frame < start + frames; ++next) {
            const TimedMessage& m = messages[next];
            run.midi(m.status, m.data1, m.data2, static_cast<int>(m.frame - start));
        }
        const Stereo part = run.block(frames);
        all.left.insert(all.left.end(), part.left.begin(), part.left.end());
        all.right.insert(all.right.end(), part.right.begin(), part.right.end());
        start += frames;
    }
    return all;
}

int slotNamed(const std::string& name) {
    for (const Slot& slot : designedSlots()) {
        if (slot.name == name) {
            return slot.index;
        }
    }
    ADD_FAILURE() << "no factory program " << name;
    return 0;
}

class BlockSizes : public ::testing::Test {
protected:
    BlockSizes() : config_("config") { install_.useFrom(config_); }
    TempDir config_;
    BuildInstallation install_;
};

TEST_F(BlockSizes, EveryBlockPlanGivesTheSameBitsAsBlocksOfOneTick) {
    // A filter LFO, synced echoes, the random flanger, a ring-modulated key-zone sound, a pitch
    // LFO, a fast plucked envelope.
    const char* const programs[] = {"Wobble Bass",   "Echo Arp",   "Deep Space",
                                    "Singing Bowls", "Vibraphone", "Dotted Echo Pluck"};
    const int other = 5;  // the MIDI program change's target
    for (const float rate : {44100.0f, 48000.0f}) {
        const int tick = static_cast<int>(rate / 100.0f);
        const std::vector<std::vector<int>> plans = {
            {1}, {64}, {1000}, {4096}, {17, 500, 1, 333, 4096, 64, 7, 2048, 441, 480, 129}};
        for (const char* name : programs) {
            const int slot = slotNamed(name);
            const Stereo reference = render(slot, other, rate, {tick});
            ASSERT_GT(rms(reference.left), 1e-3) << name;
            for (const std::vector<int>& plan : plans) {
                const Stereo other_ = render(slot, other, rate, plan);
                ASSERT_EQ(other_.left.size(), reference.left.size());
                const bool same = std::memcmp(other_.left.data(), reference.left.data(),
                                              reference.left.size() * sizeof(float)) == 0 &&
                                  std::memcmp(other_.right.data(), reference.right.data(),
                                              reference.right.size() * sizeof(float)) == 0;
                size_t firstDiff = 0;
                while (firstDiff < reference.left.size() && other_.left[firstDiff] == reference.left[firstDiff] &&
                       other_.right[firstDiff] == reference.right[firstDiff]) {
                    ++firstDiff;
                }
                EXPECT_TRUE(same) << "first difference at frame " << firstDiff << " "
                                  << (firstDiff < reference.left.size()
                                          ? other_.left[firstDiff] - reference.left[firstDiff]
                                          : 0.0f)
                                  << " " << name << " at " << rate << " Hz in blocks of " << plan.front()
                                  << (plan.size() > 1 ? " and more" : "");
            }
        }
    }
}

}  // namespace
}  // namespace vnx::test
