#include "files/SharedBankFile.h"

#include <map>
#include <mutex>

#include "files/BankReader.h"
#include "files/FileStamp.h"

namespace vnx {

namespace {

struct Entry {
    FileStamp stamp;
    std::weak_ptr<const ScratchBank> bank;
};

}  // namespace

std::shared_ptr<const ScratchBank> sharedBankFile(const std::string& path, FileError& error) {
    static std::mutex mutex;
    static std::map<std::string, Entry> banks;
    const FileStamp stamp = fileStampOf(path);
    std::lock_guard<std::mutex> lock(mutex);
    Entry& entry = banks[path];
    if (stamp.exists && entry.stamp == stamp) {
        if (std::shared_ptr<const ScratchBank> bank = entry.bank.lock()) {
            error = {};
            return bank;
        }
    }
    auto scratch = std::make_shared<ScratchBank>();  // all values 0, all names empty
    if (!readBankFile(path.c_str(), *scratch, error)) {
        entry = {};
        return nullptr;
    }
    entry = {stamp, scratch};
    return scratch;
}

}  // namespace vnx
