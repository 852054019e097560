#include "platform/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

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

// Lines without their end (CR LF or LF).
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

bool nameMatches(const std::string& line, const char* name, size_t nameLength) {
    return line.size() > nameLength && line.compare(0, nameLength, name) == 0 && line[nameLength] == '=';
}

}  // namespace

std::string registryFilePath() {
    const std::string home = configHome();
    return home.empty() ? std::string() : home + "/QRT/Varnoxel.ini";
}

bool readRegistryValue(const char* name, char* buffer, size_t size) {
    if (!buffer || size == 0) {
        return false;
    }
    buffer[0] = 0;
    const std::string path = registryFilePath();
    if (path.empty() || !name || !*name) {
        return false;
    }
    const size_t nameLength = std::strlen(name);
    bool found = false;
    std::string value;
    for (const std::string& line : readLines(path)) {
        if (nameMatches(line, name, nameLength)) {
            value = line.substr(nameLength + 1);
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    const size_t limit = std::min(size, kRegistryValueSize) - 1;
    const size_t length = std::min(value.size(), limit);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = 0;
    return true;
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
    const size_t nameLength = std::strlen(name);
    std::ostringstream text;
    for (const std::string& line : readLines(path)) {
        if (!nameMatches(line, name, nameLength)) {
            text << line << '\n';
        }
    }
    text << name << '=' << cleaned << '\n';

    const std::string folder = folderOfFile(path);
    if (!makeFolders(folder)) {
        return false;
    }
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        return false;
    }
    const std::string data = text.str();
    const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace vnx
