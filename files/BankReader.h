// Reading bank and patch files: a scanner over single characters with the format's own blank
// rules, into a ScratchBank the caller has filled beforehand.
//
// Row k receives the k-th patch of the file (its number attribute is read and ignored); rows
// the file does not reach, and values no line of a patch sets, keep what the caller put there.
// Keys, values, attribute values and names are kept to 63 characters; a key that is none of
// the 64 keys is skipped. On false some rows may be half-read: the caller discards the scratch.
// GUI thread (file I/O); allocates nothing.
#pragma once

#include "files/ScratchBank.h"

namespace vnx {

// True when the whole bank element (at most 256 patches) was read; nothing after it is read.
bool readBankFile(const char* path, ScratchBank& scratch);

}  // namespace vnx
