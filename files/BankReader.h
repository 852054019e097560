// Reading bank and patch files: a scanner over single characters with the format's own blank
// rules, into a ScratchBank the caller has filled beforehand.
//
// Row k receives the k-th patch of the file (its number attribute is read and ignored); rows
// the file does not reach, and values no line of a patch sets, keep what the caller put there.
// Keys, values, attribute values and names are kept to 63 characters; a key that is none of
// the 64 keys is skipped. On false some rows may be half-read: the caller discards the scratch.
// Only a regular file of at most kBankFileLimit bytes is read (InputFile).
// GUI thread (file I/O); allocates only the stream's buffer.
#pragma once

#include <cstdint>

#include "files/ScratchBank.h"
#include "platform/FileError.h"

namespace vnx {

// Bytes; a full bank of 256 patches is about 0.5 MB.
constexpr std::uint64_t kBankFileLimit = 16 * 1024 * 1024;

// True when the whole bank element (at most 256 patches) was read; nothing after it is read.
// On false, error says why (badContent for a file that is not a bank).
bool readBankFile(const char* path, ScratchBank& scratch, FileError& error);

inline bool readBankFile(const char* path, ScratchBank& scratch) {
    FileError ignored;
    return readBankFile(path, scratch, ignored);
}

}  // namespace vnx
