// A bank file read once and shared: the parsed rows of a file (the installation's default bank)
// are kept for every plug-in instance of the process that reads the same path while it is
// unchanged, for as long as any of them holds them. A changed file (another modification time,
// size or identity) is read again. Safe from several threads at once (construction of
// instances on any host thread); blocks while another thread reads the same file.
#pragma once

#include <memory>
#include <string>

#include "files/ScratchBank.h"
#include "platform/FileError.h"

namespace vnx {

// The file's rows (rows and values a file does not reach are 0, names empty), or null when it
// cannot be read as a bank (error says why); then the next request tries again.
std::shared_ptr<const ScratchBank> sharedBankFile(const std::string& path, FileError& error);

}  // namespace vnx
