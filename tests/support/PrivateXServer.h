// A private X server for the tests that open real windows: Xvfb on a display number it picks
// itself, so that test programs running side by side never share one. DISPLAY points at it while
// the object lives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

extern char** environ;

namespace vnx::test {

inline std::string findInPath(const char* program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

// Starts Xvfb (-displayfd) and points DISPLAY at it; problem says why when it could not.
class PrivateXServer {
public:
    // screen as Xvfb takes it, e.g. "1600x1024x24".
    explicit PrivateXServer(const std::string& screen = "1600x1024x24") {
        const std::string xvfb = findInPath("Xvfb");
        if (xvfb.empty()) {
            problem = "Xvfb is not installed (Debian package xvfb)";
            return;
        }
        if (const char* d = std::getenv("DISPLAY"))
            oldDisplay = d, hadDisplay = true;
        int fds[2];
        if (pipe(fds) != 0) {
            problem = "no pipe for Xvfb";
            return;
        }
        std::string args[] = {xvfb, "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset"};
        char* argv[std::size(args) + 1] = {};
        for (size_t i = 0; i < std::size(args); ++i)
            argv[i] = args[i].data();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        if (fds[1] != 3)
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t started = 0;
        const int failed = posix_spawn(&started, xvfb.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (failed) {
            close(fds[0]);
            problem = "Xvfb could not be started";
            return;
        }
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        while (poll(&readable, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) {
            kill(started, SIGKILL);
            waitpid(started, nullptr, 0);
            problem = "Xvfb did not report a display";
            return;
        }
        pid = started;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~PrivateXServer() {
        if (pid != 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (hadDisplay)
            setenv("DISPLAY", oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    bool running() const { return pid != 0; }

    std::string problem;

private:
    pid_t pid = 0;
    std::string oldDisplay;
    bool hadDisplay = false;
};

// Calls idle until done() holds or about two seconds passed: time for the events a test sent
// to the server to arrive and be taken.
inline bool idleUntil(const std::function<void()>& idle, const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        idle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace vnx::test
