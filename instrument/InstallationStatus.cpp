#include "instrument/InstallationStatus.h"

#include <sys/stat.h>

#include <cstdio>

#include "files/FileErrorText.h"

namespace vnx {

namespace {

constexpr auto kCheckInterval = std::chrono::seconds(1);

}  // namespace

bool InstallationStatus::Signature::operator==(const Signature& other) const {
    return present == other.present && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

InstallationStatus::Signature InstallationStatus::signatureOf(const std::string& path) {
    Signature s;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        s.present = true;
        s.device = info.st_dev;
        s.inode = info.st_ino;
        s.size = info.st_size;
#ifdef _WIN32
        s.modified = {};
        s.modified.tv_sec = info.st_mtime;  // the Windows C runtime's stat has whole seconds only
#else
        s.modified = info.st_mtim;
#endif
    }
    return s;
}

void InstallationStatus::report(const std::string& path, const FileError& error, const char* what,
                                const char* consequence, FileCheck check) {
    char reason[256];
    describeFileError(error, path.c_str(), what, reason, sizeof reason);
    problems_.push_back({path, what, reason, consequence, check, signatureOf(path), false});
    // One write, so that the line stays whole among other output.
    const std::string line = std::string("Varnoxel: ") + reason + " (" + path + "); " + consequence + "\n";
    std::fputs(line.c_str(), stderr);
    compose();
}

const char* InstallationStatus::text() {
    if (problems_.empty()) {
        return "";
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextCheck_) {
        nextCheck_ = now + kCheckInterval;
        bool changed = false;
        for (Problem& p : problems_) {
            const Signature s = signatureOf(p.path);
            if (!p.fixed && p.check && !(s == p.seen)) {
                p.seen = s;
                const FileError error = p.check(p.path);
                p.fixed = error.ok();
                char reason[256];
                describeFileError(error, p.path.c_str(), p.what.c_str(), reason, sizeof reason);
                p.reason = reason;
                changed = true;
            }
        }
        if (changed) {
            compose();
        }
    }
    return text_.c_str();
}

void InstallationStatus::compose() {
    text_.clear();
    for (const Problem& p : problems_) {
        if (!text_.empty()) {
            text_ += "; ";
        }
        if (p.fixed) {
            const std::string name = p.path.substr(p.path.rfind('/') + 1);
            text_ += name + " is there now: load Varnoxel again to use it";
        } else {
            text_ += p.reason + " - " + p.consequence;
        }
    }
}

}  // namespace vnx
