// A third-party host plays the bundle: jalv runs the plug-in as a JACK client on a JACK server
// of the test's own (the dummy back end, no sound card), jack_midiseq plays it a note on a loop
// and jack_rec records it. The recording has the note's pitch and a level a musician would hear.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lv2/Lv2Identity.h"
#include "tests/lv2/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 48000;

int run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        text += buffer;
    }
    if (pipe) {
        ::pclose(pipe);
    }
    return text;
}

// Waits up to 20 s for a JACK port to appear on the server; false if it does not.
bool waitForPort(const std::string& server, const std::string& port) {
    for (int tries = 0; tries < 200; ++tries) {
        if (output("jack_lsp -s " + server + " 2>/dev/null").find(port + "\n") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The frequency of the strongest periodicity in samples, in Hz: the first autocorrelation peak
// that reaches 80 % of the highest one, refined between its neighbours.
double pitchOf(const std::vector<double>& x) {
    const size_t lowest = kRate / 2000;
    const size_t highest = kRate / 30;
    std::vector<double> correlation(highest + 2, 0.0);
    for (size_t lag = lowest - 1; lag <= highest + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i + lag < x.size(); ++i) {
            sum += x[i] * x[i + lag];
        }
        correlation[lag] = sum / static_cast<double>(x.size() - lag);
    }
    const double top = *std::max_element(correlation.begin() + static_cast<long>(lowest), correlation.end() - 1);
    for (size_t lag = lowest; lag <= highest; ++lag) {
        const double before = correlation[lag - 1];
        const double at = correlation[lag];
        const double after = correlation[lag + 1];
        if (at >= 0.8 * top && at > before && at >= after) {
            const double shift = 0.5 * (before - after) / (before - 2.0 * at + after);
            return kRate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

TEST(Lv2Jalv, PlaysANoteFromJackMidiAtItsPitch) {
    TempDir scratch("jalv");
    // Only this build's bundle on the LV2 path; no settings.
    fs::create_directories(scratch.file("lv2"));
    fs::create_symlink(fs::path(VARNOXEL_BINARY_DIR) / "Varnoxel.lv2", scratch.file("lv2/Varnoxel.lv2"));
    const std::string server = "varnoxel-lv2-test-" + std::to_string(::getpid());
    const std::string client = "vnx" + std::to_string(::getpid());
    const std::vector<std::string> environment = {"JACK_DEFAULT_SERVER=" + server, "LV2_PATH=" + scratch.file("lv2"),
                                                  "XDG_CONFIG_HOME=" + scratch.path(), "JACK_NO_AUDIO_RESERVATION=1"};

    ChildProcess jackd(
        {"jackd", "-n", server, "--no-realtime", "-d", "dummy", "-r", std::to_string(kRate), "-p", "256"}, environment,
        scratch.file("jackd.log"));
    ASSERT_TRUE(jackd.started());
    ASSERT_EQ(run("jack_wait -w -t 20 -s " + server), 0) << "the JACK server did not start";

    // One sine oscillator at its own pitch, straight through: the note's pitch is the sound's.
    std::vector<std::string> jalv = {"jalv", "-x", "-n", client};
    for (const char* setting : {"osc1_shape=0", "osc1_coarse=0", "osc1_fine=0.5", "osc1_vol=1", "osc2_vol=0",
                                "osc3_vol=0", "proc_amount=0", "total_num_of_osc=0", "flang_mix=0", "chor_mix=0",
                                "ldel_mix=0", "rdel_mix=0", "filt_cutoff=1", "filt_resonance=0", "pitch_mod_depth=0"}) {
        jalv.insert(jalv.end(), {"-c", setting});
    }
    jalv.push_back(lv2::kPluginUri);
    ChildProcess host(jalv, environment, scratch.file("jalv.log"));
    ASSERT_TRUE(waitForPort(server, client + ":out_right")) << "jalv did not show the plug-in's ports";

    // Key 57 (A3, 220 Hz) for 1.5 s of every 2 s.
    ChildProcess sequencer({"jack_midiseq", "seq", "96000", "0", "57", "72000"}, environment, scratch.file("seq.log"));
    ASSERT_TRUE(waitForPort(server, "seq:out"));
    const std::string env = "JACK_DEFAULT_SERVER=" + server + " ";
    ASSERT_EQ(run(env + "jack_connect seq:out " + client + ":control"), 0);
    const std::string recording = scratch.file("take.wav");
    ASSERT_EQ(run(env + "jack_rec -f " + recording + " -d 3 -b 32 " + client + ":out_left " + client + ":out_right"),
              0);
    sequencer.stop();
    host.stop();
    jackd.stop();

    SF_INFO info{};
    SNDFILE* file = sf_open(recording.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    ASSERT_EQ(info.channels, 2);
    ASSERT_GE(info.frames, kRate * 2);

    // The loudest fifth of a second of the left channel.
    std::vector<double> left(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = frames[2 * i];
    }
    const size_t window = kRate / 5;
    size_t loudest = 0;
    double loudestEnergy = -1.0;
    for (size_t start = 0; start + window <= left.size(); start += window / 4) {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i) {
            energy += left[i] * left[i];
        }
        if (energy > loudestEnergy) {
            loudestEnergy = energy;
            loudest = start;
        }
    }
    const std::vector<double> note(left.begin() + static_cast<long>(loudest),
                                   left.begin() + static_cast<long>(loudest + window));
    const double rmsDb = 10.0 * std::log10(loudestEnergy / static_cast<double>(window));
    double peak = 0.0;
    for (float sample : frames) {
        peak = std::max(peak, static_cast<double>(std::abs(sample)));
    }
    EXPECT_GT(rmsDb, -40.0);
    EXPECT_LT(peak, 1.0);
    EXPECT_NEAR(pitchOf(note), 220.0, 220.0 * 0.01);
}

}  // namespace
}  // namespace vnx::test
