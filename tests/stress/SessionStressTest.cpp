// The host restores sessions while the audio thread changes programs by MIDI. A program change
// stores the program's values back into it as it applies them, so one that read a half-replaced
// bank would leave a program mixed from two sessions: every program must stay whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/PluginFixture.h"

namespace vnx::test {
namespace {

using SessionStress = PluginFixture;

TEST_F(SessionStress, MidiProgramChangesNeverSeeAHalfRestoredBank) {
    host.record = false;
    AEffect* e = plugin->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

    // Two sessions in which every value of every program is the same: 0.25 in one, 0.75 in the
    // other.
    std::vector<unsigned char> sessions[2];
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < kNumPrograms; ++k) {
            for (int i = 0; i < kNumParameters; ++i) {
                plugin->instrument().store().program(k).setValue(i, s == 0 ? 0.25f : 0.75f);
            }
        }
        e->dispatcher(e, effSetProgram, 0, 0, nullptr, 0.0f);
        void* data = nullptr;
        const VstIntPtr size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
        ASSERT_GT(size, 0);
        sessions[s].assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> left(64), right(64);
        float* outputs[] = {left.data(), right.data()};
        VstMidiEvent event{};
        VstEventList<1> storage;
        VstEvents* list = storage.get();
        storage.events[0] = reinterpret_cast<VstEvent*>(&event);
        list->numEvents = 1;
        for (int block = 0; !stop.load(); ++block) {
            event = VstMidiEvent{};
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            const unsigned char change[3] = {0xC0, static_cast<unsigned char>(block % 64), 0};
            std::memcpy(event.midiData, change, 3);
            e->dispatcher(e, effProcessEvents, 0, 0, list, 0.0f);
            e->processReplacing(e, nullptr, outputs, 64);
            blocks.store(block + 1);
        }
    });
    // Programs that are not whole; between restores only program changes write, each putting
    // back the values it read.
    const auto mixedPrograms = [&] {
        int mixed = 0;
        for (int k = 0; k < kNumPrograms; ++k) {
            const float first = plugin->instrument().store().program(k).value(0);
            for (int i = 1; i < kNumParameters; ++i) {
                if (plugin->instrument().store().program(k).value(i) != first) {
                    ++mixed;
                    break;
                }
            }
        }
        return mixed;
    };
    int mixed = 0;
    bool restored = true;
    for (int i = 0; i < 400 || blocks.load() < 2000; ++i) {
        std::vector<unsigned char>& bytes = sessions[i % 2];
        restored =
            restored && e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data(), 0.0f) == 1;
        mixed += mixedPrograms();
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(restored);
    EXPECT_EQ(mixed, 0);

    // A program change that waited for the last restore is made by the next block.
    float* none[] = {nullptr, nullptr};
    e->processReplacing(e, nullptr, none, 0);
    EXPECT_EQ(mixedPrograms(), 0);
    const float current = plugin->getParameter(0);
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(plugin->getParameter(i), current) << i;
        EXPECT_EQ(plugin->instrument().store().program(plugin->getProgram()).value(i), current) << i;
    }
}

}  // namespace
}  // namespace vnx::test
