// varnoxel: the synthesizer as a standalone JACK program, with its panel in a window of its own
// or headless (--no-gui). `varnoxel --help` lists the options.
//
// Threads: everything here runs on the main thread (the GUI thread); JACK runs the audio on
// threads of its own (standalone/JackDoor.h). SIGINT and SIGTERM are blocked in every thread and
// taken here with sigtimedwait between the panel's idle calls, so quitting by a signal runs the
// same code as closing the window: the state is saved and the client closed.
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "standalone/EditorWindow.h"
#include "standalone/JackDoor.h"
#include "standalone/Options.h"
#include "standalone/StateFile.h"

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "varnoxel: %s\n", line.c_str());
}

// Waits up to milliseconds for SIGINT or SIGTERM; true when one came.
bool quitSignalWithin(const sigset_t& signals, long milliseconds) {
    const timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    return sigtimedwait(&signals, nullptr, &timeout) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before JACK starts any thread: its threads inherit the mask and never take the signals.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);

    vnx::Options options;
    std::string problem;
    if (!vnx::parseOptions(argc, argv, options, problem)) {
        say(problem);
        std::fprintf(stderr, "Try 'varnoxel --help'.\n");
        return 2;
    }
    if (options.help) {
        std::fputs(vnx::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("varnoxel %s\n", VARNOXEL_VERSION);
        return 0;
    }

    auto door = std::make_unique<vnx::JackDoor>();
    switch (door->open(options.jackName, problem)) {
        case vnx::JackDoor::Opened::yes:
            break;
        case vnx::JackDoor::Opened::noServer:
            say("no JACK server running: start one, e.g. with qjackctl");
            return 1;
        case vnx::JackDoor::Opened::failed:
            say(problem);
            return 1;
    }
    // A missing or damaged data file the instrument has told on stderr itself; it plays on.
    vnx::Instrument& instrument = door->instrument();

    const std::string statePath = vnx::stateFilePath();
    if (vnx::restoreState(instrument, statePath, problem) == vnx::StateRestore::refused) {
        say(problem + "; starting with the factory bank");
    }
    if (!options.bank.empty() && !instrument.loadBank(options.bank.c_str())) {
        say(instrument.lastFileError());
        return 1;
    }
    if (options.program > 0) {
        instrument.setProgram(options.program - 1);
    }

    std::unique_ptr<vnx::EditorWindow> window;
    if (!options.noGui) {
        window = std::make_unique<vnx::EditorWindow>(instrument);
        if (!window->open(problem)) {
            say(problem);
            return 1;
        }
    }
    if (!door->activate()) {
        say("the JACK server did not start the client");
        return 1;
    }
    if (options.connect && door->connectToSystem() == 0) {
        say("found no system ports to connect to");
    }
    std::printf("varnoxel: playing as JACK client '%s'\n", door->clientName().c_str());
    std::fflush(stdout);

    // About 60 redraws a second with a window; headless, only the signals and the server matter.
    const long wait = window ? 16 : 100;
    int status = 0;
    while (!quitSignalWithin(quitSignals, wait)) {
        if (window && window->idle()) {
            break;
        }
        if (door->serverGone()) {
            say("the JACK server stopped");
            status = 1;
            break;
        }
    }
    window.reset();
    if (!vnx::saveState(instrument, statePath, problem)) {
        say("the state was not saved: " + problem);
        status = 1;
    }
    return status;
}
