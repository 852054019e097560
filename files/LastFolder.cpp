#include "files/LastFolder.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/FileReplacement.h"
#include "platform/InputFile.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

std::string configFilePath(const std::string& installFolder) {
    constexpr const char* kName = "vnxdefault.cfg";
    if (!isWritableFolder(installFolder)) {
        const std::string settings = settingsFolder();
        if (!settings.empty()) {
            return joinPath(settings, kName);
        }
    }
    return joinPath(installFolder, kName);
}

bool readLastFolder(const std::string& configFile, std::string& folder) {
    const InputFile in(configFile.c_str(), kSmallFileLimit);
    if (!in.isOpen()) {
        return false;
    }
    std::array<char, kConfigBlockSize> block{};
    const size_t read = std::fread(block.data(), 1, block.size(), in.stream());
    // Text up to the first NUL; a block without one is cut to leave room for it.
    size_t length = strnlen(block.data(), read);
    if (length > kConfigBlockSize - 1) {
        length = kConfigBlockSize - 1;
    }
    folder.assign(block.data(), length);
    return true;
}

bool writeLastFolder(const std::string& configFile, const std::string& folder) {
    std::array<char, kConfigBlockSize> block{};
    copyText(block.data(), block.size(), folder);
    if (folderOf(configFile) == settingsFolder()) {
        makeSettingsFolder();  // the first file a system-wide installation keeps there
    }
    FileReplacement file(configFile);
    file.write(block.data(), block.size());
    return file.commit();
}

std::string filePathFor(const char* path, const std::string& installFolder, FileUse use, FileError& error) {
    error = {};
    std::string given = path ? std::string(path, strnlen(path, kPathSize - 1)) : std::string();
    if (given.empty()) {
        error = {FileProblem::noPath, 0};
        return {};
    }
    const std::string configFile = configFilePath(installFolder);
    if (isFullPath(given.c_str())) {
        // Not being able to remember the folder does not stop the operation.
        writeLastFolder(configFile, folderOf(given));
        return given;
    }
    std::string folder;
    if (!readLastFolder(configFile, folder)) {
        writeLastFolder(configFile, installFolder);
        if (use == FileUse::load) {
            error = {FileProblem::noFolder, 0};
            return {};
        }
        folder = installFolder;
    }
    std::string file = joinPath(folder, given);
    // The saves hand the path back in the caller's buffer: one that does not fit would name
    // another file.
    if (file.size() > kPathSize - 1) {
        error = {FileProblem::pathTooLong, 0};
        return {};
    }
    return file;
}

}  // namespace vnx
