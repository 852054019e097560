// A private JACK server for the tests that play through JACK: jackd with its dummy back end
// (48 kHz, 256-frame periods, no real-time scheduling) under a server name of its own, so that
// test programs running side by side never share one and a user's server is never touched.
// JACK_DEFAULT_SERVER names it while the object lives; the destructor stops it, on a failed
// test too.
#pragma once

#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/PrivateXServer.h"

namespace vnx::test {

class PrivateJackServer {
public:
    static constexpr int kRate = 48000;
    static constexpr int kPeriod = 256;

    // log: a file that takes jackd's output.
    explicit PrivateJackServer(const std::string& log) {
        const std::string jackd = findInPath("jackd");
        if (jackd.empty()) {
            problem = "jackd is not installed (Debian package jackd2)";
            return;
        }
        name = "varnoxel-jack-test-" + std::to_string(getpid());
        std::string args[] = {jackd, "-n",
                              name,  "--no-realtime",
                              "-d",  "dummy",
                              "-r",  std::to_string(kRate),
                              "-p",  std::to_string(kPeriod)};
        char* argv[std::size(args) + 1] = {};
        for (size_t i = 0; i < std::size(args); ++i)
            argv[i] = args[i].data();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int failed = posix_spawn(&pid_, jackd.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid_ = 0;
            problem = "jackd could not be started";
            return;
        }
        if (const char* old = std::getenv("JACK_DEFAULT_SERVER"))
            oldName_ = old, hadName_ = true;
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        // Up when a client can join it; jackd takes well under a second. libjack's complaints
        // about the server not being there yet are no news.
        jack_set_error_function(+[](const char*) {});
        jack_set_info_function(+[](const char*) {});
        for (int attempt = 0; attempt < 500; ++attempt) {
            jack_status_t status{};
            if (jack_client_t* probe = jack_client_open("varnoxel-probe", JackNoStartServer, &status)) {
                jack_client_close(probe);
                return;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                problem = "jackd ended at once (see " + log + ")";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        problem = "jackd did not answer within 10 s (see " + log + ")";
    }
    ~PrivateJackServer() {
        if (pid_ != 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 300 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (kill(pid_, 0) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (hadName_)
            setenv("JACK_DEFAULT_SERVER", oldName_.c_str(), 1);
        else
            unsetenv("JACK_DEFAULT_SERVER");
    }
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    bool running() const { return pid_ != 0 && problem.empty(); }

    std::string name;
    std::string problem;

private:
    pid_t pid_ = 0;
    std::string oldName_;
    bool hadName_ = false;
};

}  // namespace vnx::test
