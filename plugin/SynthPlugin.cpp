#include "plugin/SynthPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "files/BankReader.h"
#include "files/LastFolder.h"
#include "files/WaveDataFile.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "plugin/WaveBankCache.h"
#include "plugin/effects/EchoSync.h"

namespace vnx {

namespace {

constexpr float kChildAmountAtStart = 0.12f;
constexpr float kChildAmountOnProgramChange = 0.25f;

void copyString(char* text, const char* value) {
    std::strcpy(text, value);
}

// Parameter names and labels go into the host's buffer of at least 9 bytes: at most 8
// characters and the terminator.
constexpr size_t kParameterTextSize = 9;
void copyParameterText(char* text, const char* value) {
    const size_t length = strnlen(value, kParameterTextSize - 1);
    std::memcpy(text, value, length);
    text[length] = 0;
}

// What loading the installation's files would give now.
FileError waveDataLoads(const std::string& path) {
    FileError error;
    readWaveDataFile(path, error);
    return error;
}

FileError bankLoads(const std::string& path) {
    FileError error;
    auto scratch = std::make_unique<ScratchBank>();
    readBankFile(path.c_str(), *scratch, error);
    return error;
}

}  // namespace

// The writer's half of a handshake with midiProgramChange: each side raises its own flag and
// then looks at the other's (sequentially consistent), so either the audio thread sees the
// replacement and defers its program change, or this side sees the program change and waits
// the few microseconds until it is done. The audio thread never waits.
class SynthPlugin::BankReplacement {
public:
    explicit BankReplacement(SynthPlugin& plugin) : plugin_(plugin) {
        plugin_.replacingBank_.fetch_add(1, std::memory_order_seq_cst);
        while (plugin_.midiProgramBusy_.load(std::memory_order_seq_cst)) {
            std::this_thread::yield();
        }
    }
    ~BankReplacement() { plugin_.replacingBank_.fetch_sub(1, std::memory_order_seq_cst); }
    BankReplacement(const BankReplacement&) = delete;
    BankReplacement& operator=(const BankReplacement&) = delete;

private:
    SynthPlugin& plugin_;
};

SynthPlugin::SynthPlugin(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParameters) {
    // What follows runs in the order that later steps rely on (the bank before the first
    // program change, the evolution state last).
    char installPath[kPathSize] = {};
    readInstallPath(installPath);
    const std::string bankPath = joinPath(installPath, "VarnoxelDefault.vxb");
    FileError bankError;
    if (files_.loadBankFile(bankPath, bankError)) {
        setProgram(store_.selectedProgram());
    } else {
        installation_.report(bankPath, bankError, "bank", "the programs start as Init programs", bankLoads);
        const ParameterValues init = initProgramValues();
        for (int k = 0; k < kNumPrograms; ++k) {
            char name[kProgramNameSize];
            std::snprintf(name, sizeof name, "Varnoxel %d", k + 1);
            store_.program(k).setValues(init);
            store_.program(k).setName(name);
        }
    }
    setProgram(0);

    setNumInputs(0);
    setNumOutputs(2);
    hasVu();
    isSynth();
    programsAreChunks();
    // Linux hosts refuse an instrument without it; processReplacing overwrites its outputs.
    canProcessReplacing();
    setUniqueID(kUniqueId);
    updateSampleRate();  // asks the host; the answer arrives through effSetSampleRate

    suspended_.store(true, std::memory_order_relaxed);
    store_.setProgramSelector(0.0f);
    const std::string wavePath = joinPath(installPath, "Varnoxel.dlx");
    FileError waveError;
    engine().setWaveBank(sharedWaveBank(wavePath, waveError));
    if (!waveError.ok()) {
        installation_.report(wavePath, waveError, "waveform file", "the recorded waves play silent", waveDataLoads);
    }
    engine().resetZoneValue();

    store_.evolution().clear();
    evolve(kChildAmountAtStart);
    suspended_.store(false, std::memory_order_relaxed);
}

// ---- identity -------------------------------------------------------------------------------

bool SynthPlugin::getEffectName(char* name) {
    copyString(name, "Varnoxel");
    return true;
}

bool SynthPlugin::getVendorString(char* text) {
    copyString(text, "QRT");
    return true;
}

bool SynthPlugin::getProductString(char* text) {
    copyString(text, "QRT Varnoxel 1.0");
    return true;
}

VstInt32 SynthPlugin::canDo(char* text) {
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) {
        return 1;
    }
    return -1;
}

bool SynthPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index != 0 && index != 1) {
        return false;
    }
    copyString(properties->label, index == 0 ? "Varnoxel L" : "Varnoxel R");
    copyString(properties->shortLabel, index == 0 ? "VNX L" : "VNX R");
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

// ---- suspend, resume and audio --------------------------------------------------------------

void SynthPlugin::suspend() {
    suspended_.store(true, std::memory_order_relaxed);
}

void SynthPlugin::resume() {
    wantEvents(1);
    renderer_.resumed();
    suspended_.store(false, std::memory_order_relaxed);
}

VstInt32 SynthPlugin::processEvents(VstEvents* events) {
    applyDeferredProgramChange();
    if (events) {
        midi_.queue(*events);
    }
    return 1;
}

void SynthPlugin::process(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    render(outputs, sampleFrames);
}

void SynthPlugin::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    render(outputs, sampleFrames);
}

void SynthPlugin::render(float** outputs, VstInt32 sampleFrames) {
    if (suspended_.load(std::memory_order_relaxed)) {
        // Silence, not what the host's buffers held: a host may hand over buffers it reuses.
        for (int ch = 0; ch < 2 && outputs && sampleFrames > 0; ++ch) {
            if (outputs[ch]) {
                std::fill_n(outputs[ch], sampleFrames, 0.0f);
            }
        }
        return;
    }
    applyDeferredProgramChange();
    updateSampleRate();
    midi_.prepareBlock(sampleFrames);
    renderer_.process(outputs, sampleFrames, getSampleRate(), store_.values(), *this, midi_);
}

bool SynthPlugin::hostTempo(double& beatsPerMinute) {
    const VstTimeInfo* info = getTimeInfo(kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid);
    if (!info) {
        return false;
    }
    beatsPerMinute = (info->flags & kVstTempoValid) ? info->tempo : 0.0;
    return true;
}

// ---- parameters -----------------------------------------------------------------------------

void SynthPlugin::setParameter(VstInt32 index, float value) {
    if (!isParameterIndex(index)) {
        return;
    }
    const ParameterSpec& spec = parameterTable[static_cast<size_t>(index)];
    const float stored = store_.set(index, value, getProgram());
    if (spec.mapping == Mapping::delayTime) {
        // Setting an echo time clears as much of its buffer as the new length.
        renderer_.requestEchoClear(spec.delayChannel, freeEchoLength(stored));
    }
}

float SynthPlugin::getParameter(VstInt32 index) {
    return isParameterIndex(index) ? store_.currentValue(index) : 0.0f;
}

float SynthPlugin::parameterValue(int index) const {
    return isParameterIndex(index) ? store_.currentValue(index) : 0.0f;
}

float SynthPlugin::echoSeconds(float timeValue) const {
    // The echoes run at the processing rate whatever the host's rate.
    return static_cast<float>(delayCapacity) / AudioRenderer::kProcessingRate * timeValue;
}

void SynthPlugin::getParameterName(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        copyParameterText(text, parameterTable[static_cast<size_t>(index)].hostName);
    }
}

void SynthPlugin::getParameterLabel(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        copyParameterText(text, parameterTable[static_cast<size_t>(index)].label);
    }
}

void SynthPlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        float2string(store_.currentValue(index), text, 9);
    }
}

// ---- programs -------------------------------------------------------------------------------

void SynthPlugin::applyProgramValues(VstInt32 index) {
    if (index < 0 || index >= kNumPrograms) {
        return;
    }
    engine().resetZoneValue();
    store_.setProgramSelector(static_cast<float>(index) / kNumPrograms);
    AudioEffect::setProgram(index);
    const Program& selected = store_.program(index);
    for (int i = 0; i < kNumParameters; ++i) {
        setParameter(i, selected.value(i));
    }
}

void SynthPlugin::setProgram(VstInt32 index) {
    if (index < 0 || index >= kNumPrograms) {
        return;
    }
    renderer_.programChanged();
    applyProgramValues(index);
    evolve(kChildAmountOnProgramChange);
}

void SynthPlugin::setProgramName(char* name) {
    renameCurrentProgram(name);
}

void SynthPlugin::renameCurrentProgram(const char* name) {
    store_.program(getProgram()).setName(name);
}

void SynthPlugin::getProgramName(char* name) {
    const VstInt32 index = getProgram();
    const char* stored = store_.program(index).name();
    if (std::strcmp(stored, "Init") == 0) {
        std::snprintf(name, kProgramNameSize, "%s %d", stored, index + 1);
    } else {
        copyString(name, stored);
    }
}

bool SynthPlugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) {
        return false;
    }
    copyString(text, store_.program(index).name());
    return true;
}

std::string SynthPlugin::lastFolder() const {
    char install[kPathSize] = {};
    readInstallPath(install);
    std::string folder;
    if (!readLastFolder(configFilePath(install), folder) || folder.empty()) {
        folder = install;
    }
    return folder;
}

void SynthPlugin::midiProgramChange(int program) {
    midiProgramBusy_.store(true, std::memory_order_seq_cst);
    if (replacingBank_.load(std::memory_order_seq_cst) != 0) {
        midiProgramBusy_.store(false, std::memory_order_seq_cst);
        deferredProgram_.store(program, std::memory_order_relaxed);  // the last one wins
        return;
    }
    deferredProgram_.store(-1, std::memory_order_relaxed);  // this one comes after it
    setProgram(program);
    midiProgramBusy_.store(false, std::memory_order_seq_cst);
}

void SynthPlugin::applyDeferredProgramChange() {
    if (deferredProgram_.load(std::memory_order_relaxed) < 0 || replacingBank_.load(std::memory_order_seq_cst) != 0) {
        return;
    }
    const int program = deferredProgram_.exchange(-1, std::memory_order_relaxed);
    if (program >= 0) {
        midiProgramChange(program);
    }
}

const char* SynthPlugin::programName(int index) const {
    return index >= 0 && index < kNumPrograms ? store_.program(index).name() : "";
}

// ---- host sessions --------------------------------------------------------------------------

VstInt32 SynthPlugin::getChunk(void** data, bool isPreset) {
    unsigned char* bytes = nullptr;
    const size_t size = session_.write(isPreset, getProgram(), bytes);
    *data = bytes;
    return static_cast<VstInt32>(size);
}

VstInt32 SynthPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    if (!data || byteSize <= 0) {
        return 0;
    }
    const std::unique_ptr<SessionChunk> chunk = session_.read(data, static_cast<size_t>(byteSize), isPreset);
    if (!chunk) {
        return 0;
    }
    const BankReplacement replacing(*this);
    if (isPreset) {
        // As a patch loaded into the current program.
        const VstInt32 current = getProgram();
        session_.storePrograms(*chunk, current);
        setProgram(current);
        return 1;
    }
    session_.storePrograms(*chunk, 0);
    // The saved program with the evolution as it was: no new generation.
    renderer_.programChanged();
    applyProgramValues(chunk->currentProgram);
    session_.restoreEvolution(*chunk);
    return 1;
}

// ---- patch evolution ------------------------------------------------------------------------

void SynthPlugin::evolve(float amount) {
    store_.evolution().evolve(amount, store_.program(getProgram()), store_.random());
}

void SynthPlugin::addSelectedToPool() {
    store_.evolution().addSelectedToPool();
}

void SynthPlugin::applyChild(int slot) {
    if (slot < 0 || slot >= PatchEvolution::kSlots) {
        return;
    }
    suspended_.store(true, std::memory_order_relaxed);
    store_.evolution().select(slot);
    const VstInt32 current = getProgram();
    store_.program(current).setValues(store_.evolution().slotValues(slot));
    // Program 0 first, then the child again: the second pass writes the child's own values
    // back into the selected slot, which the first pass overwrote.
    applyProgramValues(0);
    store_.setProgramSelector(static_cast<float>(current) / kNumPrograms);
    applyProgramValues(current);
    suspended_.store(false, std::memory_order_relaxed);
}

void SynthPlugin::takeChild(int slot) {
    suspend();
    applyChild(slot);
    resume();
}

void SynthPlugin::poolSelectedChild() {
    suspend();
    addSelectedToPool();
    resume();
}

void SynthPlugin::newGeneration(float amount) {
    suspend();
    evolve(amount);
    resume();
}

// ---- bank and patch files -------------------------------------------------------------------

bool SynthPlugin::loadBank(const char* path) {
    const BankReplacement replacing(*this);
    if (!files_.loadBank(path)) {
        return false;
    }
    setProgram(store_.selectedProgram());
    return true;
}

bool SynthPlugin::saveBank(char* path) {
    return files_.saveBank(path);
}

bool SynthPlugin::loadPatch(const char* path) {
    const BankReplacement replacing(*this);
    const int current = store_.selectedProgram();
    if (!files_.loadPatch(path)) {
        return false;
    }
    setProgram(current);
    return true;
}

bool SynthPlugin::savePatch(char* path) {
    return files_.savePatch(path);
}

}  // namespace vnx
