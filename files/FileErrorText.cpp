#include "files/FileErrorText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vnx {

namespace {

// Longer base names are cut so that the reason after them still fits the panel's text.
constexpr size_t kMaxShownName = 60;

// The part after the last '/', cut at a character boundary of UTF-8 text and marked "...".
std::string shownName(const char* path) {
    std::string name = path ? path : "";
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash + 1 < name.size()) {
        name.erase(0, slash + 1);
    }
    if (name.size() > kMaxShownName) {
        size_t cut = kMaxShownName - 3;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
        name += "...";
    }
    return name;
}

// The system's wording for an errno value (strerror_r, strerror_s on Windows, keeps this safe from other threads).
std::string reasonOf(int code) {
    char buffer[128];
#ifdef _WIN32
    // The C runtime's thread-safe form.
    return strerror_s(buffer, sizeof buffer, code) == 0 ? std::string(buffer)
                                                        : std::string("error ") + std::to_string(code);
#else
    return ::strerror_r(code, buffer, sizeof buffer);
#endif
}

}  // namespace

void describeFileError(const FileError& error, const char* path, const char* what, char* text, size_t size) {
    if (!text || size == 0) {
        return;
    }
    const std::string name = shownName(path);
    const char* file = name.c_str();
    switch (error.problem) {
        case FileProblem::none:
            text[0] = 0;
            break;
        case FileProblem::noPath:
            std::snprintf(text, size, "No file chosen");
            break;
        case FileProblem::pathTooLong:
            std::snprintf(text, size, "The path of %s is too long", file);
            break;
        case FileProblem::noFolder:
            std::snprintf(text, size, "No folder known for %s: choose it by its full path", file);
            break;
        case FileProblem::openFailed:
            std::snprintf(text, size, "Cannot open %s: %s", file, reasonOf(error.code).c_str());
            break;
        case FileProblem::notRegular:
            std::snprintf(text, size, "Not a file: %s", file);
            break;
        case FileProblem::tooLarge:
            std::snprintf(text, size, "%s is too large", file);
            break;
        case FileProblem::readFailed:
            std::snprintf(text, size, "Cannot read %s: %s", file, reasonOf(error.code).c_str());
            break;
        case FileProblem::badContent:
            std::snprintf(text, size, "%s is not a Varnoxel %s", file, what ? what : "file");
            break;
        case FileProblem::readOnly:
            std::snprintf(text, size, "%s is read-only", file);
            break;
        case FileProblem::writeFailed:
            std::snprintf(text, size, "Cannot write %s: %s", file, reasonOf(error.code).c_str());
            break;
    }
}

}  // namespace vnx
