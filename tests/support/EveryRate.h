// The same sound at every host rate: a sound set up on a fresh instance, played with a held
// chord and a sweep of key-zone notes at 44.1, 48, 88.2, 96 and 192 kHz. Every sample finite,
// loudness (tests/support/Loudness.h) within 1.5 dB of the 44.1 kHz render, and no clipping
// that the 44.1 kHz render does not have.
//
// The caller's fixture points the settings at the installation folder it wants (wave data,
// default bank).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/FakeHost.h"
#include "tests/support/Loudness.h"
#include "tests/support/PluginRunner.h"
#include "vst2/SynthPlugin.h"

namespace vnx::test {

// Makes the sound on a fresh instance: parameters set, a program selected, ...
using SoundSetup = std::function<void(SynthPlugin&)>;

constexpr float kReferenceRate = 44100.0f;
constexpr float kOtherHostRates[] = {48000.0f, 88200.0f, 96000.0f, 192000.0f};
constexpr double kSameLoudnessDb = 1.5;

// How long the phrase below lasts.
struct ChordAndSweep {
    float chordSeconds = 1.0f;      // the chord alone, before the sweep starts
    float zoneStepSeconds = 0.05f;  // from one key-zone note to the next
};

// Past a program's fade-in, a four-note chord held to the end; after chordSeconds, key-zone
// notes from 0 up to the split key every zoneStepSeconds. Returns everything from the chord on
// (2.8 s with the default timing).
inline Stereo playChordAndZoneSweep(float rate, const SoundSetup& setup, const ChordAndSweep& timing = {}) {
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    run.setRate(rate);
    setup(plugin);
    run.render(static_cast<int>(rate * 0.5f), 256);
    for (int note : {48, 55, 60, 64}) {
        run.noteOn(note, 100);
    }
    Stereo all = run.render(static_cast<int>(rate * timing.chordSeconds), 256);
    for (int zone = 0; zone <= 35; ++zone) {
        run.noteOn(zone, 100);
        run.noteOff(zone, 10);
        const Stereo part = run.render(static_cast<int>(rate * timing.zoneStepSeconds), 256);
        all.left.insert(all.left.end(), part.left.begin(), part.left.end());
        all.right.insert(all.right.end(), part.right.begin(), part.right.end());
    }
    return all;
}

inline void expectTheSameAtEveryRate(const SoundSetup& setup, const std::string& what,
                                     const ChordAndSweep& timing = {}) {
    const Loudness reference = measureLoudness(playChordAndZoneSweep(kReferenceRate, setup, timing), kReferenceRate);
    ASSERT_TRUE(reference.finite) << what;
    ASSERT_GT(reference.loudnessDb, -60.0) << what;
    for (float rate : kOtherHostRates) {
        const Loudness m = measureLoudness(playChordAndZoneSweep(rate, setup, timing), rate);
        ASSERT_TRUE(m.finite) << what << " at " << rate << " Hz";
        EXPECT_NEAR(m.loudnessDb, reference.loudnessDb, kSameLoudnessDb) << what << " at " << rate << " Hz";
        if (reference.peak <= 1.0) {
            EXPECT_LE(m.peak, 1.0) << what << " at " << rate << " Hz clips; at 44.1 kHz its peak is " << reference.peak;
        }
    }
}

}  // namespace vnx::test
