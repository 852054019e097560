#include "standalone/StateFile.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "files/FileErrorText.h"
#include "instrument/Instrument.h"
#include "platform/FileReplacement.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

namespace {

// A whole state is 75880 bytes; anything much larger is not one and is not read into memory.
constexpr std::uint64_t kStateFileLimit = 1024 * 1024;

std::string describe(const FileError& error, const std::string& path) {
    char text[256];
    describeFileError(error, path.c_str(), "saved state", text, sizeof text);
    return text;
}

// The refused file goes out of the way of the next save, replacing one set aside before.
std::string setAside(const std::string& path) {
    const std::string aside = path + ".damaged";
    return std::rename(path.c_str(), aside.c_str()) == 0 ? "; kept as " + aside : std::string();
}

}  // namespace

std::string stateFilePath() {
    const std::string folder = settingsFolder();
    return folder.empty() ? std::string() : joinPath(folder, "VarnoxelStandalone.state");
}

StateRestore restoreState(Instrument& instrument, const std::string& path, std::string& message) {
    if (path.empty()) {
        return StateRestore::missing;  // no settings folder: nothing was ever saved
    }
    InputFile in(path.c_str(), kStateFileLimit);
    if (!in.isOpen()) {
        if (in.error().problem == FileProblem::openFailed && in.error().code == ENOENT) {
            return StateRestore::missing;
        }
        const bool notAState = in.error().problem == FileProblem::tooLarge;
        message = describe(in.error(), path) + (notAState ? setAside(path) : std::string());
        return StateRestore::refused;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(in.size()));
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), in.stream());
    if (read != bytes.size() || std::ferror(in.stream())) {
        message = describe(FileError{FileProblem::readFailed, errno}, path);
        return StateRestore::refused;
    }
    if (!instrument.restoreSessionState(bytes.data(), bytes.size(), false)) {
        message = describe(FileError{FileProblem::badContent, 0}, path) + setAside(path);
        return StateRestore::refused;
    }
    return StateRestore::restored;
}

bool saveState(Instrument& instrument, const std::string& path, std::string& message) {
    if (path.empty()) {
        message = "no settings folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    if (!makeSettingsFolder()) {
        message = "cannot make the settings folder " + folderOf(path);
        return false;
    }
    const std::vector<unsigned char>& bytes = instrument.sessionState(false);
    if (bytes.empty()) {
        message = "no memory for the state";
        return false;
    }
    FileReplacement file(path);
    if (file.isOpen()) {
        file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (file.commit()) {
            return true;
        }
    }
    message = describe(file.error(), path);
    return false;
}

}  // namespace vnx
