// Notes, the key zone, the sustain pedal and the voice lifecycle, played through MIDI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

class Voices : public PluginFixture {
protected:
    Voices() : runner(*plugin) {
        setSinePatch(runner);
        runner.render(441 * 41, 441);  // past the fade-in that follows construction
    }
    const SynthEngine& engine() { return plugin->instrument().engine(); }
    PluginRunner runner;
};

TEST_F(Voices, KeyZoneNotesSetTheZoneAndMoveTheSplitDownByOctaves) {
    const struct {
        int note;
        int splitKey;
        float zoneValue;
        int voices;
    } steps[] = {
        {35, 35, 1.0f, 0},          {24, 35, 0.0f, 0},          {36, 35, 0.0f, 1},
        {10, 23, -2.0f / 11.0f, 1}, {10, 11, 10.0f / 11.0f, 1}, {23, 11, 10.0f / 11.0f, 2},
    };
    for (const auto& step : steps) {
        runner.noteOn(step.note);
        runner.apply();
        EXPECT_EQ(plugin->instrument().engine().splitKey(), step.splitKey) << "note " << step.note;
        EXPECT_FLOAT_EQ(plugin->instrument().engine().zoneValue(), step.zoneValue) << "note " << step.note;
        EXPECT_EQ(engine().voiceCount(), step.voices) << "note " << step.note;
    }
    dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(plugin->instrument().engine().zoneValue(), 1.0f);
    EXPECT_EQ(plugin->instrument().engine().splitKey(), 11);  // never reset
}

TEST_F(Voices, OneNoteOffReleasesEveryVoiceOfItsKey) {
    runner.noteOn(60);
    runner.noteOn(60);
    runner.noteOn(62);
    runner.block(441);
    ASSERT_EQ(engine().voiceCount(), 3);
    runner.midi(0x90, 60, 0);  // velocity 0 is a note-off
    runner.apply();
    EXPECT_TRUE(engine().voice(0).releaseRequested);
    EXPECT_TRUE(engine().voice(1).releaseRequested);
    EXPECT_FALSE(engine().voice(2).releaseRequested);
}

TEST_F(Voices, SustainPedalHoldsNotesUntilItIsReleased) {
    runner.noteOn(60);
    runner.midi(0xB0, 64, 1);  // any non-zero value is pedal down
    runner.noteOff(60);
    runner.block(441);
    ASSERT_EQ(engine().voiceCount(), 1);
    EXPECT_FALSE(engine().voice(0).releaseRequested);
    runner.midi(0xBF, 64, 0);  // channel 16 acts like channel 1
    runner.apply();
    EXPECT_TRUE(engine().voice(0).releaseRequested);
}

TEST_F(Voices, ReleaseStartsAtTheEndOfTheTickOfTheNoteOff) {
    const struct {
        int delta;
        int periodsUntilRelease;
    } cases[] = {{300, 1},
                 {440, 1},
                 {441, 1},
                 // Offsets beyond the block of 441 frames count as its last frame.
                 {500, 1},
                 {900, 1},
                 {INT32_MAX, 1}};
    for (const auto& c : cases) {
        runner.midi(0xB0, 123, 0);  // all notes off from the previous case
        runner.render(441 * 60, 441);
        runner.noteOn(60);
        runner.block(441);
        const int last = engine().voiceCount() - 1;
        runner.noteOff(60, c.delta);
        for (int period = 1; period <= c.periodsUntilRelease; ++period) {
            EXPECT_FALSE(engine().voice(last).releasing) << c.delta << " period " << period;
            runner.block(441);
        }
        EXPECT_TRUE(engine().voice(last).releasing) << c.delta;
        EXPECT_FLOAT_EQ(engine().voice(last).releaseStartTime, engine().voice(last).envelopeTime);
    }
}

TEST_F(Voices, ANoteLaterInTheBlockSoundsFromItsFrame) {
    runner.noteOn(57, 100, 1000);
    const Stereo out = runner.block(2000);
    const float before = *std::max_element(out.left.begin(), out.left.begin() + 1000,
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(std::fabs(before), 1e-9f);
    EXPECT_GT(rms(out.left, 1000, 2000), 1e-3);
}

// A host's offset beyond its block is taken as the block's last frame: the note sounds from
// there, not some hours later.
TEST_F(Voices, ANoteOnBeyondItsBlockStartsAtTheBlocksLastFrame) {
    for (const int delta : {512, 100000, INT32_MAX}) {
        runner.midi(0xB0, 120, 0);  // all sound off from the previous case
        runner.render(44100, 512);
        runner.noteOn(57, 100, delta);
        const Stereo first = runner.block(512);
        EXPECT_LT(std::fabs(first.left[510]), 1e-9f) << delta;
        EXPECT_GT(rms(runner.block(512).left), 1e-3) << delta;
    }
}

TEST_F(Voices, ReleaseFallsFromTheCapturedLevel) {
    // Attack of 6 steps: a note released before its first period captured level 0.
    runner.set({{59, 0.6f}});
    runner.noteOn(60);
    runner.noteOff(60);
    EXPECT_LT(rms(runner.render(44100).left), 1e-12);  // only the anti-denormal offset

    // Instant attack: the same pair sounds through its release.
    runner.set({{59, 0.0f}, {62, 0.8f}});
    runner.noteOn(60);
    runner.noteOff(60);
    EXPECT_GT(rms(runner.render(44100).left), 1e-3);

    // Released during the attack: the level at the note-off is the start of the release.
    runner.set({{59, 0.9f}});
    runner.noteOn(64);
    runner.render(441 * 100, 441);  // one second into a 4.19 s attack
    const int last = engine().voiceCount() - 1;
    runner.noteOff(64);
    runner.apply();
    EXPECT_NEAR(engine().voice(last).releaseLevelAmp, 100.0f / 419.0f, 1e-3f);
}

TEST_F(Voices, AVoiceEndsFiveStepsAfterItsReleaseShape) {
    runner.set({{62, 0.75f}});  // 38 release steps
    runner.noteOn(60);
    runner.block(441);
    runner.noteOff(60);
    runner.block(441);  // release starts at the end of this period
    int periods = 0;
    while (engine().voiceCount() > 0 && periods < 100) {
        runner.block(441);
        ++periods;
    }
    EXPECT_EQ(periods, 38 + 5 + 2);  // flagged in the 44th period, removed at the next render
}

TEST_F(Voices, ZeroSustainEndsAHeldNoteAfterAttackAndDecay) {
    runner.set({{61, 0.0f}, {60, 0.75f}});  // 38 decay steps, no sustain
    runner.noteOn(60);
    runner.render(441 * 38, 441);
    EXPECT_EQ(engine().voiceCount(), 1);
    runner.render(441 * 3, 441);
    EXPECT_EQ(engine().voiceCount(), 0);
}

TEST_F(Voices, ControllerAndBendReachTheRightVoices) {
    runner.noteOn(60);
    runner.midi(0xB0, 1, 127);
    runner.midi(0xE0, 0x00, 0x40);
    runner.noteOn(62);
    runner.midi(0xB0, 7, 0);   // volume: ignored
    runner.midi(0xB0, 10, 0);  // pan: ignored
    runner.apply();
    EXPECT_FLOAT_EQ(engine().voice(0).modWheel, 1.0f);
    EXPECT_FLOAT_EQ(engine().voice(1).modWheel, 0.0f);
    EXPECT_NEAR(engine().voice(0).pitchBend, 0.000061f, 1e-6f);
    EXPECT_NEAR(engine().voice(1).pitchBend, 0.000061f, 1e-6f);
    runner.midi(0xE0, 0x7F, 0x7F);
    runner.apply();
    EXPECT_FLOAT_EQ(engine().voice(0).pitchBend, 1.0f);
    runner.midi(0xB0, 123, 0);
    runner.apply();
    EXPECT_TRUE(engine().voice(0).releaseRequested && engine().voice(1).releaseRequested);
}

// The largest change from one sample to the next.
float largestStep(const std::vector<float>& x, size_t from, size_t to) {
    float step = 0.0f;
    for (size_t i = from + 1; i < to; ++i) {
        step = std::max(step, std::fabs(x[i] - x[i - 1]));
    }
    return step;
}

TEST_F(Voices, AllSoundOffFadesEveryVoiceOutInAFewMillisecondsWithoutAClick) {
    runner.set({{62, 0.9f}});  // a release of seconds
    runner.midi(0xB0, 64, 127);
    runner.noteOn(45);
    runner.noteOn(57);
    runner.noteOn(69);
    runner.noteOff(57);  // held by the pedal
    runner.block(441 * 3);
    runner.noteOff(69);  // the pedal holds it too
    const Stereo steady = runner.block(441);
    ASSERT_EQ(engine().voiceCount(), 3);
    const float steadyStep = largestStep(steady.left, 0, steady.left.size());
    const float steadyPeak = *std::max_element(steady.left.begin(), steady.left.end());

    constexpr int kAt = 100;
    constexpr int kFadeFrames = 221;  // 5 ms at 44.1 kHz
    constexpr int kNextNote = 1100;
    runner.midi(0xB0, 120, 0, kAt);
    runner.noteOn(81, 100, kNextNote);  // after it: plays on
    const Stereo out = runner.block(441 * 3);
    EXPECT_GT(rms(out.left, 0, kAt), 0.3 * steadyPeak);
    EXPECT_LE(largestStep(out.left, kAt - 1, kAt + kFadeFrames + 1), steadyStep);
    // The voices end with the fade; what the output chain's high-pass still holds dies away
    // within a few more milliseconds: 60 dB down 12 ms after the controller.
    const float after = *std::max_element(out.left.begin() + kAt + 529, out.left.begin() + kNextNote,
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(std::fabs(after), 1e-3f * steadyPeak);
    EXPECT_GT(rms(out.left, kNextNote, out.left.size()), 0.1 * steadyPeak);
    runner.block(441);
    EXPECT_EQ(engine().voiceCount(), 1);
    EXPECT_TRUE(engine().sustain());  // all sound off leaves the controllers alone
}

// Events take effect at their frames: all sound off ends the note before it, not the one after.
TEST_F(Voices, AllSoundOffEndsTheNotesBeforeIt) {
    runner.noteOn(60, 100, 100);
    runner.midi(0xB0, 120, 0, 200);
    runner.noteOn(64, 100, 300);
    runner.block(882);
    runner.block(441);
    ASSERT_EQ(engine().voiceCount(), 1);
    EXPECT_EQ(engine().voice(0).note, 64);
}

TEST_F(Voices, ResetAllControllersCentresTheBendZeroesTheWheelAndLiftsThePedal) {
    runner.midi(0xB0, 64, 127);
    runner.midi(0xB0, 1, 127);
    runner.midi(0xE0, 0x7F, 0x7F);
    runner.noteOn(60);
    runner.midi(0xB0, 1, 127);
    runner.noteOff(60);
    runner.block(441);
    ASSERT_EQ(engine().voiceCount(), 1);
    EXPECT_FLOAT_EQ(engine().voice(0).pitchBend, 1.0f);
    EXPECT_FLOAT_EQ(engine().voice(0).modWheel, 1.0f);
    EXPECT_FALSE(engine().voice(0).releaseRequested);

    runner.midi(0xB5, 121, 0);
    runner.apply();
    EXPECT_EQ(engine().pitchBend(), 0.0f);
    EXPECT_EQ(engine().voice(0).pitchBend, 0.0f);
    EXPECT_EQ(engine().voice(0).modWheel, 0.0f);
    EXPECT_FALSE(engine().sustain());
    EXPECT_TRUE(engine().voice(0).releaseRequested);  // the note the pedal held
}

TEST_F(Voices, MidiProgramChangesFoldOntoTheFirst64Programs) {
    const struct {
        int message;
        int program;
    } cases[] = {{70, 6}, {63, 63}, {64, 0}, {127, 63}, {5, 5}};
    for (const auto& c : cases) {
        runner.midi(0xC3, static_cast<unsigned char>(c.message), 0);
        runner.apply();
        EXPECT_EQ(dispatch(effGetProgram), c.program) << c.message;
    }
}

TEST_F(Voices, NonMidiEventsInTheListAreSkipped) {
    VstMidiEvent on1{}, on2{};
    VstEvent sysex{};
    for (VstMidiEvent* e : {&on1, &on2}) {
        e->type = kVstMidiType;
        e->byteSize = sizeof(VstMidiEvent);
        e->midiData[0] = static_cast<char>(0x90);
        e->midiData[2] = 100;
    }
    on1.midiData[1] = 60;
    on2.midiData[1] = 64;
    sysex.type = kVstSysExType;
    VstEventList<3> events;
    events.numEvents = 3;
    events.events[0] = reinterpret_cast<VstEvent*>(&on1);
    events.events[1] = &sysex;
    events.events[2] = reinterpret_cast<VstEvent*>(&on2);
    VstEvents* list = events.get();
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, list), 1);
    runner.apply();
    EXPECT_EQ(engine().voiceCount(), 2);
    list->numEvents = 0;
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, list), 1);
}

TEST_F(Voices, AFullPoolTakesTheOldestReleasedVoiceElseTheOldest) {
    for (int i = 0; i < 128; ++i) {
        runner.noteOn(40 + i % 80);
    }
    runner.apply();
    runner.noteOff(90);  // the 51st voice, the only one of its key
    runner.noteOn(100, 99);
    runner.apply();
    ASSERT_EQ(engine().voiceCount(), 128);
    EXPECT_EQ(engine().voice(127).note, 100);
    for (int i = 0; i < 127; ++i) {
        EXPECT_NE(engine().voice(i).note, 90);
    }
    runner.noteOn(101);
    runner.apply();
    EXPECT_EQ(engine().voiceCount(), 128);
    EXPECT_EQ(engine().voice(0).note, 41);  // note 40, the oldest, was taken
    EXPECT_EQ(engine().voice(127).note, 101);
}

}  // namespace
}  // namespace vnx::test
