#include "PluginHost.h"

#include <algorithm>
#include <cstring>

#include "RenderPlatform.h"

namespace vnx::render {

namespace {

using PluginEntry = AEffect* (*)(audioMasterCallback);

constexpr VstIntPtr kHostVstVersion = 2400;
constexpr VstIntPtr kProcessLevelUser = 1;
constexpr VstIntPtr kProcessLevelRealtime = 2;
// More channels than any instrument has; larger counts are taken as a broken record.
constexpr VstInt32 kMaxPins = 256;
constexpr const char* kVendor = "Varnoxel";
constexpr const char* kProduct = "varnoxel-render";

// The instance whose entry point is running right now. Plug-ins call back before their
// AEffect exists (or before `user` points at us), and those answers still need our rate
// and block size.
thread_local PluginHost* constructing = nullptr;

void copyText(void* destination, const char* text, size_t capacity) {
    if (destination == nullptr)
        return;
    auto* out = static_cast<char*>(destination);
    size_t length = std::min(std::strlen(text), capacity - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

void PluginHost::LibraryCloser::operator()(void* handle) const {
    closeLibrary(handle);
}

PluginHost::PluginHost(const std::filesystem::path& library, double sampleRate, int32_t blockSize)
    : sampleRate_(sampleRate), blockSize_(blockSize) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(library, error))
        throw PluginError("plug-in not found: " + library.string());

    // An absolute path keeps the loader from searching its library path for a bare file name.
    std::string reason;
    library_.reset(openLibrary(std::filesystem::absolute(library), reason));
    if (!library_)
        throw PluginError("cannot load plug-in " + library.string() + ": " + reason);

    auto entry = reinterpret_cast<PluginEntry>(librarySymbol(library_.get(), "VSTPluginMain"));
    if (entry == nullptr)
        entry = reinterpret_cast<PluginEntry>(librarySymbol(library_.get(), "main"));
    if (entry == nullptr)
        throw PluginError(library.string() + " is not a VST 2 plug-in (no VSTPluginMain or main entry point)");

    constructing = this;
    AEffect* effect = entry(&PluginHost::hostCallback);
    constructing = nullptr;
    if (effect == nullptr)
        throw PluginError(library.string() + ": the entry point returned no plug-in");
    if (effect->magic != kEffectMagic)
        throw PluginError(library.string() + ": the entry point returned a record without the VstP magic");
    if (effect->dispatcher == nullptr)
        throw PluginError(library.string() + ": plug-in has no dispatcher");
    auto refuse = [&](const std::string& reason) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);  // let it free its record
        throw PluginError(library.string() + ": " + reason);
    };
    bool replacing = (effect->flags & effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
    if (!replacing && effect->process == nullptr)
        refuse("plug-in has no process entry");
    if (effect->numOutputs < 1)
        refuse("plug-in has no audio outputs");
    if (effect->numInputs < 0 || effect->numInputs > kMaxPins || effect->numOutputs > kMaxPins)
        refuse("plug-in reports an implausible number of channels");

    effect->user = this;
    effect_ = effect;

    auto frames = static_cast<size_t>(blockSize_);
    inputs_.assign(static_cast<size_t>(effect_->numInputs), std::vector<float>(frames, 0.0f));
    outputs_.assign(static_cast<size_t>(effect_->numOutputs), std::vector<float>(frames, 0.0f));
    for (auto& buffer : inputs_)
        inputPointers_.push_back(buffer.data());
    for (auto& buffer : outputs_)
        outputPointers_.push_back(buffer.data());

    timeInfo_.sampleRate = sampleRate_;
    timeInfo_.tempo = 120.0;
    timeInfo_.timeSigNumerator = 4;
    timeInfo_.timeSigDenominator = 4;
    timeInfo_.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;

    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate_));
    dispatch(effSetBlockSize, 0, blockSize_);
    dispatch(effMainsChanged, 0, 1);
}

PluginHost::~PluginHost() {
    if (effect_ != nullptr) {
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
        effect_ = nullptr;  // freed by the plug-in in effClose
    }
}

VstIntPtr PluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void PluginHost::setProgram(int32_t program) {
    dispatch(effSetProgram, 0, program);
}

void PluginHost::setParameter(int32_t index, float value) {
    if (effect_->setParameter != nullptr)
        effect_->setParameter(effect_, index, value);
}

void PluginHost::process(std::span<const BlockEvent> events, const Transport& transport, float* left, float* right,
                         int32_t frames) {
    timeInfo_.samplePos = transport.samplePos;
    timeInfo_.tempo = transport.tempo;
    timeInfo_.ppqPos = transport.ppqPos;
    processing_ = true;

    if (!events.empty()) {
        midiEvents_.assign(events.size(), VstMidiEvent{});
        for (size_t i = 0; i < events.size(); ++i) {
            VstMidiEvent& midi = midiEvents_[i];
            midi.type = kVstMidiType;
            midi.byteSize = sizeof(VstMidiEvent);
            midi.deltaFrames = events[i].frame;
            for (size_t b = 0; b < 3; ++b)
                midi.midiData[b] = static_cast<char>(events[i].data[b]);
        }
        // Written byte by byte at the interface's offsets: the declared VstEvents holds only
        // two pointers, the list we pass holds as many as the block needs.
        const size_t header = offsetof(VstEvents, events);
        // One pointer per event: the size of a pointer is what is meant.
        constexpr size_t kEntry = sizeof(VstEvents::events[0]);  // NOLINT(bugprone-sizeof-expression)
        eventList_.assign(header + events.size() * kEntry, std::byte{0});
        auto count = static_cast<VstInt32>(events.size());
        std::memcpy(eventList_.data() + offsetof(VstEvents, numEvents), &count, sizeof count);
        for (size_t i = 0; i < events.size(); ++i) {
            auto* event = reinterpret_cast<VstEvent*>(&midiEvents_[i]);
            std::memcpy(eventList_.data() + header + i * kEntry, &event, kEntry);
        }
        dispatch(effProcessEvents, 0, 0, eventList_.data());
    }

    for (auto& buffer : inputs_)
        std::fill(buffer.begin(), buffer.begin() + frames, 0.0f);
    if ((effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, inputPointers_.data(), outputPointers_.data(), frames);
    } else {
        // The old entry adds to what the buffers hold.
        for (auto& buffer : outputs_)
            std::fill(buffer.begin(), buffer.begin() + frames, 0.0f);
        effect_->process(effect_, inputPointers_.data(), outputPointers_.data(), frames);
    }
    processing_ = false;

    const auto n = static_cast<size_t>(frames);
    std::copy_n(outputs_[0].begin(), n, left);
    std::copy_n(outputs_[outputs_.size() > 1 ? 1 : 0].begin(), n, right);
}

VstIntPtr PluginHost::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    PluginHost* host = nullptr;
    if (effect != nullptr && effect->user != nullptr)
        host = static_cast<PluginHost*>(effect->user);
    if (host == nullptr)
        host = constructing;
    if (host != nullptr)
        return host->answer(opcode, index, value, ptr, opt);
    return opcode == audioMasterVersion ? kHostVstVersion : 0;
}

VstIntPtr PluginHost::answer(VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/, void* ptr, float /*opt*/) {
    switch (opcode) {
        case audioMasterVersion:
            return kHostVstVersion;
        case audioMasterCurrentId:
            return 0;
        case audioMasterWantMidi:
            return 1;
        case audioMasterGetTime:
            return reinterpret_cast<VstIntPtr>(&timeInfo_);
        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr>(sampleRate_);
        case audioMasterGetBlockSize:
            return blockSize_;
        case audioMasterGetCurrentProcessLevel:
            return processing_ ? kProcessLevelRealtime : kProcessLevelUser;
        case audioMasterGetVendorString:
            copyText(ptr, kVendor, kVstMaxVendorStrLen);
            return 1;
        case audioMasterGetProductString:
            copyText(ptr, kProduct, kVstMaxProductStrLen);
            return 1;
        default:
            return 0;  // includes audioMasterCanDo: this host promises nothing beyond the above
    }
}

}  // namespace vnx::render
