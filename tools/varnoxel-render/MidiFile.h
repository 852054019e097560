// Standard MIDI File reader: formats 0 and 1, tick or SMPTE division, tempo map.
// Pure code (no I/O except readMidiFile), so it is tested directly on byte arrays.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace vnx::render {

// Thrown for any file that is not a well-formed format 0 or 1 SMF; the message is one line.
class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One channel message (note, controller, program, pressure, pitch bend) of the file.
// Meta and system exclusive events are not listed: they carry no sound.
struct MidiEvent {
    uint64_t tick = 0;              // absolute position in file ticks
    double seconds = 0.0;           // absolute position in seconds through the tempo map
    uint16_t track = 0;             // index of the track chunk, from 0
    uint8_t size = 0;               // bytes used in data: 2 or 3
    std::array<uint8_t, 3> data{};  // status byte (always present, also under running status) and data
};

// Tempo over time. Starts at 120 BPM (the SMF default) unless the file says otherwise at tick 0.
class TempoMap {
public:
    struct Segment {
        uint64_t tick;    // where this tempo starts, in file ticks
        double seconds;   // the same point in seconds
        double quarters;  // the same point in quarter notes from the start
        uint32_t microsPerQuarter;
        double bpm() const { return 60'000'000.0 / microsPerQuarter; }
    };

    // ticksPerQuarter > 0 for metrical files; ticksPerSecond > 0 for SMPTE files (then ticks
    // do not follow the tempo, but quarter positions still do). Exactly one of them is non-zero.
    TempoMap(uint32_t ticksPerQuarter, double ticksPerSecond);

    // Adds a tempo change; calls must come in non-decreasing tick order. A second change at
    // the same tick replaces the first.
    void addChange(uint64_t tick, uint32_t microsPerQuarter);

    double secondsAtTick(uint64_t tick) const;
    double bpmAt(double seconds) const;       // tempo in force at that time
    double quartersAt(double seconds) const;  // musical position in quarter notes (ppq position)
    const std::vector<Segment>& segments() const { return segments_; }

private:
    const Segment& segmentAtSeconds(double seconds) const;

    uint32_t ticksPerQuarter_;
    double ticksPerSecond_;
    std::vector<Segment> segments_;
};

struct MidiFile {
    int format = 0;                 // 0 or 1
    int trackCount = 0;             // track chunks read, as announced in the header
    std::vector<MidiEvent> events;  // ordered by tick, then track, then order in the track
    TempoMap tempoMap{480, 0.0};    // built from the tempo events of all tracks
};

// Parses a whole file image. Refuses anything malformed or truncated with MidiFileError;
// nothing partial is ever returned.
MidiFile parseMidiFile(std::span<const uint8_t> bytes);

// Reads and parses a file; I/O problems are reported as MidiFileError too.
MidiFile readMidiFile(const std::filesystem::path& path);

}  // namespace vnx::render
