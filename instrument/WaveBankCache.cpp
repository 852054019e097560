#include "instrument/WaveBankCache.h"

#include <map>
#include <mutex>

#include "files/FileStamp.h"
#include "files/WaveDataFile.h"

namespace vnx {

namespace {

struct Entry {
    FileStamp stamp;
    std::weak_ptr<const WaveBank> bank;
    FileError error;
};

}  // namespace

std::shared_ptr<const WaveBank> sharedWaveBank(const std::string& dataFile, FileError& error) {
    static std::mutex mutex;
    static std::map<std::string, Entry> banks;
    const FileStamp stamp = fileStampOf(dataFile);
    std::lock_guard<std::mutex> lock(mutex);
    Entry& entry = banks[dataFile];
    std::shared_ptr<const WaveBank> bank = entry.bank.lock();
    // A file replaced since (or missing, then present) is read again, and so are recordings that
    // were incomplete: the file may have been put right since. Instances that hold the old
    // recordings keep them.
    if (!bank || !(entry.stamp == stamp) || !entry.error.ok()) {
        bank = std::make_shared<const WaveBank>(
            [&](int16_t* samples, size_t count) { return readWaveDataFile(dataFile, samples, count, entry.error); });
        entry.bank = bank;
        entry.stamp = stamp;
    }
    error = entry.error;
    return bank;
}

}  // namespace vnx
