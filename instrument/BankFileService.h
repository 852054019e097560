// The plug-in's bank and patch files: the editor's four file operations and the default bank of
// the installation folder. Each reads a whole file into a ScratchBank first and touches the
// programs only when that succeeded, so a broken file changes nothing. The values then go into
// the programs one atomic float at a time while the audio thread may run; every value it reads
// is either the old or the new one. After a load the caller applies the program that
// programToApply() names, as any program change does.
//
// GUI thread (file I/O).
#pragma once

#include <memory>
#include <string>

#include "files/ScratchBank.h"
#include "params/ParameterStore.h"
#include "platform/FileError.h"

namespace vnx {

class BankFileService {
public:
    // Paths are the user's choice in a buffer of kPathSize bytes: a full path, or a bare name in
    // the last folder used. The saves write the full path they used back into the buffer. The
    // current program is the one the program selector names.
    bool loadBank(const char* path);
    bool saveBank(char* path);
    bool loadPatch(const char* path);  // into the current program, from the file's first patch
    bool savePatch(char* path);        // the current program, as patch number 0
    // A bank file by full path into all 256 programs, a program the file does not reach getting
    // all values 0 and an empty name; false leaves the bank untouched, and error says why. The
    // file is parsed once for all instances of the process (files/SharedBankFile.h).
    bool loadBankFile(const std::string& path, FileError& error);

    // Why the last of the four editor operations failed, in a few words ("" after a success).
    const char* lastError() const { return lastError_; }

    explicit BankFileService(ParameterStore& store) : store_(store) {}

private:
    ParameterStore& store_;
    char lastError_[160] = {};
    // Held so that the next instance finds the parsed default bank still shared.
    std::shared_ptr<const ScratchBank> defaultBank_;
};

}  // namespace vnx
