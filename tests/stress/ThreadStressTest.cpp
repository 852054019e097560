// One thread automates parameters and switches programs while another feeds MIDI and renders,
// as hosts do. Run under ThreadSanitizer, any unsynchronised access is reported as a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/PluginFixture.h"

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
            plugin->applyChild(i % 16);
        } else {
            e->setParameter(e, parameter(random), value(random));
        }
        e->getParameter(e, parameter(random));
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(finite.load());
}

}  // namespace
}  // namespace vnx::test
