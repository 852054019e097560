// The standalone program as a user runs it: its options, the missing server, playing through a
// private JACK server (jackd's dummy back end) with JACK's own example clients as keyboard and
// recorder, and its state across runs. Each test gets a settings folder of its own.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "instrument/Instrument.h"
#include "platform/Paths.h"
#include "standalone/Options.h"
#include "tests/standalone/ProgramRun.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/PrivateJackServer.h"

namespace vnx::test {
namespace {

const std::string kProgram = VARNOXEL_STANDALONE;

TEST(StandaloneOptions, ReadsTheCommandLineAndRefusesWhatItCannotUse) {
    struct Case {
        std::vector<const char*> args;
        bool accepted = false;
        int program = 0;
        std::string bank, jackName;
        bool noGui = false, connect = false;
    };
    const Case cases[] = {
        {{}, true, 0, "", "Varnoxel", false, false},
        {{"--no-gui", "--connect", "--program", "256", "--bank", "a b.vxb", "--jack-name", "synth 2"},
         true,
         256,
         "a b.vxb",
         "synth 2",
         true,
         true},
        {{"--program", "1"}, true, 1, "", "Varnoxel", false, false},
        {{"--program", "0"}, false, 0, "", "", false, false},
        {{"--program", "257"}, false, 0, "", "", false, false},
        {{"--program", "3x"}, false, 0, "", "", false, false},
        {{"--program"}, false, 0, "", "", false, false},
        {{"--bank"}, false, 0, "", "", false, false},
        {{"--jack-name", ""}, false, 0, "", "", false, false},
        {{"--frobnicate"}, false, 0, "", "", false, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"varnoxel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Options options;
        std::string problem;
        const bool accepted = parseOptions(static_cast<int>(argv.size()), argv.data(), options, problem);
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
        ASSERT_EQ(accepted, c.accepted) << problem;
        if (!accepted) {
            EXPECT_FALSE(problem.empty());
            continue;
        }
        EXPECT_EQ(options.program, c.program);
        EXPECT_EQ(options.bank, c.bank);
        EXPECT_EQ(options.jackName, c.jackName);
        EXPECT_EQ(options.noGui, c.noGui);
        EXPECT_EQ(options.connect, c.connect);
    }
}

class StandaloneProgram : public ::testing::Test {
protected:
    StandaloneProgram() { install.useFrom(config); }

    TempDir config{"config"};
    BuildInstallation install;
    TempDir scratch{"standalone"};
};

TEST_F(StandaloneProgram, AnswersHelpVersionAndBadOptionsWithoutAServer) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool onStdout;
        std::string text;
    };
    const Case cases[] = {
        {{"--version"}, 0, true, "varnoxel 1.0\n"},
        {{"--help"}, 0, true, "--jack-name NAME"},
        {{"--program", "0"}, 2, false, "varnoxel: --program takes a number from 1 to 256, not '0'\n"},
        {{"--frobnicate"}, 2, false, "varnoxel: unknown option '--frobnicate'\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{kProgram};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramRun run(args, scratch.file("run"));
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.finish(), c.status) << c.args[0];
        EXPECT_NE(readText(c.onStdout ? run.out : run.err).find(c.text), std::string::npos) << c.args[0];
    }
}

TEST_F(StandaloneProgram, WithoutAServerSaysSoInOneLineAndExitsWithinASecond) {
    setenv("JACK_DEFAULT_SERVER", ("varnoxel-no-such-server-" + std::to_string(getpid())).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    ProgramRun run({kProgram, "--no-gui"}, scratch.file("run"));
    const int status = run.finish(0, 10.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsetenv("JACK_DEFAULT_SERVER");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readText(run.err), "varnoxel: no JACK server running: start one, e.g. with qjackctl\n");
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(std::filesystem::exists(config.file("QRT/VarnoxelStandalone.state")));
}

// The program and its tools on a private JACK server.
class StandaloneJack : public StandaloneProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.problem;
        for (const char* tool : {"jack_lsp", "jack_midiseq", "jack_rec", "jack_connect"}) {
            ASSERT_FALSE(findInPath(tool).empty()) << tool << " is not installed (Debian package jackd2)";
        }
    }

    // The program headless as client `name`, once it plays.
    std::unique_ptr<ProgramRun> start(const std::string& name, std::vector<std::string> more = {}) {
        std::vector<std::string> args{kProgram, "--no-gui", "--jack-name", name};
        args.insert(args.end(), more.begin(), more.end());
        auto run = std::make_unique<ProgramRun>(args, scratch.file(name));
        EXPECT_TRUE(run->waitForOutput("playing as JACK client '" + name + "'")) << readText(run->err);
        return run;
    }

    // A tool's standard output once it ended.
    std::string tool(std::vector<std::string> args) {
        args[0] = findInPath(args[0].c_str());
        ProgramRun run(args, scratch.file("tool"));
        EXPECT_EQ(run.finish(), 0) << args[0] << ": " << readText(run.err);
        return readText(run.out);
    }

    std::string statePath() const { return config.file("QRT/VarnoxelStandalone.state"); }

    PrivateJackServer server{scratch.file("jackd.log")};
};

// Frames of both channels of a sound file, as floats.
Stereo readSound(const std::string& path, int& rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Stereo sound;
    if (!file || info.channels != 2) {
        if (file)
            sf_close(file);
        return sound;
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < read; ++i) {
        sound.left.push_back(frames[static_cast<size_t>(2 * i)]);
        sound.right.push_back(frames[static_cast<size_t>(2 * i + 1)]);
    }
    rate = info.samplerate;
    return sound;
}

// The first frame where sound begins after at least `quiet` frames of silence; -1 when none.
long onsetAfterSilence(const std::vector<float>& signal, size_t quiet) {
    size_t silent = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        if (std::fabs(signal[i]) < 1e-6f) {
            ++silent;
        } else if (silent >= quiet) {
            return static_cast<long>(i);
        } else {
            silent = 0;
        }
    }
    return -1;
}

std::vector<float> slice(const std::vector<float>& signal, size_t from, size_t count) {
    return {signal.begin() + static_cast<long>(from), signal.begin() + static_cast<long>(from + count)};
}

// The frequency of a steady tone from the median length of its cycles (between rising zero
// crossings): a period that a loaded server dropped from the recording shortens one cycle and
// leaves the median alone, where a count of crossings over the whole span would shift.
double medianCycleFrequency(const std::vector<float>& signal, double sampleRate) {
    const std::vector<double> crossings = risingZeroCrossings(signal);
    if (crossings.size() < 3) {
        return 0.0;
    }
    std::vector<double> periods;
    for (size_t i = 1; i < crossings.size(); ++i) {
        periods.push_back(crossings[i] - crossings[i - 1]);
    }
    std::nth_element(periods.begin(), periods.begin() + static_cast<long>(periods.size() / 2), periods.end());
    return sampleRate / periods[periods.size() / 2];
}

TEST_F(StandaloneJack, PlaysNotesFromJackAtTheirPitchAndAtTheLevelOfThePlugin) {
    constexpr int kRate = PrivateJackServer::kRate;
    // The plain sine voice as program 1 of a bank, saved by the instrument itself, and the
    // same voice through the VST 2 plug-in playing what jack_midiseq sends below: key 57
    // (440 Hz) at velocity 64 for one second of every two. The smoothed key-zone value, which
    // the proc stage scales by, glides up from 0 while an instance's first second passes
    // (engine/KeyZone.h), so a note there is softer: notes after it are compared.
    std::string bankPath = scratch.file("sine.vxb");
    Stereo reference;
    {
        SynthPlugin plugin(&FakeHost::callback);
        PluginRunner runner(plugin);
        runner.setRate(kRate);
        plugin.setProgram(0);
        setSinePatch(runner);
        char path[kPathSize];
        std::strcpy(path, bankPath.c_str());
        ASSERT_TRUE(plugin.instrument().saveBank(path)) << plugin.instrument().lastFileError();
        runner.noteOn(57, 64);
        runner.render(kRate);
        runner.noteOff(57);
        runner.render(kRate);
        runner.noteOn(57, 64);
        reference = runner.render(kRate);
    }

    auto synth = start("vnx-play", {"--bank", bankPath, "--program", "1", "--connect"});
    // Its ports, the outputs connected to the dummy back end's playback ports (it has no MIDI).
    const std::string ports = tool({"jack_lsp", "-c"});
    for (const char* port : {"vnx-play:midi_in\n", "vnx-play:out_left\n   system:playback_1\n",
                             "vnx-play:out_right\n   system:playback_2\n"}) {
        EXPECT_NE(ports.find(port), std::string::npos) << port << " missing from\n" << ports;
    }
    ProgramRun keyboard({findInPath("jack_midiseq"), "vnx-keys", "96000", "0", "57", "48000"}, scratch.file("keys"));
    for (int i = 0; i < 500 && tool({"jack_lsp"}).find("vnx-keys:out") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    tool({"jack_connect", "vnx-keys:out", "vnx-play:midi_in"});
    const std::string recording = scratch.file("played.wav");
    tool({"jack_rec", "-f", recording, "-d", "5", "-b", "32", "vnx-play:out_left", "vnx-play:out_right"});
    keyboard.finish(SIGTERM);
    EXPECT_EQ(synth->finish(SIGTERM), 0) << readText(synth->err);

    int rate = 0;
    const Stereo played = readSound(recording, rate);
    ASSERT_EQ(rate, kRate);
    ASSERT_GE(played.left.size(), static_cast<size_t>(4 * kRate)) << "jack_rec recorded too little";
    // The recording's last note that begins after silence and lasts to the end of the window,
    // at least the second one played (the recording holds two loops), against the reference's
    // second note, over 0.1 to 0.9 s after their beginnings.
    const auto lastOnset = [&](const std::vector<float>& signal) {
        long found = -1;
        for (long from = 0;;) {
            const long onset = onsetAfterSilence({signal.begin() + from, signal.end()}, kRate / 4);
            if (onset < 0 || from + onset + kRate > static_cast<long>(signal.size()))
                return found;
            found = from + onset;
            from = found + kRate / 2;
        }
    };
    const long onset = lastOnset(played.left);
    ASSERT_GE(onset, 0) << "no whole note after silence in the recording";
    const long referenceOnset = onsetAfterSilence(reference.left, 0);
    ASSERT_GE(referenceOnset, 0);
    for (int channel = 0; channel < 2; ++channel) {
        const auto& mine = channel == 0 ? played.left : played.right;
        const auto& theirs = channel == 0 ? reference.left : reference.right;
        const auto note = slice(mine, static_cast<size_t>(onset) + kRate / 10, kRate * 8 / 10);
        const auto expected = slice(theirs, static_cast<size_t>(referenceOnset) + kRate / 10, kRate * 8 / 10);
        EXPECT_NEAR(medianCycleFrequency(note, kRate), 440.0, 0.05) << "channel " << channel;
        const double difference = 20.0 * std::log10(rms(note) / rms(expected));
        EXPECT_LT(std::fabs(difference), 0.5) << "channel " << channel << ": " << difference << " dB";
    }
}

// The instrument's whole state, as the program left it in its state file.
std::unique_ptr<Instrument> stateIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto instrument = std::make_unique<Instrument>();
    if (!instrument->restoreSessionState(bytes.data(), bytes.size(), false))
        return nullptr;
    return instrument;
}

TEST_F(StandaloneJack, KeepsItsStateFromOneRunToTheNext) {
    // A bank with a renamed program 3 and one of its values changed; started with it and that
    // program, ended by SIGTERM; started without them and ended by SIGINT.
    std::string bankPath = scratch.file("changed.vxb");
    float changed = 0.0f;
    {
        Instrument instrument;
        instrument.setProgram(2);
        changed = instrument.parameter(46) > 0.5f ? 0.125f : 0.875f;
        instrument.setParameter(46, changed);
        instrument.renameCurrentProgram("Kept Across Runs");
        char path[kPathSize];
        std::strcpy(path, bankPath.c_str());
        ASSERT_TRUE(instrument.saveBank(path));
    }
    auto first = start("vnx-state", {"--bank", bankPath, "--program", "3"});
    EXPECT_EQ(first->finish(SIGTERM), 0) << readText(first->err);
    auto second = start("vnx-state");
    EXPECT_EQ(second->finish(SIGINT), 0) << readText(second->err);
    EXPECT_EQ(readText(second->err), "");

    const auto saved = stateIn(statePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentProgram(), 2);
    EXPECT_STREQ(saved->programName(2), "Kept Across Runs");
    EXPECT_EQ(saved->parameter(46), changed);
}

TEST_F(StandaloneJack, EndsWithTheReasonWhenTheBankToLoadCannotBeRead) {
    std::ofstream(scratch.file("not-a-bank.vxb")) << "no bank here\n";
    const struct {
        std::string file, message;
    } cases[] = {
        {scratch.file("missing.vxb"), "varnoxel: Cannot open missing.vxb: No such file or directory\n"},
        {scratch.file("not-a-bank.vxb"), "varnoxel: not-a-bank.vxb is not a Varnoxel bank\n"},
    };
    for (const auto& c : cases) {
        ProgramRun run({kProgram, "--no-gui", "--jack-name", "vnx-bank", "--bank", c.file}, scratch.file("bank"));
        EXPECT_EQ(run.finish(), 1);
        EXPECT_EQ(readText(run.err), c.message);
        EXPECT_FALSE(std::filesystem::exists(statePath())) << "a run that never played saved a state";
    }
}

TEST_F(StandaloneJack, RefusesADamagedStateWithAMessageAndPlaysTheFactoryBank) {
    const Instrument factory;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string(300, 'x')}, {"a cut state", std::string()},  // filled below: a whole state's first half
    };
    {
        auto run = start("vnx-damaged");
        ASSERT_EQ(run->finish(SIGTERM), 0);
    }
    std::string whole = readText(statePath());
    ASSERT_EQ(whole.size(), 75880u);
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty())
            c.bytes = whole.substr(0, whole.size() / 2);
        std::ofstream(statePath(), std::ios::binary | std::ios::trunc) << c.bytes;
        auto run = start("vnx-damaged");
        EXPECT_EQ(run->finish(SIGTERM), 0);
        EXPECT_EQ(readText(run->err), "varnoxel: VarnoxelStandalone.state is not a Varnoxel saved state; kept as " +
                                          statePath() + ".damaged; starting with the factory bank\n");
        // Nothing lost: the refused bytes are kept aside, and the new state holds the factory bank.
        EXPECT_EQ(readText(statePath() + ".damaged"), c.bytes);
        const auto saved = stateIn(statePath());
        ASSERT_TRUE(saved);
        for (int k = 0; k < Instrument::kPrograms; ++k) {
            ASSERT_STREQ(saved->programName(k), factory.programName(k)) << k;
        }
    }
}

}  // namespace
}  // namespace vnx::test
