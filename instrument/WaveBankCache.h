// The waveform recordings of a data file, read once and shared by every plug-in instance of the
// process that uses the same file while it is unchanged (same modification time, size and
// identity), for as long as any of them holds it. A file that did not read whole is read again
// for the next instance.
#pragma once

#include <memory>
#include <string>

#include "engine/WaveData.h"
#include "platform/FileError.h"

namespace vnx {

// Reads the file on first request (GUI thread, from plug-in construction; safe from several
// threads at once). error tells why the recordings are not all there (then they play silent).
std::shared_ptr<const WaveBank> sharedWaveBank(const std::string& dataFile, FileError& error);

}  // namespace vnx
