// The audio thread's entry points allocate nothing, voices included: every heap allocation of
// this program is counted while they run (tests/realtime/CountingNew.h).
#include <gtest/gtest.h>

#include "tests/realtime/CountingNew.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

using Allocations = PluginFixture;

TEST_F(Allocations, NoneWhileProcessingEventsAndAudio) {
    host.record = false;  // the test host's own bookkeeping would allocate
    PluginRunner runner(*plugin);
    setSinePatch(runner);
    runner.set({{7, 0.5f}, {4, 0.7f}, {12, 0.5f}, {13, 0.9f}});
    VstEventList<64> list;
    VstMidiEvent events[64]{};
    std::vector<float> left(512), right(512);
    float* outputs[] = {left.data(), right.data()};

    counting.store(true);
    for (int block = 0; block < 400; ++block) {
        int n = 0;
        auto add = [&](unsigned char status, unsigned char d1, unsigned char d2) {
            events[n] = VstMidiEvent{};
            events[n].type = kVstMidiType;
            events[n].byteSize = sizeof(VstMidiEvent);
            events[n].deltaFrames = (n * 37) % 512;
            events[n].midiData[0] = static_cast<char>(status);
            events[n].midiData[1] = static_cast<char>(d1);
            events[n].midiData[2] = static_cast<char>(d2);
            list.events[n] = reinterpret_cast<VstEvent*>(&events[n]);
            ++n;
        };
        for (int k = 0; k < 4; ++k) {
            add(0x90, static_cast<unsigned char>(40 + (block * 3 + k * 7) % 80), 100);  // more than 128 voices
        }
        add(0x80, static_cast<unsigned char>(40 + (block * 5) % 80), 0);
        add(0xB0, 64, block % 3 == 0 ? 127 : 0);
        add(0xE0, 0, static_cast<unsigned char>(block % 128));
        add(0xB0, 1, static_cast<unsigned char>(block % 128));
        if (block % 50 == 0) {
            add(0xC0, static_cast<unsigned char>(block % 64), 0);  // program change on the audio thread
        }
        list.numEvents = n;
        plugin->processEvents(list.get());
        plugin->process(nullptr, outputs, 512);
        plugin->processReplacing(nullptr, outputs, 512);
    }
    counting.store(false);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(plugin->instrument().engine().voiceCount(), 0);
}

}  // namespace
}  // namespace vnx::test
