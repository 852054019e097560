// Builds Standard MIDI File images byte by byte for the render tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace vnx::render::test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline const Bytes kEndOfTrack{0x00, 0xFF, 0x2F, 0x00};

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A complete file: the header, then each track's event bytes wrapped in an MTrk chunk as given
// (end-of-track events are the caller's business).
inline Bytes smf(uint16_t format, uint16_t division, std::initializer_list<Bytes> tracks) {
    auto be16 = [](Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    auto be32 = [&](Bytes& out, uint32_t v) {
        be16(out, v >> 16);
        be16(out, v & 0xFFFFu);
    };
    Bytes out{'M', 'T', 'h', 'd'};
    be32(out, 6);
    be16(out, format);
    be16(out, static_cast<uint32_t>(tracks.size()));
    be16(out, division);
    for (const Bytes& track : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        be32(out, static_cast<uint32_t>(track.size()));
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

inline void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace vnx::render::test
