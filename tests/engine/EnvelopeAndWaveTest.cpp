// Envelope shapes and lookups; the wave bank and its data file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/EnvelopeTable.h"
#include "engine/WaveData.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

float levelAt(EnvelopeTable& table, float time) {
    return table.level(time, 0.0f, false, 1.0f).level;
}

TEST(EnvelopeTable, SegmentsOfTheShape) {
    EnvelopeTable table(4, 10, 0.5f, 8);
    EXPECT_FLOAT_EQ(levelAt(table, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(levelAt(table, 2.5f), 0.5f);        // straight attack
    EXPECT_FLOAT_EQ(levelAt(table, 4.0f), 1.0f);        // first decay entry
    EXPECT_NEAR(levelAt(table, 6.0f), 0.8760f, 1e-4f);  // c = 0.8: shape 0.7520, halfway to sustain 0.5
    EXPECT_FLOAT_EQ(levelAt(table, 14.0f), 0.5f);       // sustain
    EXPECT_FALSE(table.level(1000.0f, 0.0f, false, 1.0f).ended);

    // Release from a captured level: shape 2c − log2(1 + c) over 8 steps, then five silent steps.
    const struct {
        float sinceRelease;
        float level;
        bool ended;
    } release[] = {{0.0f, 0.6f, false}, {2.0f, 0.6f * 0.6926f, false}, {4.0f, 0.6f * 0.4150f, false},
                   {8.0f, 0.0f, false}, {12.9f, 0.0f, false},          {13.0f, 0.0f, true}};
    for (const auto& r : release) {
        const EnvelopeLevel l = table.level(100.0f + r.sinceRelease, 100.0f, true, 0.6f);
        EXPECT_NEAR(l.level, r.level, 1e-4f) << r.sinceRelease;
        EXPECT_EQ(l.ended, r.ended) << r.sinceRelease;
    }
}

TEST(EnvelopeTable, EdgeLengthsAndRebuilds) {
    EnvelopeTable table(0, 10, 0.25f, 0);
    EXPECT_FLOAT_EQ(levelAt(table, 0.0f), 1.0f);  // no attack: starts at the first decay entry
    EXPECT_EQ(table.level(0.0f, 0.0f, true, 1.0f).level, 0.0f);
    EXPECT_FALSE(table.level(4.0f, 0.0f, true, 1.0f).ended);
    EXPECT_TRUE(table.level(5.0f, 0.0f, true, 1.0f).ended);

    table.configure({4, 0, 0.25f, 0});
    EXPECT_FLOAT_EQ(levelAt(table, 3.0f), 0.75f);
    EXPECT_FLOAT_EQ(levelAt(table, 4.0f), 0.25f);  // straight to the sustain level

    table.configure({4, 0, 0.0f, 0});
    EXPECT_FALSE(table.level(3.0f, 0.0f, false, 1.0f).ended);
    EXPECT_TRUE(table.level(4.0f, 0.0f, false, 1.0f).ended);  // no sustain: over after attack and decay

    table.configure({5000, 0, 0.0f, -3});
    EXPECT_FLOAT_EQ(levelAt(table, 2999.0f), 2999.0f / 3000.0f);  // capped at 3000 steps
    EXPECT_TRUE(table.level(5.0f, 0.0f, true, 1.0f).ended);
}

TEST(WaveBank, TheSineIsBuiltAndTheRecordingsAreGiven) {
    const WaveBank missing({});
    EXPECT_EQ(missing.sample(0).data[0], 0);
    EXPECT_EQ(missing.sample(0).data[25],
              static_cast<int16_t>(std::trunc(std::sin(2 * M_PI * 25 * 0.009977324) * 5300)));
    EXPECT_EQ(missing.sample(0).loopLength, 99223);
    for (int s = 1; s < kWaveSamples; ++s) {
        EXPECT_EQ(missing.sample(s).data[1000], 0) << s;
    }
    EXPECT_EQ(missing.sample(9).loopLength, 70678);
    EXPECT_EQ(missing.sample(WaveBank::indexOf(3, 4)).rootKey, 93);

    const WaveBank twoBlocks(std::vector<int16_t>(static_cast<size_t>(kWaveFrames) * 2, -1234));  // then nothing
    EXPECT_EQ(twoBlocks.sample(1).data[kWaveFrames - 1], -1234);
    EXPECT_EQ(twoBlocks.sample(2).data[0], -1234);
    EXPECT_EQ(twoBlocks.sample(3).data[0], 0);
}

}  // namespace
}  // namespace vnx::test
