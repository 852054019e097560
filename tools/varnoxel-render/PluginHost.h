// Loads one VST 2 plug-in library and drives one instance of it, block by block.
// Single-threaded: every call comes from the thread that built the object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "RenderTarget.h"
#include "vst/VstAbi.h"

namespace vnx::render {

class PluginHost final : public RenderTarget {
public:
    // Loads the library, creates the instance and switches it on (effOpen, effSetSampleRate,
    // effSetBlockSize, effMainsChanged 1). sampleRate in Hz; blockSize is the largest frame
    // count process() will be given.
    PluginHost(const std::filesystem::path& library, double sampleRate, int32_t blockSize);
    // Switches the instance off, closes it and unloads the library.
    ~PluginHost() override;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    int32_t numPrograms() const { return effect_->numPrograms; }
    int32_t numParams() const override { return effect_->numParams; }
    void setProgram(int32_t program);
    void setParameter(int32_t index, float value) override;  // value 0..1

    // Delivers the block's events (effProcessEvents, skipped when empty; the transport answers
    // audioMasterGetTime) and renders the block.
    void process(std::span<const BlockEvent> events, const Transport& transport, float* left, float* right,
                 int32_t frames) override;

private:
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    struct LibraryCloser {
        void operator()(void* handle) const;
    };

    double sampleRate_;
    int32_t blockSize_;
    std::unique_ptr<void, LibraryCloser> library_;
    AEffect* effect_ = nullptr;
    bool processing_ = false;
    VstTimeInfo timeInfo_{};

    std::vector<std::vector<float>> inputs_, outputs_;  // one buffer of blockSize per pin
    std::vector<float*> inputPointers_, outputPointers_;
    std::vector<VstMidiEvent> midiEvents_;
    std::vector<std::byte> eventList_;  // VstEvents image: count, reserved, then pointers
};

}  // namespace vnx::render
