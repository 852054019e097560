#include "plugin/WaveBankCache.h"

#include <map>
#include <mutex>

#include "files/WaveDataFile.h"

namespace vnx {

namespace {

struct Entry {
    std::weak_ptr<const WaveBank> bank;
    FileError error;
};

}  // namespace

std::shared_ptr<const WaveBank> sharedWaveBank(const std::string& dataFile, FileError& error) {
    static std::mutex mutex;
    static std::map<std::string, Entry> banks;
    std::lock_guard<std::mutex> lock(mutex);
    Entry& entry = banks[dataFile];
    std::shared_ptr<const WaveBank> bank = entry.bank.lock();
    // Recordings that were incomplete are read again: the file may have been put right since.
    if (!bank || !entry.error.ok()) {
        bank = std::make_shared<const WaveBank>(readWaveDataFile(dataFile, entry.error));
        entry.bank = bank;
    }
    error = entry.error;
    return bank;
}

}  // namespace vnx
