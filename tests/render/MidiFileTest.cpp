#include <gtest/gtest.h>

#include <string>

#include "MidiFile.h"
#include "SmfBuilder.h"

namespace vnx::render {
namespace {

using test::Bytes;
using test::concat;
using test::kEndOfTrack;
using test::smf;

struct ExpectedEvent {
    uint64_t tick;
    double seconds;
    uint16_t track;
    Bytes data;
};

struct ParseCase {
    std::string name;
    Bytes file;
    std::vector<ExpectedEvent> events;
};

const Bytes kTempo120{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};               // 500000 us per quarter, at delta 0
const Bytes kTempo60After960{0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};  // 1000000 us, 960 ticks later

// Format 1 at 480 ticks per quarter: 120 BPM for the first 960 ticks (1 s), then 60 BPM.
Bytes tempoChangeFile() {
    return smf(
        1, 480,
        {concat({kTempo120, kTempo60After960, kEndOfTrack}),
         concat(
             {{0x00, 0x90, 0x40, 0x50}, {0x87, 0x40, 0x80, 0x40, 0x00}, {0x83, 0x60, 0x90, 0x43, 0x50}, kEndOfTrack}),
         concat({{0x87, 0x40, 0x90, 0x30, 0x20}, kEndOfTrack})});
}

std::vector<ParseCase> parseCases() {
    return {
        {"Format0SkipsMetaAndSysexAndReadsLongDeltas",
         smf(0, 480,
             {concat({{0x00, 0xFF, 0x03, 0x04, 'b', 'a', 's', 's'},  // track name
                      {0x00, 0x90, 0x3C, 0x64},
                      {0x83, 0x60, 0x80, 0x3C, 0x40},        // delta 480: half a second at the default 120 BPM
                      {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7},  // sysex, skipped
                      {0x81, 0x00, 0xB0, 0x40, 0x7F},        // delta 128
                      kEndOfTrack})}),
         {{0, 0.0, 0, {0x90, 0x3C, 0x64}},
          {480, 0.5, 0, {0x80, 0x3C, 0x40}},
          {608, 608.0 / 960.0, 0, {0xB0, 0x40, 0x7F}}}},

        {"Format1TempoChangeInTrack0MovesLaterTrackEvents",
         tempoChangeFile(),
         // Simultaneous events keep track order: track 1's note-off before track 2's note-on.
         {{0, 0.0, 1, {0x90, 0x40, 0x50}},
          {960, 1.0, 1, {0x80, 0x40, 0x00}},
          {960, 1.0, 2, {0x90, 0x30, 0x20}},
          {1440, 2.0, 1, {0x90, 0x43, 0x50}}}},

        {"RunningStatusAlsoAfterMetaAndForOneByteMessages",
         smf(0, 96,
             {concat({{0x00, 0x90, 0x3C, 0x64},
                      {0x00, 0x3E, 0x64},                  // running note-on
                      {0x60, 0xFF, 0x01, 0x02, 'h', 'i'},  // text meta in between
                      {0x00, 0x40, 0x64},                  // still the note-on status
                      {0x00, 0xC5, 0x07},
                      {0x10, 0x08},  // running program change: one data byte
                      {0x00, 0xE0, 0x00, 0x40},
                      kEndOfTrack})}),
         {{0, 0.0, 0, {0x90, 0x3C, 0x64}},
          {0, 0.0, 0, {0x90, 0x3E, 0x64}},
          {96, 0.5, 0, {0x90, 0x40, 0x64}},
          {96, 0.5, 0, {0xC5, 0x07}},
          {112, 112.0 / 192.0, 0, {0xC5, 0x08}},
          {112, 112.0 / 192.0, 0, {0xE0, 0x00, 0x40}}}},

        // The plug-in decides what velocity 0 means; the reader passes it on as written.
        {"NoteOnWithVelocityZeroIsKept",
         smf(0, 480, {concat({{0x00, 0x90, 0x3C, 0x64}, {0x83, 0x60, 0x3C, 0x00}, kEndOfTrack})}),
         {{0, 0.0, 0, {0x90, 0x3C, 0x64}}, {480, 0.5, 0, {0x90, 0x3C, 0x00}}}},

        // -25 fps x 40 ticks per frame = 1000 ticks per second, whatever the tempo says.
        {"SmpteDivisionIgnoresTempo",
         smf(0, 0xE728,
             {concat({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, {0x87, 0x68, 0x90, 0x3C, 0x64}, kEndOfTrack})}),
         {{1000, 1.0, 0, {0x90, 0x3C, 0x64}}}},

        // No end-of-track event, and an unknown chunk before the track.
        {"ToleratesMissingEndOfTrackAndUnknownChunks",
         concat({{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0},
                 {'X', 'y', 'z', 'w', 0, 0, 0, 2, 0xAA, 0xBB},
                 {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x90, 0x3C, 0x64}}),
         {{0, 0.0, 0, {0x90, 0x3C, 0x64}}}},
    };
}

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class MidiFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MidiFileParse, ListsChannelEventsInTimeOrder) {
    const ParseCase& c = GetParam();
    MidiFile file = parseMidiFile(c.file);
    ASSERT_EQ(file.events.size(), c.events.size());
    for (size_t i = 0; i < c.events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const MidiEvent& got = file.events[i];
        const ExpectedEvent& want = c.events[i];
        EXPECT_EQ(got.tick, want.tick);
        EXPECT_NEAR(got.seconds, want.seconds, 1e-12);
        EXPECT_EQ(got.track, want.track);
        EXPECT_EQ(Bytes(got.data.begin(), got.data.begin() + got.size), want.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MidiFileParse, ::testing::ValuesIn(parseCases()),
                         [](const auto& info) { return info.param.name; });

TEST(MidiFileTempoMap, AnswersTempoAndQuarterPositionOverTime) {
    struct Point {
        double seconds, bpm, quarters;
    };
    const Bytes noTempo = smf(0, 480, {concat({{0x00, 0x90, 0x3C, 0x64}, kEndOfTrack})});
    const Bytes smpte60 = smf(0, 0xE728, {concat({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, kEndOfTrack})});
    const struct {
        const char* name;
        Bytes file;
        std::vector<Point> points;
    } cases[] = {
        {"default 120 BPM", noTempo, {{0.0, 120, 0.0}, {10.0, 120, 20.0}}},
        {"120 then 60 BPM at 1 s", tempoChangeFile(), {{0.5, 120, 1.0}, {1.0, 60, 2.0}, {3.0, 60, 4.0}}},
        {"SMPTE file at 60 BPM", smpte60, {{1.5, 60, 1.5}}},
    };
    for (const auto& c : cases) {
        MidiFile file = parseMidiFile(c.file);
        for (const Point& p : c.points) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(p.seconds) + " s");
            EXPECT_DOUBLE_EQ(file.tempoMap.bpmAt(p.seconds), p.bpm);
            EXPECT_NEAR(file.tempoMap.quartersAt(p.seconds), p.quarters, 1e-12);
        }
    }
}

TEST(MidiFileRefuses, MalformedFilesWithAClearReason) {
    const Bytes valid = tempoChangeFile();
    const Bytes oneTrackAnnouncedTwo = [] {
        Bytes file = smf(1, 480, {concat({{0x00, 0x90, 0x3C, 0x64}, kEndOfTrack})});
        file[11] = 2;  // track count in the header
        return file;
    }();
    auto format0 = [](Bytes events) { return smf(0, 480, {concat({events, kEndOfTrack})}); };
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"a WAV file", {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a Standard MIDI File"},
        {"an empty file", {}, "not a Standard MIDI File"},
        {"a header cut short", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "truncated"},
        {"a file cut inside its last track", Bytes(valid.begin(), valid.end() - 5), "truncated"},
        {"fewer tracks than announced", oneTrackAnnouncedTwo, "2 tracks announced, 1 found"},
        {"an event cut by the end of its chunk", smf(0, 480, {{0x00, 0x90, 0x3C}}), "truncated"},
        {"data before any status byte", format0({0x00, 0x3C, 0x64}), "data byte without a status byte"},
        {"a status byte inside a message", format0({0x00, 0x90, 0x3C, 0x90}), "where a data byte belongs"},
        {"a delta of five bytes", format0({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64}), "longer than 4 bytes"},
        {"a system common message", format0({0x00, 0xF2, 0x00, 0x00}), "not allowed in a MIDI file"},
        {"a tempo event of two bytes", format0({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), "tempo event with length 2"},
        {"format 2", smf(2, 480, {kEndOfTrack}), "format 2 is not supported"},
        {"format 0 with two tracks", smf(0, 480, {kEndOfTrack, kEndOfTrack}), "format 0 MIDI file with 2 tracks"},
        {"zero ticks per quarter", smf(0, 0, {kEndOfTrack}), "zero ticks per quarter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseMidiFile(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const MidiFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The committed demo must stay playable: keys 35 and below are the synth's control zone.
TEST(MidiFileDemo, IsATenTrackSongOfAboutHalfAMinuteAboveTheControlZone) {
    MidiFile demo = readMidiFile(std::filesystem::path(VARNOXEL_SOURCE_DIR) / "examples" / "demo.mid");
    EXPECT_EQ(demo.format, 1);
    EXPECT_EQ(demo.trackCount, 10);
    ASSERT_FALSE(demo.events.empty());
    EXPECT_NEAR(demo.events.back().seconds, 35.0, 5.0);
    bool pedal = false;
    for (const MidiEvent& event : demo.events) {
        const uint8_t kind = event.data[0] & 0xF0;
        if (kind == 0x90 || kind == 0x80) {
            EXPECT_GE(event.data[1], 36) << "at " << event.seconds << " s";
        }
        pedal = pedal || (kind == 0xB0 && event.data[1] == 64);
    }
    EXPECT_TRUE(pedal) << "the closing chord rings on with the sustain pedal";
}

}  // namespace
}  // namespace vnx::render
