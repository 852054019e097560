#include "editor/FileSelector.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Paths.h"

extern char** environ;

namespace vnx {

namespace {

constexpr size_t kOutputLimit = 64 * 1024;

// Where the dialog starts: the folder (with a trailing separator, so that it is taken as a
// folder), with the proposed name in it for a save.
std::string startPath(const FileRequest& r) {
    std::string start = r.folder;
    if (!start.empty() && start.back() != '/') {
        start += '/';
    }
    if (!r.open && !r.proposedName.empty()) {
        start += r.proposedName;
    }
    return start;
}

}  // namespace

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

std::vector<std::string> DesktopFileDialog::arguments(const std::string& program, const FileRequest& r) {
    const bool zenity = program.size() >= 6 && program.compare(program.size() - 6, 6, "zenity") == 0;
    const std::string title = r.title();
    const std::string start = startPath(r);
    const std::string parent = r.parent ? std::to_string(r.parent) : "";
    std::vector<std::string> arguments{program};
    if (zenity) {
        arguments.insert(arguments.end(), {"--file-selection", "--title=" + title, "--modal"});
        if (!parent.empty()) {
            arguments.push_back("--attach=" + parent);
        }
        if (!start.empty()) {
            arguments.push_back("--filename=" + start);
        }
        if (!r.open) {
            arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
        }
        arguments.push_back(r.patch ? "--file-filter=Varnoxel patches (*.vxp *.vxb) | *.vxp *.vxb"
                                    : "--file-filter=Varnoxel banks (*.vxb) | *.vxb");
        arguments.emplace_back("--file-filter=All files | *");
        return arguments;
    }
    arguments.insert(arguments.end(), {"--title", title});
    if (!parent.empty()) {
        arguments.insert(arguments.end(), {"--attach", parent});
    }
    arguments.push_back(r.open ? "--getopenfilename" : "--getsavefilename");
    arguments.push_back(start.empty() ? "." : start);
    arguments.push_back(r.patch ? "Varnoxel patches (*.vxp *.vxb)" : "Varnoxel banks (*.vxb)");
    return arguments;
}

bool DesktopFileDialog::launch() {
    std::string program = findProgram("zenity");
    if (program.empty()) {
        program = findProgram("kdialog");
    }
    if (program.empty()) {
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Its warnings are no business of the host's log.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::vector<std::string> args = arguments(program, request_);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The dialog starts with no signal blocked and SIGINT and SIGTERM at their defaults, whatever
    // the calling thread blocks (the standalone program blocks both to take them with
    // sigtimedwait): cancel() ends it with SIGTERM.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int started = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (started != 0) {
        close(fds[0]);
        return false;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    child_ = child;
    output_ = fds[0];
    return true;
}

bool DesktopFileDialog::poll() {
    if (child_ <= 0) {
        return true;
    }
    char chunk[512];
    bool closed = false;
    for (;;) {
        const ssize_t got = read(output_, chunk, sizeof chunk);
        if (got > 0) {
            if (printed_.size() < kOutputLimit) {
                printed_.append(chunk, static_cast<size_t>(got));
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        closed = got == 0;
        break;
    }
    int status = 0;
    const pid_t reaped = waitpid(child_, &status, WNOHANG);
    if (reaped == 0) {
        return false;  // still open
    }
    bool succeeded = true;
    if (reaped < 0 && errno == ECHILD) {
        // A host that ignores SIGCHLD reaped it: the end of its output decides.
        if (!closed) {
            return false;
        }
    } else if (reaped < 0) {
        return false;  // EINTR: the next idle asks again
    } else {
        // It has ended: what it wrote before is all in the pipe.
        for (ssize_t got; (got = read(output_, chunk, sizeof chunk)) > 0;) {
            if (printed_.size() < kOutputLimit) {
                printed_.append(chunk, static_cast<size_t>(got));
            }
        }
        succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(output_);
    output_ = -1;
    child_ = -1;
    finish(succeeded);
    return true;
}

void DesktopFileDialog::end() {
    if (child_ <= 0) {
        return;
    }
    kill(child_, SIGTERM);
    // A dialog ends at once on SIGTERM; one that does not is killed after a second.
    for (int i = 0; i < 100; ++i) {
        const pid_t reaped = waitpid(child_, nullptr, WNOHANG);
        if (reaped != 0 && !(reaped < 0 && errno == EINTR)) {
            break;
        }
        if (i == 99) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(output_);
    output_ = -1;
    child_ = -1;
}

}  // namespace vnx
