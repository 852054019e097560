#include "instrument/Instrument.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "files/BankReader.h"
#include "files/LastFolder.h"
#include "files/WaveDataFile.h"
#include "instrument/WaveBankCache.h"
#include "instrument/effects/EchoSync.h"
#include "params/ParameterTable.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"

namespace vnx {

namespace {

constexpr float kChildAmountAtStart = 0.12f;
constexpr float kChildAmountOnProgramChange = 0.25f;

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
class Instrument::BankReplacement {
public:
    explicit BankReplacement(Instrument& instrument) : instrument_(instrument) {
        instrument_.replacingBank_.fetch_add(1, std::memory_order_seq_cst);
        while (instrument_.midiProgramBusy_.load(std::memory_order_seq_cst)) {
            std::this_thread::yield();
        }
    }
    ~BankReplacement() { instrument_.replacingBank_.fetch_sub(1, std::memory_order_seq_cst); }
    BankReplacement(const BankReplacement&) = delete;
    BankReplacement& operator=(const BankReplacement&) = delete;

private:
    Instrument& instrument_;
};

Instrument::Instrument() {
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
        for (int k = 0; k < kPrograms; ++k) {
            char name[kProgramNameSize];
            std::snprintf(name, sizeof name, "Varnoxel %d", k + 1);
            store_.program(k).setValues(init);
            store_.program(k).setName(name);
        }
    }
    setProgram(0);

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
}

// ---- audio ----------------------------------------------------------------------------------

void Instrument::queueMidi(int32_t frame, unsigned char status, unsigned char data1, unsigned char data2) {
    midi_.queue(frame, status, data1, data2);
}

void Instrument::process(float* const* outputs, int32_t frames, float sampleRate, TempoSource& tempo) {
    if (!active_.load(std::memory_order_relaxed)) {
        // Silence, not what the host's buffers held: a host may hand over buffers it reuses.
        for (int ch = 0; ch < 2 && outputs && frames > 0; ++ch) {
            if (outputs[ch]) {
                std::fill_n(outputs[ch], frames, 0.0f);
            }
        }
        return;
    }
    processed_.store(true, std::memory_order_relaxed);
    takeRequests();
    applyDeferredProgramChange();
    midi_.prepareBlock(frames);
    renderer_.process(outputs, frames, sampleRate, store_.values(), tempo, midi_);
}

void Instrument::setActive(bool active) {
    if (active) {
        renderer_.resumed();
    } else {
        processed_.store(false, std::memory_order_relaxed);
    }
    active_.store(active, std::memory_order_relaxed);
    if (!active) {
        takeRequests();  // no block will take them now
    }
}

// ---- parameters -----------------------------------------------------------------------------

void Instrument::setParameter(int index, float value) {
    if (!isParameterIndex(index)) {
        return;
    }
    const ParameterSpec& spec = parameterTable[static_cast<size_t>(index)];
    const float stored = store_.set(index, value, currentProgram());
    if (spec.mapping == Mapping::delayTime) {
        // Setting an echo time clears as much of its buffer as the new length.
        renderer_.requestEchoClear(spec.delayChannel, freeEchoLength(stored));
    }
}

float Instrument::parameter(int index) const {
    return isParameterIndex(index) ? store_.currentValue(index) : 0.0f;
}

void Instrument::beginEdit(int index) {
    if (listener_ && isParameterIndex(index)) {
        listener_->editBegan(index);
    }
}

void Instrument::edit(int index, float value) {
    if (!isParameterIndex(index)) {
        return;
    }
    setParameter(index, value);
    if (listener_) {
        listener_->edited(index, store_.currentValue(index));
    }
}

void Instrument::endEdit(int index) {
    if (listener_ && isParameterIndex(index)) {
        listener_->editEnded(index);
    }
}

float Instrument::echoSeconds(float timeValue) const {
    // The echoes run at the processing rate whatever the host's rate.
    return static_cast<float>(delayCapacity) / AudioRenderer::kProcessingRate * timeValue;
}

// ---- programs -------------------------------------------------------------------------------

void Instrument::applyProgramValues(int index) {
    if (index < 0 || index >= kPrograms) {
        return;
    }
    engine().resetZoneValue();
    store_.setProgramSelector(static_cast<float>(index) / kPrograms);
    currentProgram_.store(index, std::memory_order_relaxed);
    const Program& selected = store_.program(index);
    for (int i = 0; i < kParameters; ++i) {
        setParameter(i, selected.value(i));
    }
}

void Instrument::setProgram(int index) {
    if (index < 0 || index >= kPrograms) {
        return;
    }
    renderer_.programChanged();
    applyProgramValues(index);
    evolve(kChildAmountOnProgramChange);
}

const char* Instrument::programName(int index) const {
    return index >= 0 && index < kPrograms ? store_.program(index).name() : "";
}

void Instrument::renameCurrentProgram(const char* name) {
    store_.program(currentProgram()).setName(name);
}

void Instrument::midiProgramChange(int program) {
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

void Instrument::applyDeferredProgramChange() {
    if (deferredProgram_.load(std::memory_order_relaxed) < 0 || replacingBank_.load(std::memory_order_seq_cst) != 0) {
        return;
    }
    const int program = deferredProgram_.exchange(-1, std::memory_order_relaxed);
    if (program >= 0) {
        midiProgramChange(program);
    }
}

// ---- session state --------------------------------------------------------------------------

const std::vector<unsigned char>& Instrument::sessionState(bool programOnly) {
    return session_.write(programOnly, currentProgram());
}

bool Instrument::restoreSessionState(const void* data, size_t size, bool programOnly) {
    if (!data || size == 0) {
        return false;
    }
    const std::unique_ptr<SessionChunk> chunk = session_.read(data, size, programOnly);
    if (!chunk) {
        return false;
    }
    const BankReplacement replacing(*this);
    if (programOnly) {
        // As a patch loaded into the current program.
        const int current = currentProgram();
        session_.storePrograms(*chunk, current);
        setProgram(current);
        return true;
    }
    session_.storePrograms(*chunk, 0);
    // The saved program with the evolution as it was: no new generation.
    renderer_.programChanged();
    applyProgramValues(chunk->currentProgram);
    session_.restoreEvolution(*chunk);
    return true;
}

// ---- patch evolution ------------------------------------------------------------------------

void Instrument::evolve(float amount) {
    store_.evolution().evolve(amount, store_.program(currentProgram()), store_.random());
}

void Instrument::addSelectedToPool() {
    store_.evolution().addSelectedToPool();
}

void Instrument::applyChild(int slot) {
    if (slot < 0 || slot >= PatchEvolution::kSlots) {
        return;
    }
    store_.evolution().select(slot);
    const int current = currentProgram();
    store_.program(current).setValues(store_.evolution().slotValues(slot));
    // Program 0 first, then the child again: the second pass writes the child's own values
    // back into the selected slot, which the first pass overwrote.
    applyProgramValues(0);
    store_.setProgramSelector(static_cast<float>(current) / kPrograms);
    applyProgramValues(current);
}

bool Instrument::audioRuns() const {
    return active_.load(std::memory_order_relaxed) && processed_.load(std::memory_order_relaxed);
}

void Instrument::takeChild(int slot) {
    if (audioRuns()) {
        childRequest_.store(slot, std::memory_order_relaxed);
    } else {
        applyChild(slot);
    }
}

void Instrument::poolSelectedChild() {
    if (audioRuns()) {
        poolRequest_.store(true, std::memory_order_relaxed);
    } else {
        addSelectedToPool();
    }
}

void Instrument::newGeneration(float amount) {
    if (audioRuns() && amount > 0.0f) {
        generationRequest_.store(amount, std::memory_order_relaxed);
    } else {
        evolve(amount);
    }
}

void Instrument::takeRequests() {
    if (const int slot = childRequest_.exchange(-1, std::memory_order_relaxed); slot >= 0) {
        applyChild(slot);
    }
    if (poolRequest_.exchange(false, std::memory_order_relaxed)) {
        addSelectedToPool();
    }
    if (const float amount = generationRequest_.exchange(0.0f, std::memory_order_relaxed); amount > 0.0f) {
        evolve(amount);
    }
}

// ---- bank and patch files -------------------------------------------------------------------

bool Instrument::loadBank(const char* path) {
    const BankReplacement replacing(*this);
    if (!files_.loadBank(path)) {
        return false;
    }
    setProgram(store_.selectedProgram());
    return true;
}

bool Instrument::saveBank(char* path) {
    return files_.saveBank(path);
}

bool Instrument::loadPatch(const char* path) {
    const BankReplacement replacing(*this);
    const int current = store_.selectedProgram();
    if (!files_.loadPatch(path)) {
        return false;
    }
    setProgram(current);
    return true;
}

bool Instrument::savePatch(char* path) {
    return files_.savePatch(path);
}

std::string Instrument::lastFolder() const {
    char install[kPathSize] = {};
    readInstallPath(install);
    std::string folder;
    if (!readLastFolder(configFilePath(install), folder) || folder.empty()) {
        folder = install;
    }
    return folder;
}

}  // namespace vnx
