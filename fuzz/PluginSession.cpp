#include "fuzz/PluginSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/FuzzHost.h"
#include "instrument/TickControls.h"
#include "params/ParameterTable.h"
#include "platform/Paths.h"
#include "vst2/SynthPlugin.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

namespace vnx::fuzz {

namespace {

constexpr const char* kOpNames[kOpCount] = {"setParameter", "midi",     "block",       "sampleRate",   "blockSize",
                                            "mains",        "program",  "programName", "getText",      "dispatch",
                                            "loadFile",     "saveFile", "tempo",       "editorAction", "chunk"};

constexpr int32_t kMaxBlockFrames = 4096;

// Opcodes the generic dispatch leaves to other operations or out: closing ends the input, the
// editor's window opcodes need a window, events go with the blocks.
bool dispatchable(int opcode) {
    return opcode != effClose && !(opcode >= effEditOpen && opcode <= effEditSleep) && opcode != effProcessEvents;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "plugin fuzzer: cannot write %s\n", path.c_str());
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fprintf(stderr, "plugin fuzzer: cannot write %s\n", path.c_str());
        std::abort();
    }
    std::fclose(file);
}

// A path in a buffer of the size the file operations are given, as the editor hands it over.
std::unique_ptr<char[]> pathBuffer(const std::string& path) {
    auto buffer = std::make_unique<char[]>(kPathSize);
    copyText(buffer.get(), kPathSize, path);
    return buffer;
}

}  // namespace

PluginSession::PluginSession(std::string workFolder)
    : workFolder_(std::move(workFolder)), tracing_(std::getenv("VNX_FUZZ_TRACE") != nullptr) {
    pending_.reserve(kMaxEvents);
    pendingNull_.reserve(kMaxEvents);
}

void PluginSession::run(const uint8_t* data, size_t size, bool oddRates) {
    resetHost();
    oddRates_ = oddRates;
    pending_.clear();
    pendingNull_.clear();
    operation_ = 0;
    opName_ = "start";
    blocks_ = 0;
    frames_ = 0;
    fileOperations_ = 0;
    level_ = LevelBound{};

    // What the odd paths name; the caller emptied the work folder.
    if (::mkdir(joinPath(workFolder_, "folder").c_str(), 0700) != 0 ||
        ::mkfifo(joinPath(workFolder_, "fifo").c_str(), 0600) != 0) {
        fail("cannot make the work folder's fixtures");
    }

    effect_ = VSTPluginMain(&hostCallback);
    if (!effect_ || effect_->magic != kEffectMagic || !effect_->object) {
        fail("VSTPluginMain gave no plug-in");
    }
    plugin_ = static_cast<SynthPlugin*>(static_cast<AudioEffect*>(effect_->object));
    dispatch(effOpen);
    checkParameters();

    ByteReader in(data, size);
    while (!in.done()) {
        perform(in);
        ++operation_;
    }

    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    effect_ = nullptr;
    plugin_ = nullptr;
}

void PluginSession::perform(ByteReader& in) {
    const Op op = static_cast<Op>(in.byte() % kOpCount);
    opName_ = kOpNames[static_cast<int>(op)];
    switch (op) {
        case Op::setParameter: {
            const int index = static_cast<int8_t>(in.byte());
            const float value = in.value();
            trace("setParameter %d %.9g", index, value);
            effect_->setParameter(effect_, index, value);
            break;
        }
        case Op::midi:
            queueMidi(in);
            break;
        case Op::block:
            playBlock(in);
            break;
        case Op::sampleRate: {
            float rate = in.rate();
            if (!oddRates_) {
                rate = std::isfinite(rate) ? std::clamp(rate, kLowestMusicianRate, kHighestMusicianRate) : 44100.0f;
            }
            trace("sampleRate %.9g", rate);
            hostAnswers().sampleRate = rate;
            dispatch(effSetSampleRate, 0, 0, nullptr, rate);
            break;
        }
        case Op::blockSize: {
            const int32_t frames = in.integer();
            trace("blockSize %d", frames);
            hostAnswers().blockSize = frames;
            dispatch(effSetBlockSize, 0, frames);
            break;
        }
        case Op::mains: {
            const uint8_t value = in.byte();
            trace("mains %d", value);
            dispatch(effMainsChanged, 0, value);
            break;
        }
        case Op::program: {
            const int32_t index = in.integer();
            trace("program %d", index);
            dispatch(effSetProgram, 0, index);
            break;
        }
        case Op::programName: {
            size_t length = 0;
            const uint8_t* text = in.take(in.byte() % 65, length);
            auto name = std::make_unique<char[]>(length + 1);
            std::memcpy(name.get(), text, length);
            name[length] = 0;
            trace("programName \"%s\"", name.get());
            dispatch(effSetProgramName, 0, 0, name.get());
            break;
        }
        case Op::getText:
            getText(in);
            break;
        case Op::dispatch:
            dispatchAny(in);
            break;
        case Op::loadFile:
            loadFile(in);
            break;
        case Op::saveFile:
            saveFile(in);
            break;
        case Op::tempo: {
            const uint8_t kind = in.byte();
            if (kind == 0) {
                trace("tempo none");
                hostAnswers().haveTime = false;
                break;
            }
            const float bpm = in.tempo();
            trace("tempo %.9g%s", bpm, kind & 2 ? " (not valid)" : "");
            setHostTempo(bpm, (kind & 2) == 0);
            break;
        }
        case Op::editorAction:
            editorAction(in);
            break;
        case Op::chunk:
            setChunk(in);
            break;
        case Op::count:
            break;
    }
    checkParameters();
}

void PluginSession::queueMidi(ByteReader& in) {
    const int kind = in.byte() % 4;
    VstMidiEvent event{};
    event.byteSize = sizeof(VstMidiEvent);
    event.midiData[0] = static_cast<char>(in.byte());
    event.midiData[1] = static_cast<char>(in.byte());
    event.midiData[2] = static_cast<char>(in.byte());
    event.deltaFrames = in.integer();
    const auto status = static_cast<uint8_t>(event.midiData[0]);
    event.type = kind <= 1 ? kVstMidiType : kind == 2 ? kVstSysExType : status;
    const bool null = kind == 3 && status == 0;
    trace("midi type %d %02x %02x %02x at %d%s", event.type, status, static_cast<uint8_t>(event.midiData[1]),
          static_cast<uint8_t>(event.midiData[2]), event.deltaFrames, null ? " (null entry)" : "");
    if (pending_.size() < kMaxEvents) {
        pending_.push_back(event);
        pendingNull_.push_back(null);
    }
}

std::unique_ptr<unsigned char[]> PluginSession::deliverEvents() {
    if (pending_.empty()) {
        return nullptr;
    }
    // Laid out as VstEvents with exactly numEvents entries, so that reading past them is seen.
    const size_t count = pending_.size();
    const size_t bytes = offsetof(VstEvents, events) + count * sizeof(VstEvent*);
    auto storage = std::make_unique<unsigned char[]>(bytes);
    auto* list = reinterpret_cast<VstEvents*>(storage.get());
    list->numEvents = static_cast<VstInt32>(count);
    list->reserved = 0;
    VstEvent** entries = reinterpret_cast<VstEvent**>(storage.get() + offsetof(VstEvents, events));
    for (size_t i = 0; i < count; ++i) {
        entries[i] = pendingNull_[i] ? nullptr : reinterpret_cast<VstEvent*>(&pending_[i]);
    }
    dispatch(effProcessEvents, 0, 0, list);
    return storage;
}

void PluginSession::playBlock(ByteReader& in) {
    int32_t frames = in.integer();
    if (frames > kMaxBlockFrames) {
        frames %= kMaxBlockFrames + 1;
    }
    const uint8_t flags = in.byte();
    const bool accumulating = (flags & 1) != 0;
    const bool nullInputs = (flags & 2) != 0;
    const size_t size = frames > 0 ? static_cast<size_t>(frames) : 0;
    if (blocks_ >= kMaxBlocks || frames_ + static_cast<int64_t>(size) > kMaxFrames) {
        trace("block %d skipped: the input's audio is used up", frames);
        pending_.clear();
        pendingNull_.clear();
        return;
    }
    trace("block %d%s%s", frames, accumulating ? " process" : " processReplacing", nullInputs ? " null inputs" : "");
    // The events stay valid until the block is done, as hosts keep them.
    const auto events = deliverEvents();
    // The events are in: the voices they start are counted.
    level_.beforeBlock(plugin_->instrument().engine().voiceCount(),
                       tickControls(plugin_->instrument().store().values(), 0).output,
                       plugin_->getSampleRate() != AudioRenderer::kProcessingRate);

    // Exactly the block's size, so that a write past it is seen; the plug-in has no inputs,
    // but hosts hand it buffers anyway.
    std::vector<float> left(size), right(size), silence(size);
    float* outputs[2] = {left.data(), right.data()};
    float* inputs[2] = {silence.data(), silence.data()};
    const AEffectProcessProc entry = accumulating ? effect_->process : effect_->processReplacing;
    entry(effect_, nullInputs ? nullptr : inputs, outputs, frames);
    pending_.clear();
    pendingNull_.clear();
    ++blocks_;
    frames_ += static_cast<int64_t>(size);
    hostAnswers().time.samplePos += static_cast<double>(size);
    checkOutput(left, right);
}

void PluginSession::getText(ByteReader& in) {
    const int which = in.byte() % kTextQueryCount;
    const int32_t index = in.integer();
    struct Query {
        VstInt32 opcode;
        size_t size;
    };
    static constexpr Query kQueries[kTextQueryCount] = {
        {effGetProgramName, kProgramTextSize},
        {effGetParamLabel, kParamTextSize},
        {effGetParamDisplay, kParamTextSize},
        {effGetParamName, kParamTextSize},
        {effGetProgramNameIndexed, kProgramTextSize},
        {effGetEffectName, kEffectNameSize},
        {effGetVendorString, kVendorTextSize},
        {effGetProductString, kVendorTextSize},
        {effGetOutputProperties, sizeof(VstPinProperties)},
        {effGetInputProperties, sizeof(VstPinProperties)},
        {effCanDo, 0},
    };
    const Query& query = kQueries[which];
    trace("getText opcode %d index %d", query.opcode, index);
    if (query.opcode == effCanDo) {
        size_t length = 0;
        const uint8_t* text = in.take(in.byte() % 40, length);
        auto question = std::make_unique<char[]>(length + 1);
        std::memcpy(question.get(), text, length);
        question[length] = 0;
        dispatch(effCanDo, 0, 0, question.get());
        return;
    }
    // Zeroed first, as hosts do; then the text must end inside the buffer.
    auto buffer = std::make_unique<char[]>(query.size);
    std::memset(buffer.get(), 0, query.size);
    dispatch(query.opcode, index, 0, buffer.get());
    if (query.opcode == effGetOutputProperties || query.opcode == effGetInputProperties) {
        const auto* pin = reinterpret_cast<const VstPinProperties*>(buffer.get());
        checkTerminated(pin->label, sizeof pin->label, "pin label");
        checkTerminated(pin->shortLabel, sizeof pin->shortLabel, "pin short label");
    } else {
        checkTerminated(buffer.get(), query.size, "text");
    }
}

void PluginSession::dispatchAny(ByteReader& in) {
    const VstInt32 opcode = in.byte();
    const VstInt32 index = in.integer();
    VstIntPtr value = in.integer();
    const float opt = in.value();
    const bool nullPtr = (in.byte() & 1) != 0;
    if (!dispatchable(opcode)) {
        trace("dispatch %d skipped", opcode);
        return;
    }
    // Room for any structure an opcode's ptr points to (the largest is 152 bytes).
    constexpr size_t kBufferSize = 512;
    auto buffer = std::make_unique<char[]>(kBufferSize);
    std::memset(buffer.get(), 0, kBufferSize);
    if (opcode == effSetChunk) {
        value = std::clamp<VstIntPtr>(value, 0, kBufferSize);  // value is the size of the data at ptr
    }
    trace("dispatch %d index %d value %ld opt %.9g%s", opcode, index, static_cast<long>(value), opt,
          nullPtr ? " null ptr" : "");
    dispatch(opcode, index, value, nullPtr ? nullptr : buffer.get(), opt);
}

std::string PluginSession::pathFor(int variant, const std::string& name) const {
    switch (static_cast<FilePath>(variant)) {
        case FilePath::full:
        case FilePath::fullAgain:
            return joinPath(workFolder_, name);
        case FilePath::bareName:
            return name;
        case FilePath::empty:
            return {};
        case FilePath::missingFolder:
            return joinPath(joinPath(workFolder_, "missing"), name);
        case FilePath::folder:
            return joinPath(workFolder_, "folder");
        case FilePath::fifo:
            return joinPath(workFolder_, "fifo");
        case FilePath::tooLong:
            return joinPath(workFolder_, std::string(kPathSize - 2 - workFolder_.size(), 'x'));
    }
    return {};
}

void PluginSession::loadFile(ByteReader& in) {
    const uint8_t kind = in.byte();
    const bool patch = (kind & 1) != 0;
    const int variant = (kind >> 1) & 7;
    size_t length = 0;
    const uint8_t* text = in.take(in.u16(), length);
    if (fileOperations_ >= kMaxFileOperations) {
        trace("loadFile skipped: the input's file operations are used up");
        return;
    }
    ++fileOperations_;
    const std::string name = patch ? "input.vxp" : "input.vxb";
    writeFile(joinPath(workFolder_, name), text, length);
    const auto path = pathBuffer(pathFor(variant, name));
    trace("load%s \"%.80s\" from %zu bytes", patch ? "Patch" : "Bank", path.get(), length);
    const bool loaded =
        patch ? plugin_->instrument().loadPatch(path.get()) : plugin_->instrument().loadBank(path.get());
    trace("  %s %s", loaded ? "loaded" : "refused:", plugin_->instrument().lastFileError());
}

void PluginSession::saveFile(ByteReader& in) {
    const uint8_t kind = in.byte();
    const bool patch = (kind & 1) != 0;
    const int variant = (kind >> 1) & 7;
    const bool loadBack = (kind & 16) != 0;
    if (fileOperations_ >= kMaxFileOperations) {
        trace("saveFile skipped: the input's file operations are used up");
        return;
    }
    ++fileOperations_;
    const auto path = pathBuffer(pathFor(variant, patch ? "saved.vxp" : "saved.vxb"));
    trace("save%s \"%.80s\"", patch ? "Patch" : "Bank", path.get());
    const bool saved = patch ? plugin_->instrument().savePatch(path.get()) : plugin_->instrument().saveBank(path.get());
    checkTerminated(path.get(), kPathSize, "saved path");
    trace("  %s %s", saved ? "saved" : "failed:", plugin_->instrument().lastFileError());
    if (saved && loadBack) {
        const bool loaded =
            patch ? plugin_->instrument().loadPatch(path.get()) : plugin_->instrument().loadBank(path.get());
        if (!loaded) {
            fail("a file just saved does not load: %s", plugin_->instrument().lastFileError());
        }
    }
}

std::vector<uint8_t> PluginSession::getChunk(bool program) {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        fail("effGetChunk gave no chunk");
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

void PluginSession::setChunk(ByteReader& in) {
    const uint8_t kind = in.byte();
    const bool program = (kind & 1) != 0;
    const auto edit = static_cast<ChunkEdit>((kind >> 1) & 3);
    const std::vector<uint8_t> before = getChunk(program);
    std::vector<uint8_t> chunk = before;
    switch (edit) {
        case ChunkEdit::roundTrip:
            break;
        case ChunkEdit::changed:
            for (int count = in.byte() % 9; count > 0; --count) {
                const size_t offset = in.u16() % chunk.size();
                chunk[offset] = in.byte();
            }
            break;
        case ChunkEdit::cut:
            chunk.resize(in.u32() % chunk.size());
            break;
        case ChunkEdit::raw: {
            size_t length = 0;
            const uint8_t* bytes = in.take(in.u16(), length);
            chunk.assign(bytes, bytes + length);
            break;
        }
    }
    // A copy of exactly the chunk's size, so that a read past its end is seen.
    auto data = std::make_unique<uint8_t[]>(chunk.size() + 1);
    std::memcpy(data.get(), chunk.data(), chunk.size());
    const VstIntPtr taken = dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(chunk.size()),
                                     chunk.empty() ? nullptr : data.get());
    trace("chunk %s, edit %d, %zu bytes: %s", program ? "program" : "bank", static_cast<int>(edit), chunk.size(),
          taken ? "taken" : "refused");
    const std::vector<uint8_t> after = getChunk(program);
    if (edit == ChunkEdit::roundTrip && (!taken || after != before)) {
        fail("the plug-in's own chunk %s", taken ? "came back changed" : "was refused");
    }
    if (!taken && after != before) {
        fail("a refused chunk changed the instrument");
    }
}

void PluginSession::editorAction(ByteReader& in) {
    const int which = in.byte() % 3;
    const int slot = static_cast<int8_t>(in.byte());
    switch (which) {
        case 0: {
            const float amount = (slot & 1) != 0 ? 0.25f : 0.12f;
            trace("evolve %g", amount);
            plugin_->instrument().evolve(amount);
            break;
        }
        case 1:
            trace("applyChild %d", slot);
            plugin_->instrument().applyChild(slot);
            break;
        default:
            trace("addSelectedToPool");
            plugin_->instrument().addSelectedToPool();
            break;
    }
}

VstIntPtr PluginSession::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void PluginSession::checkOutput(const std::vector<float>& left, const std::vector<float>& right) const {
    const float bound = level_.bound();
    for (size_t i = 0; i < left.size(); ++i) {
        for (const float x : {left[i], right[i]}) {
            if (!std::isfinite(x)) {
                fail("sample %zu of block %d is %g", i, blocks_, x);
            }
            if (std::fabs(x) > bound) {
                fail("sample %zu of block %d is %g, beyond %g", i, blocks_, x, bound);
            }
        }
    }
}

void PluginSession::checkParameters() const {
    const auto check = [this](VstInt32 index) {
        const float value = effect_->getParameter(effect_, index);
        if (!(value >= 0.0f && value <= 1.0f)) {
            fail("getParameter(%d) is %g", index, value);
        }
    };
    for (int index = -1; index <= kNumParameters; ++index) {
        check(index);
    }
    check(INT32_MIN);
    check(INT32_MAX);
}

void PluginSession::checkTerminated(const char* text, size_t size, const char* what) const {
    if (std::memchr(text, 0, size) == nullptr) {
        fail("a %s of %zu bytes was left without its terminator", what, size);
    }
}

void PluginSession::fail(const char* format, ...) const {
    std::fprintf(stderr, "plugin fuzzer: at operation %d (%s): ", operation_, opName_);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::abort();
}

void PluginSession::trace(const char* format, ...) const {
    if (!tracing_) {
        return;
    }
    std::fprintf(stderr, "%3d ", operation_);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
}

}  // namespace vnx::fuzz
