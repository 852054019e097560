// Runs an outside program (the standalone program, JACK's example clients) as a child process
// with its output in files, and ends it: by a signal, by waiting for its exit, or (in the
// destructor, when a test failed half-way) by force.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vnx::test {

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramRun {
public:
    // Starts args[0] (a full path) with stdout and stderr into outputs + ".out" and ".err".
    ProgramRun(const std::vector<std::string>& args, const std::string& outputs)
        : out(outputs + ".out"), err(outputs + ".err") {
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& arg : copy)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramRun() {
        if (pid_ != 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ != 0; }

    // Waits until the program's standard output holds text; false when it ended or seconds
    // passed first.
    bool waitForOutput(const std::string& text, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (readText(out).find(text) != std::string::npos)
                return true;
            if (pid_ == 0 || waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                return readText(out).find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends signal (0: none) and waits up to seconds for the exit; the exit status, 128 +
    // the signal's number for a program a signal ended, or -1 when it had to be killed.
    int finish(int signal = 0, double seconds = 20.0) {
        if (pid_ != 0 && signal != 0)
            kill(pid_, signal);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ != 0) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = 0;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status_))
            return WEXITSTATUS(status_);
        return WIFSIGNALED(status_) ? 128 + WTERMSIG(status_) : -1;
    }

    const std::string out;
    const std::string err;

private:
    pid_t pid_ = 0;
    int status_ = 0;
};

}  // namespace vnx::test
