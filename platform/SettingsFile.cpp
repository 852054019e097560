// The settings store of POSIX systems: the text file of Registry.h, one "Name=Value" a line.
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/FileReplacement.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SettingsStore.h"

namespace vnx {

namespace {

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

std::string registryFilePath() {
    const std::string folder = settingsFolder();
    return folder.empty() ? std::string() : joinPath(folder, "Varnoxel.ini");
}

namespace store {

bool load(const char* name, std::string& value) {
    const std::string path = registryFilePath();
    std::vector<std::string> lines;
    if (path.empty() || !readLines(path, lines)) {
        return false;
    }
    const size_t nameLength = std::strlen(name);
    bool found = false;
    for (const std::string& line : lines) {
        if (nameMatches(line, name, nameLength)) {
            value = line.substr(nameLength + 1);
            found = true;
        }
    }
    return found;
}

bool save(const char* name, const std::string& value) {
    const std::string path = registryFilePath();
    if (path.empty()) {
        return false;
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
    // A value runs to the end of its line: a line break inside would forge another entry.
    for (char c : value) {
        text += c == '\n' || c == '\r' ? ' ' : c;
    }
    text += '\n';

    if (!makeSettingsFolder()) {
        return false;
    }
    FileReplacement file(path);
    file.write(text.data(), text.size());
    return file.commit();
}

}  // namespace store

}  // namespace vnx
