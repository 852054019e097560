#include "files/FileStamp.h"

#include <sys/stat.h>

namespace vnx {

FileStamp fileStampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {true,
            static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<int64_t>(info.st_mtim.tv_nsec),
            static_cast<int64_t>(info.st_size),
            static_cast<uint64_t>(info.st_dev),
            static_cast<uint64_t>(info.st_ino)};
}

}  // namespace vnx
