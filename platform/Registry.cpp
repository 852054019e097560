#include "platform/Registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/FileReplacement.h"
#include "platform/InputFile.h"

namespace vnx {

namespace {

std::string configHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::string(home) + "/.config";
    }
    return {};
}

std::string folderOfFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            const std::string part = folder.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

// Lines without their end (CR LF or LF). A missing file has no lines; false when the file is
// there but cannot be read whole (not a regular file, too large, a read error).
bool readLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    InputFile in(path.c_str(), kSmallFileLimit);
    if (!in.isOpen()) {
        return in.error().problem == FileProblem::openFailed && in.error().code == ENOENT;
    }
    std::string text(in.size(), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in.stream()));
    if (std::ferror(in.stream())) {
        return false;
    }
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
    }
    return true;
}

bool nameMatches(const std::string& line, const char* name, size_t nameLength) {
    return line.size() > nameLength && line.compare(0, nameLength, name) == 0 && line[nameLength] == '=';
}

}  // namespace

std::string settingsFolder() {
    const std::string home = configHome();
    return home.empty() ? std::string() : home + "/QRT";
}

std::string registryFilePath() {
    const std::string folder = settingsFolder();
    return folder.empty() ? std::string() : folder + "/Varnoxel.ini";
}

bool makeSettingsFolder() {
    return makeFolders(settingsFolder());
}

bool readRegistryString(const char* name, std::string& value) {
    value.clear();
    const std::string path = registryFilePath();
    if (path.empty() || !name || !*name) {
        return false;
    }
    const size_t nameLength = std::strlen(name);
    std::vector<std::string> lines;
    if (!readLines(path, lines)) {
        return false;
    }
    bool found = false;
    for (const std::string& line : lines) {
        if (nameMatches(line, name, nameLength)) {
            value = line.substr(nameLength + 1);
            found = true;
        }
    }
    return found;
}

bool writeRegistryValue(const char* name, const char* value) {
    const std::string path = registryFilePath();
    if (path.empty() || !name || !*name || std::strchr(name, '=') || std::strchr(name, '\n')) {
        return false;
    }
    // A value runs to the end of its line: a line break inside would forge another entry.
    std::string cleaned(value ? value : "");
    cleaned = cleaned.substr(0, kRegistryValueSize - 1);
    for (char& c : cleaned) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    // A file that is there but does not read is left alone: rewriting it would lose its lines.
    std::vector<std::string> lines;
    if (!readLines(path, lines)) {
        return false;
    }
    const size_t nameLength = std::strlen(name);
    std::string text;
    for (const std::string& line : lines) {
        if (!nameMatches(line, name, nameLength)) {
            text += line;
            text += '\n';
        }
    }
    text += name;
    text += '=';
    text += cleaned;
    text += '\n';

    if (!makeFolders(folderOfFile(path))) {
        return false;
    }
    FileReplacement file(path);
    file.write(text.data(), text.size());
    return file.commit();
}

}  // namespace vnx
