// Writes programs in the plug-in fuzzer's input language (PluginOps.h), for seed inputs. Every
// number is written in its raw kind, so it reads back exactly.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fuzz/PluginOps.h"

namespace vnx::fuzz {

class OpWriter {
public:
    // installation: the header's choice (0 waveform data and factory bank, 1 neither, 2 data).
    explicit OpWriter(uint8_t installation = 0) { byte(installation); }

    const std::string& bytes() const { return out_; }

    // The usual start of a host: rate, block size, plug-in on.
    OpWriter& start(float rate = 44100.0f, int32_t blockSize = 512) {
        return sampleRate(rate).blockSize(blockSize).mains(true);
    }

    OpWriter& setParameter(int index, float v) {
        op(Op::setParameter);
        byte(static_cast<uint8_t>(static_cast<int8_t>(index)));
        return value(v);
    }
    OpWriter& midi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames = 0, uint8_t kind = 0) {
        op(Op::midi);
        byte(kind);
        byte(status);
        byte(data1);
        byte(data2);
        return integer(deltaFrames);
    }
    OpWriter& noteOn(int note, int velocity = 100, int32_t deltaFrames = 0) {
        return midi(0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity), deltaFrames);
    }
    OpWriter& block(int32_t frames, bool accumulating = false) {
        op(Op::block);
        integer(frames);
        byte(accumulating ? 1 : 0);
        return *this;
    }
    OpWriter& blocks(int count, int32_t frames) {
        for (int k = 0; k < count; ++k) {
            block(frames);
        }
        return *this;
    }
    OpWriter& sampleRate(float rate) {
        op(Op::sampleRate);
        byte(0xFF);
        return raw(rate);
    }
    OpWriter& blockSize(int32_t frames) {
        op(Op::blockSize);
        return integer(frames);
    }
    OpWriter& mains(bool on) {
        op(Op::mains);
        byte(on ? 1 : 0);
        return *this;
    }
    OpWriter& program(int32_t index) {
        op(Op::program);
        return integer(index);
    }
    OpWriter& programName(const std::string& name) {
        op(Op::programName);
        byte(static_cast<uint8_t>(name.size()));
        out_ += name;
        return *this;
    }
    OpWriter& getText(int which, int32_t index) {
        op(Op::getText);
        byte(static_cast<uint8_t>(which));
        return integer(index);
    }
    OpWriter& dispatch(uint8_t opcode, int32_t index, int32_t value, float opt, bool nullPtr = false) {
        op(Op::dispatch);
        byte(opcode);
        integer(index);
        integer(value);
        this->value(opt);
        byte(nullPtr ? 1 : 0);
        return *this;
    }
    OpWriter& loadFile(bool patch, FilePath path, const std::string& text) {
        op(Op::loadFile);
        byte(static_cast<uint8_t>((patch ? 1 : 0) | static_cast<int>(path) << 1));
        byte(static_cast<uint8_t>(text.size() & 0xFF));
        byte(static_cast<uint8_t>(text.size() >> 8));
        out_ += text;
        return *this;
    }
    OpWriter& saveFile(bool patch, FilePath path, bool loadBack) {
        op(Op::saveFile);
        byte(static_cast<uint8_t>((patch ? 1 : 0) | static_cast<int>(path) << 1 | (loadBack ? 16 : 0)));
        return *this;
    }
    OpWriter& tempo(float bpm, bool valid = true) {
        op(Op::tempo);
        byte(valid ? 1 : 3);
        byte(0xFF);
        return raw(bpm);
    }
    OpWriter& noTimeInfo() {
        op(Op::tempo);
        byte(0);
        return *this;
    }
    OpWriter& editorAction(int which, int slot = 0) {
        op(Op::editorAction);
        byte(static_cast<uint8_t>(which));
        byte(static_cast<uint8_t>(static_cast<int8_t>(slot)));
        return *this;
    }

    // The chunk operation's kind byte; the caller adds the edit's arguments with bytes().
    OpWriter& chunk(bool program, ChunkEdit edit) {
        op(Op::chunk);
        byte(static_cast<uint8_t>((program ? 1 : 0) | static_cast<int>(edit) << 1));
        return *this;
    }
    OpWriter& bytes(std::initializer_list<uint8_t> values) {
        for (const uint8_t b : values) {
            byte(b);
        }
        return *this;
    }

private:
    void op(Op code) { byte(static_cast<uint8_t>(code)); }
    void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    OpWriter& value(float v) {
        byte(0xFF);
        return raw(v);
    }
    OpWriter& integer(int32_t v) {
        byte(0xFF);
        const uint32_t bits = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<uint8_t>(bits >> shift));
        }
        return *this;
    }
    OpWriter& raw(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<uint8_t>(bits >> shift));
        }
        return *this;
    }

    std::string out_;
};

}  // namespace vnx::fuzz
