#include "MidiFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace vnx::render {

namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500'000;  // 120 BPM
// Larger files are refused before they are read: even dense multi-hour performances stay far below.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Bounds-checked big-endian reader over one region of the file. Every read past the end
// throws, which is what makes a truncated file fail as a whole.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, size_t fileOffset, std::string where)
        : bytes_(bytes), base_(fileOffset), where_(std::move(where)) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    size_t remaining() const { return bytes_.size() - pos_; }

    [[noreturn]] void fail(const std::string& what) const {
        throw MidiFileError(where_ + ": " + what + " at byte " + std::to_string(base_ + pos_));
    }

    uint8_t peek() const {
        if (atEnd())
            fail("truncated");
        return bytes_[pos_];
    }
    uint8_t u8() {
        uint8_t value = peek();
        ++pos_;
        return value;
    }
    uint32_t u16() { return (uint32_t{u8()} << 8) | u8(); }
    uint32_t u32() { return (u16() << 16) | u16(); }

    // Variable-length quantity: 7 bits per byte, high bit set on all but the last; at most
    // four bytes (values up to 0x0FFFFFFF).
    uint32_t vlq() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = u8();
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0)
                return value;
        }
        fail("variable-length number longer than 4 bytes");
    }

    std::span<const uint8_t> take(size_t count) {
        if (count > remaining())
            fail("truncated");
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }

    size_t position() const { return pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    size_t base_;
    std::string where_;
};

struct TempoEvent {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

// Channel messages take two data bytes except program change and channel pressure.
int dataBytesFor(uint8_t status) {
    uint8_t kind = status & 0xF0u;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

void parseTrack(Reader& in, uint16_t track, std::vector<MidiEvent>& events, std::vector<TempoEvent>& tempos) {
    uint64_t tick = 0;
    uint8_t running = 0;  // last channel status; 0 = none yet
    while (!in.atEnd()) {
        tick += in.vlq();
        uint8_t status = in.peek();
        if (status < 0x80) {
            // Running status. Meta and sysex events do not reset it here: files written
            // that way are common and the meaning is unambiguous.
            if (running == 0)
                in.fail("data byte without a status byte");
            status = running;
        } else {
            in.u8();
        }

        if (status == 0xFF) {
            uint8_t type = in.u8();
            uint32_t length = in.vlq();
            auto payload = in.take(length);
            if (type == 0x2F)
                return;  // end of track; anything after it in the chunk is ignored
            if (type == 0x51) {
                if (length != 3)
                    in.fail("tempo event with length " + std::to_string(length));
                uint32_t micros = (uint32_t{payload[0]} << 16) | (uint32_t{payload[1]} << 8) | payload[2];
                if (micros == 0)
                    in.fail("tempo of zero microseconds per quarter note");
                tempos.push_back({tick, micros});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            in.take(in.vlq());  // system exclusive (or escaped bytes): skipped
        } else if (status >= 0xF0) {
            in.fail("status byte " + hex(status) + " is not allowed in a MIDI file");
        } else {
            running = status;
            MidiEvent event;
            event.tick = tick;
            event.track = track;
            event.data[0] = status;
            int count = dataBytesFor(status);
            for (int i = 1; i <= count; ++i) {
                uint8_t byte = in.u8();
                if (byte >= 0x80)
                    in.fail("status byte " + hex(byte) + " where a data byte belongs");
                event.data[static_cast<size_t>(i)] = byte;
            }
            event.size = static_cast<uint8_t>(count + 1);
            events.push_back(event);
        }
    }
    // A track that ends at an event boundary without an end-of-track event is accepted.
}

}  // namespace

TempoMap::TempoMap(uint32_t ticksPerQuarter, double ticksPerSecond)
    : ticksPerQuarter_(ticksPerQuarter), ticksPerSecond_(ticksPerSecond) {
    segments_.push_back({0, 0.0, 0.0, kDefaultMicrosPerQuarter});
}

void TempoMap::addChange(uint64_t tick, uint32_t microsPerQuarter) {
    Segment& last = segments_.back();
    if (tick == last.tick) {
        last.microsPerQuarter = microsPerQuarter;
        return;
    }
    double seconds = secondsAtTick(tick);
    double quarters = last.quarters + (seconds - last.seconds) * last.bpm() / 60.0;
    segments_.push_back({tick, seconds, quarters, microsPerQuarter});
}

double TempoMap::secondsAtTick(uint64_t tick) const {
    if (ticksPerSecond_ > 0.0)
        return static_cast<double>(tick) / ticksPerSecond_;
    auto next = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                 [](uint64_t t, const Segment& s) { return t < s.tick; });
    const Segment& segment = *std::prev(next);
    return segment.seconds +
           static_cast<double>(tick - segment.tick) * segment.microsPerQuarter / (1e6 * ticksPerQuarter_);
}

const TempoMap::Segment& TempoMap::segmentAtSeconds(double seconds) const {
    auto next = std::upper_bound(segments_.begin(), segments_.end(), seconds,
                                 [](double s, const Segment& segment) { return s < segment.seconds; });
    return next == segments_.begin() ? segments_.front() : *std::prev(next);
}

double TempoMap::bpmAt(double seconds) const {
    return segmentAtSeconds(seconds).bpm();
}

double TempoMap::quartersAt(double seconds) const {
    const Segment& segment = segmentAtSeconds(seconds);
    return segment.quarters + (seconds - segment.seconds) * segment.bpm() / 60.0;
}

MidiFile parseMidiFile(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 4> kHeaderId{'M', 'T', 'h', 'd'};
    static constexpr std::array<uint8_t, 4> kTrackId{'M', 'T', 'r', 'k'};

    if (bytes.size() < 4 || !std::equal(kHeaderId.begin(), kHeaderId.end(), bytes.begin()))
        throw MidiFileError("not a Standard MIDI File (no MThd header)");

    Reader file(bytes, 0, "header");
    file.take(4);
    uint32_t headerLength = file.u32();
    if (headerLength < 6)
        file.fail("header chunk shorter than 6 bytes");
    Reader header(file.take(headerLength), 8, "header");
    uint32_t format = header.u16();
    uint32_t trackCount = header.u16();
    uint32_t division = header.u16();

    if (format > 1)
        throw MidiFileError("MIDI file format " + std::to_string(format) + " is not supported (only 0 and 1)");
    if (trackCount == 0)
        throw MidiFileError("MIDI file has no tracks");
    if (format == 0 && trackCount != 1)
        throw MidiFileError("format 0 MIDI file with " + std::to_string(trackCount) + " tracks");

    uint32_t ticksPerQuarter = 0;
    double ticksPerSecond = 0.0;
    if (division & 0x8000u) {
        // SMPTE: the high byte is minus the frame rate, the low byte the ticks per frame.
        int fps = -static_cast<int8_t>(division >> 8);
        uint32_t ticksPerFrame = division & 0xFFu;
        if (fps <= 0 || ticksPerFrame == 0)
            throw MidiFileError("invalid SMPTE time division " + hex(division));
        double frameRate = fps == 29 ? 30000.0 / 1001.0 : fps;  // 29 stands for 29.97 drop-frame
        ticksPerSecond = frameRate * ticksPerFrame;
    } else {
        ticksPerQuarter = division;
        if (ticksPerQuarter == 0)
            throw MidiFileError("time division of zero ticks per quarter note");
    }

    MidiFile result;
    result.format = static_cast<int>(format);
    result.trackCount = static_cast<int>(trackCount);
    std::vector<TempoEvent> tempos;

    uint32_t tracksRead = 0;
    while (tracksRead < trackCount) {
        if (file.remaining() < 8)
            throw MidiFileError("truncated: " + std::to_string(trackCount) + " tracks announced, " +
                                std::to_string(tracksRead) + " found");
        size_t chunkStart = file.position();
        auto id = file.take(4);
        uint32_t length = file.u32();
        if (length > file.remaining())
            throw MidiFileError("truncated: chunk at byte " + std::to_string(chunkStart) + " claims " +
                                std::to_string(length) + " bytes, " + std::to_string(file.remaining()) + " remain");
        auto body = file.take(length);
        if (!std::equal(kTrackId.begin(), kTrackId.end(), id.begin()))
            continue;  // unknown chunk: skipped
        Reader track(body, chunkStart + 8, "track " + std::to_string(tracksRead));
        parseTrack(track, static_cast<uint16_t>(tracksRead), result.events, tempos);
        ++tracksRead;
    }

    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
    result.tempoMap = TempoMap(ticksPerQuarter, ticksPerSecond);
    for (const TempoEvent& tempo : tempos)
        result.tempoMap.addChange(tempo.tick, tempo.microsPerQuarter);

    // Events were appended track by track, so a stable sort on ticks keeps track order and
    // file order for simultaneous events.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    for (MidiEvent& event : result.events)
        event.seconds = result.tempoMap.secondsAtTick(event.tick);
    return result;
}

MidiFile readMidiFile(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error)
        throw MidiFileError("cannot read " + path.string() + ": " + error.message());
    if (size > kMaxFileBytes)
        throw MidiFileError(path.string() + ": too large for a MIDI file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw MidiFileError("cannot open " + path.string());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        throw MidiFileError("cannot read " + path.string());
    try {
        return parseMidiFile(bytes);
    } catch (const MidiFileError& e) {
        throw MidiFileError(path.string() + ": " + e.what());
    }
}

}  // namespace vnx::render
