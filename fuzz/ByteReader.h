// Reads the plug-in fuzzer's input: bytes from the front, 0 past the end, and the argument
// encodings of PluginOps.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/PluginOps.h"

namespace vnx::fuzz {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool done() const { return pos_ >= size_; }

    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    uint16_t u16() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }

    uint32_t u32() {
        const uint32_t low = u16();
        return low | static_cast<uint32_t>(u16()) << 16;
    }

    // Up to count bytes of the input as they stand (fewer at its end).
    const uint8_t* take(size_t count, size_t& taken) {
        taken = count < size_ - pos_ ? count : size_ - pos_;
        const uint8_t* start = data_ + pos_;
        pos_ += taken;
        return start;
    }

    float value() {
        const uint8_t kind = byte();
        if (kind < 0x80) {
            return static_cast<float>(u16()) / 65535.0f;
        }
        return specialOrRaw(kind);
    }

    int32_t integer() {
        const uint8_t kind = byte();
        if (kind < 0x80) {
            return kind;
        }
        if (kind < 0xC0) {
            return (kind & 0x3F) << 8 | byte();
        }
        if (kind < 0xF0) {
            return kSpecialInts[kind % 16];
        }
        return static_cast<int32_t>(u32());
    }

    float rate() {
        const uint8_t kind = byte();
        if (kind < 0x40) {
            return kRates[kind % 16];
        }
        if (kind < 0xC0) {
            return 22050.0f + 169950.0f * static_cast<float>(u16()) / 65535.0f;
        }
        return specialOrRaw(kind);
    }

    float tempo() {
        const uint8_t kind = byte();
        if (kind < 0x80) {
            return 10.0f + 290.0f * static_cast<float>(u16()) / 65535.0f;
        }
        return specialOrRaw(kind);
    }

private:
    float specialOrRaw(uint8_t kind) {
        if (kind < 0xC0) {
            return kSpecialValues[kind % 16];
        }
        const uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace vnx::fuzz
