#include "instrument/BankFileService.h"

#include <cstring>
#include <memory>

#include "files/BankFormat.h"
#include "files/BankReader.h"
#include "files/FileErrorText.h"
#include "files/LastFolder.h"
#include "files/ScratchBank.h"
#include "files/SharedBankFile.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"

namespace vnx {

namespace {

std::string installFolder() {
    char folder[kPathSize] = {};
    readInstallPath(folder);
    return folder;
}

// The file to name in a reason: the one the path rule formed, else what the user gave.
std::string fileToName(const std::string& file, const char* given) {
    if (!file.empty() || !given) {
        return file;
    }
    return std::string(given, strnlen(given, kPathSize - 1));
}

}  // namespace

bool BankFileService::loadBank(const char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::load, error);
    if (error.ok()) {
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, store_.bank());
        if (readBankFile(file.c_str(), *scratch, error)) {
            // Rows the file did not reach hold the programs' own values, so storing all is exact.
            for (int k = 0; k < kNumPrograms; ++k) {
                storeRow(*scratch, k, store_.program(k));
            }
        }
    }
    describeFileError(error, fileToName(file, path).c_str(), "bank", lastError_, sizeof lastError_);
    return error.ok();
}

bool BankFileService::saveBank(char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::save, error);
    if (error.ok()) {
        copyText(path, kPathSize, file);
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, store_.bank());
        writeBankFile(file.c_str(), *scratch, error);
    }
    describeFileError(error, fileToName(file, path).c_str(), "bank", lastError_, sizeof lastError_);
    return error.ok();
}

bool BankFileService::loadPatch(const char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::load, error);
    if (error.ok()) {
        // Every row from its program: a value the patch lacks comes from program 0, row 0's source.
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, store_.bank());
        if (readBankFile(file.c_str(), *scratch, error)) {
            storeRow(*scratch, 0, store_.program(store_.selectedProgram()));
        }
    }
    describeFileError(error, fileToName(file, path).c_str(), "patch", lastError_, sizeof lastError_);
    return error.ok();
}

bool BankFileService::savePatch(char* path) {
    FileError error;
    const std::string file = filePathFor(path, installFolder(), FileUse::save, error);
    if (error.ok()) {
        copyText(path, kPathSize, file);
        auto scratch = std::make_unique<ScratchBank>();
        fillScratchBank(*scratch, store_.bank());
        writePatchFile(file.c_str(), *scratch, store_.selectedProgram(), error);
    }
    describeFileError(error, fileToName(file, path).c_str(), "patch", lastError_, sizeof lastError_);
    return error.ok();
}

bool BankFileService::loadBankFile(const std::string& path, FileError& error) {
    std::shared_ptr<const ScratchBank> bank = sharedBankFile(path, error);
    if (!bank) {
        return false;
    }
    for (int k = 0; k < kNumPrograms; ++k) {
        storeRow(*bank, k, store_.program(k));
    }
    defaultBank_ = std::move(bank);
    return true;
}

}  // namespace vnx
