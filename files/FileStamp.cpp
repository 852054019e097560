#include "files/FileStamp.h"

#include <sys/stat.h>

namespace vnx {

FileStamp fileStampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
#ifdef _WIN32
    // Whole seconds only there (and no inode): the size still tells most rewrites apart.
    const int64_t seconds = static_cast<int64_t>(info.st_mtime);
    const int64_t nanoseconds = 0;
#else
    const int64_t seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    const int64_t nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
#endif
    return {true,
            seconds,
            nanoseconds,
            static_cast<int64_t>(info.st_size),
            static_cast<uint64_t>(info.st_dev),
            static_cast<uint64_t>(info.st_ino)};
}

}  // namespace vnx
