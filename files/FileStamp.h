// What tells one version of a file from another without reading it: modification time, size and
// identity. Caches of parsed files compare stamps to see that a file was replaced. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace vnx {

struct FileStamp {
    bool exists = false;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path now (exists = false when it cannot be looked at).
FileStamp fileStampOf(const std::string& path);

}  // namespace vnx
