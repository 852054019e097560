// One fuzz input played against a fresh plug-in instance, made through the library's entry
// point and driven through its AEffect record as a host drives it; bank and patch files go
// through the plug-in's load and save operations, as the editor's buttons call them.
//
// The process stops (abort) at the first fault the sanitizers do not see themselves: an output
// sample that is not finite or beyond the level the gains in effect allow (LevelBound.h), a parameter value outside
// 0..1, a text the plug-in left without its terminator. VNX_FUZZ_TRACE=1 in the environment prints every operation, for
// reading a reproducer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/ByteReader.h"
#include "fuzz/LevelBound.h"
#include "vst/VstAbi.h"

namespace vnx {
class SynthPlugin;
}

namespace vnx::fuzz {

class PluginSession {
public:
    // Files are written into and read from workFolder, which the caller empties between inputs.
    explicit PluginSession(std::string workFolder);

    // oddRates: the input may set any sample rate, not only those musicians use.
    void run(const uint8_t* data, size_t size, bool oddRates);

    // Limits that keep one input fast.
    static constexpr int kMaxBlocks = 50;
    static constexpr int64_t kMaxFrames = 32768;
    static constexpr int kMaxFileOperations = 8;
    static constexpr size_t kMaxEvents = 256;

private:
    void perform(ByteReader& in);
    void queueMidi(ByteReader& in);
    void playBlock(ByteReader& in);
    void getText(ByteReader& in);
    void dispatchAny(ByteReader& in);
    void loadFile(ByteReader& in);
    void saveFile(ByteReader& in);
    void editorAction(ByteReader& in);
    void setChunk(ByteReader& in);
    std::vector<uint8_t> getChunk(bool program);

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Hands the queued events to the plug-in; returns the list, to be kept until the block ends.
    std::unique_ptr<unsigned char[]> deliverEvents();
    std::string pathFor(int variant, const std::string& name) const;
    void checkOutput(const std::vector<float>& left, const std::vector<float>& right) const;
    void checkParameters() const;
    void checkTerminated(const char* text, size_t size, const char* what) const;
    [[noreturn]] void fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void trace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    const std::string workFolder_;
    const bool tracing_;

    // Per input.
    bool oddRates_ = false;
    AEffect* effect_ = nullptr;
    SynthPlugin* plugin_ = nullptr;
    std::vector<VstMidiEvent> pending_;
    std::vector<bool> pendingNull_;  // a null entry in the list instead of the event
    int operation_ = 0;
    const char* opName_ = "start";
    int blocks_ = 0;
    int64_t frames_ = 0;
    int fileOperations_ = 0;
    LevelBound level_;
};

}  // namespace vnx::fuzz
