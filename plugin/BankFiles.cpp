// The plug-in's bank and patch file operations. Each reads a whole file into a ScratchBank
// first and touches the programs only when that succeeded, so a broken file changes nothing.
// The values then go into the programs one atomic float at a time while the audio thread may
// run; every value it reads is either the old or the new one, and setProgram afterwards
// applies the finished program as any program change does.
//
// Each of the four editor operations leaves the reason of a failure in lastFileError_ for the
// panel, and clears it on success.
#include <cstring>
#include <memory>
#include <string>

#include "files/BankFormat.h"
#include "files/BankReader.h"
#include "files/FileErrorText.h"
#include "files/LastFolder.h"
#include "files/ScratchBank.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "plugin/SynthPlugin.h"

namespace vnx {

namespace {

std::string installFolder() {
    char folder[kPathSize] = {};
    readInstallPath(folder);
    return folder;
}

// The program the editor shows: trunc(programSelector × 256), kept inside the bank.
int currentProgramIndex(float programSelector) {
    const float scaled = programSelector * static_cast<float>(kNumPrograms);
    if (!(scaled >= 0.0f)) {
        return 0;
    }
    return scaled >= kNumPrograms - 1 ? kNumPrograms - 1 : static_cast<int>(scaled);
}

// The file to name in a reason: the one the path rule formed, else what the user gave.
std::string fileToName(const std::string& file, const char* given) {
    if (!file.empty() || !given) {
        return file;
    }
    return std::string(given, strnlen(given, kPathSize - 1));
}

}  // namespace

bool SynthPlugin::loadBank(const char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::load, error);
    if (error.ok()) {
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, bank_);
        if (readBankFile(file.c_str(), *scratch, error)) {
            // Rows the file did not reach hold the programs' own values, so storing all is exact.
            for (int k = 0; k < kNumPrograms; ++k) {
                storeRow(*scratch, k, bank_[k]);
            }
            setProgram(currentProgramIndex(programSelector()));
        }
    }
    describeFileError(error, fileToName(file, path).c_str(), "bank", lastFileError_, sizeof lastFileError_);
    return error.ok();
}

bool SynthPlugin::saveBank(char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::save, error);
    if (error.ok()) {
        copyText(path, kPathSize, file);
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, bank_);
        writeBankFile(file.c_str(), *scratch, error);
    }
    describeFileError(error, fileToName(file, path).c_str(), "bank", lastFileError_, sizeof lastFileError_);
    return error.ok();
}

bool SynthPlugin::loadPatch(const char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::load, error);
    if (error.ok()) {
        const int current = currentProgramIndex(programSelector());
        // Every row from its program: a value the patch lacks comes from program 0, row 0's source.
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, bank_);
        if (readBankFile(file.c_str(), *scratch, error)) {
            storeRow(*scratch, 0, bank_[current]);
            setProgram(current);
        }
    }
    describeFileError(error, fileToName(file, path).c_str(), "patch", lastFileError_, sizeof lastFileError_);
    return error.ok();
}

bool SynthPlugin::savePatch(char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::save, error);
    if (error.ok()) {
        copyText(path, kPathSize, file);
        const int current = currentProgramIndex(programSelector());
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, bank_);
        writePatchFile(file.c_str(), *scratch, current, error);
    }
    describeFileError(error, fileToName(file, path).c_str(), "patch", lastFileError_, sizeof lastFileError_);
    return error.ok();
}

bool SynthPlugin::loadBankFile(const char* path) {
    auto scratch = std::make_unique<ScratchBank>();  // all values 0, all names empty
    if (!readBankFile(path, *scratch)) {
        return false;
    }
    for (int k = 0; k < kNumPrograms; ++k) {
        storeRow(*scratch, k, bank_[k]);
    }
    setProgram(currentProgramIndex(programSelector()));
    return true;
}

}  // namespace vnx
