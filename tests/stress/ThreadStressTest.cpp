// One thread automates parameters and switches programs while another feeds MIDI and renders,
// as hosts do; hosts that open a project create instances on several threads at once, which share
// the waveform data and the default bank. Run under ThreadSanitizer, any unsynchronised access is
// reported as a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

using ThreadStress = PluginFixture;

TEST_F(ThreadStress, AutomationAndProgramChangesWhileRendering) {
    host.record = false;
    AEffect* e = plugin->getAeffect();
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> blocks{0};

    std::thread audio([&] {
        std::vector<float> left(256), right(256);
        float* outputs[] = {left.data(), right.data()};
        VstMidiEvent events[3]{};
        VstEventList<3> storage;
        VstEvents* list = storage.get();
        for (int block = 0; !stop.load(); ++block) {
            blocks.store(block);
            const unsigned char messages[3][3] = {{0x90, static_cast<unsigned char>(40 + block % 40), 100},
                                                  {0x80, static_cast<unsigned char>(40 + (block + 20) % 40), 0},
                                                  {0xC0, static_cast<unsigned char>(block % 64), 0}};
            for (int i = 0; i < 3; ++i) {
                events[i] = VstMidiEvent{};
                events[i].type = kVstMidiType;
                events[i].byteSize = sizeof(VstMidiEvent);
                events[i].deltaFrames = i * 50;
                std::memcpy(events[i].midiData, messages[i], 3);
                storage.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
            }
            list->numEvents = (block % 16 == 0) ? 3 : 2;
            e->dispatcher(e, effProcessEvents, 0, 0, list, 0.0f);
            e->processReplacing(e, nullptr, outputs, 256);
            for (int i = 0; i < 256; ++i) {
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
                    finite.store(false);
                }
            }
        }
    });

    std::mt19937 random(7);
    std::uniform_int_distribution<int> parameter(0, 63);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    // Both sides keep going until each has done a good share of its work alongside the other.
    for (int i = 0; i < 20000 || blocks.load() < 600; ++i) {
        if (i % 500 == 0) {
            e->dispatcher(e, effSetProgram, 0, i % 256, nullptr, 0.0f);
        } else if (i % 997 == 0) {
            plugin->instrument().applyChild(i % 16);
        } else {
            e->setParameter(e, parameter(random), value(random));
        }
        e->getParameter(e, parameter(random));
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(finite.load());
}

// With the installation's waveform data and default bank, which instances share.
class SharedDataStress : public PluginFixture {
public:
    SharedDataStress() : PluginFixture(true) {}
};

// Plays a chord for a while, as a host does after resuming, and returns the left channel.
std::vector<float> playChord(SynthPlugin& plugin) {
    PluginRunner runner(plugin);
    runner.setRate(48000.0f);
    plugin.dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    for (const int note : {48, 52, 56}) {
        runner.noteOn(note);
    }
    return runner.render(40 * 256, 256).left;
}

// Threads create their instances at the same moment, with no instance alive before (so the first
// ones read the files while the others wait for them), play, close, and create again after the
// shared data may have been released. Every instance must sound the same.
TEST_F(SharedDataStress, InstancesCreatedOnSeveralThreadsAtOnceShareTheirData) {
    host.record = false;
    const std::vector<float> expected = playChord(*plugin);
    ASSERT_GT(*std::max_element(expected.begin(), expected.end()), 0.001f);
    plugin.reset();  // the shared data goes with the last instance

    constexpr int kThreads = 6;
    std::atomic<int> ready{0};
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            for (int round = 0; round < 3; ++round) {
                auto instance = std::make_unique<SynthPlugin>(&FakeHost::callback);
                if (playChord(*instance) != expected) {
                    differing.fetch_add(1);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(differing.load(), 0);
}

}  // namespace
}  // namespace vnx::test
