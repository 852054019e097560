// Writing bank files (all 256 rows of a ScratchBank) and patch files (one row), in the text
// format the reader of BankReader.h takes back. Every line ends with CR LF on every system.
//
// Both write through FileReplacement: true only when the whole file is on disk under its name;
// on false the file that was there before is unchanged and error says why. GUI thread (file I/O).
#pragma once

#include "files/ScratchBank.h"
#include "platform/FileError.h"

namespace vnx {

// Patches numbered 1 to 256; the five "not used" lines as "0.0", every other value as it reads
// back to the same float (ValueText.h), with at least nine decimals for the shapes and three
// for the others.
bool writeBankFile(const char* path, const ScratchBank& scratch, FileError& error);

// Row `row` as the only patch, numbered 0; all 64 values as stored, each reading back to the
// same float, with at least three decimals.
bool writePatchFile(const char* path, const ScratchBank& scratch, int row, FileError& error);

inline bool writeBankFile(const char* path, const ScratchBank& scratch) {
    FileError ignored;
    return writeBankFile(path, scratch, ignored);
}

inline bool writePatchFile(const char* path, const ScratchBank& scratch, int row) {
    FileError ignored;
    return writePatchFile(path, scratch, row, ignored);
}

}  // namespace vnx
