#include "editor/FileSelector.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

extern char** environ;

namespace vnx {

namespace {

using SelectorFunction = void (*)();

// The executable named program in the search path, or empty.
std::string findProgram(const char* program) {
    const char* searchPath = std::getenv("PATH");
    if (!searchPath || !*searchPath) {
        return {};
    }
    const std::string dirs = searchPath;
    size_t start = 0;
    for (;;) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            std::string candidate = joinPath(dir, program);
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (end == std::string::npos) {
            return {};
        }
        start = end + 1;
    }
}

// Runs argv[0] (a full path) with the arguments, standard input from /dev/null, and collects
// its standard output. True when it ran and exited with status 0.
bool runForOutput(const std::vector<std::string>& arguments, std::string& output) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (started != 0) {
        close(fds[0]);
        return false;
    }
    char chunk[512];
    for (;;) {
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got > 0) {
            if (output.size() < 64 * 1024) {
                output.append(chunk, static_cast<size_t>(got));
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno == ECHILD) {
            return true;  // a host that ignores SIGCHLD reaped it: the output decides
        }
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The desktop's dialog; an empty string for a cancel, a failure or no dialog program.
std::string askDesktop(bool open, bool patch) {
    const char* title = open ? (patch ? "Load Patch" : "Load Bank") : (patch ? "Save Patch" : "Save Bank");
    std::vector<std::string> arguments;
    if (std::string zenity = findProgram("zenity"); !zenity.empty()) {
        arguments = {zenity, "--file-selection", std::string("--title=") + title};
        if (!open) {
            arguments.emplace_back("--save");
            arguments.emplace_back("--confirm-overwrite");
        }
        arguments.emplace_back("--file-filter=Varnoxel files (*.vxb) | *.vxb");
        arguments.emplace_back("--file-filter=All files | *");
    } else if (std::string kdialog = findProgram("kdialog"); !kdialog.empty()) {
        arguments = {kdialog, "--title", title, open ? "--getopenfilename" : "--getsavefilename", ".",
                     "Varnoxel files (*.vxb)"};
    } else {
        return {};
    }
    std::string output;
    if (!runForOutput(arguments, output)) {
        return {};
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    // One path only: several lines, or one too long for the buffer, are no choice.
    if (output.find('\n') != std::string::npos || output.size() >= kSelectedPathSize) {
        return {};
    }
    return output;
}

}  // namespace

const char* selectorExportName(bool open, bool patch) {
    if (open) {
        return patch ? "qrtOpenPatchSelector" : "qrtOpenBankSelector";
    }
    return patch ? "qrtSavePatchSelector" : "qrtSaveBankSelector";
}

bool selectFile(bool open, bool patch, char* path) {
    char folder[kSelectedPathSize] = {};
    if (!readInstallPath(folder)) {
        folder[0] = '\0';
    }
    const std::string library = joinPath(folder, "fs.so");

    if (void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        auto selector = reinterpret_cast<SelectorFunction>(dlsym(handle, selectorExportName(open, patch)));
        if (!selector) {
            dlclose(handle);
            return false;
        }
        selector();  // the library stays loaded after a call
        if (!readRegistryValue("LatestPath", path, kSelectedPathSize)) {
            path[0] = '\0';
        }
        return path[0] != '\0';
    }

    copyText(path, kSelectedPathSize, askDesktop(open, patch));
    return path[0] != '\0';
}

}  // namespace vnx
