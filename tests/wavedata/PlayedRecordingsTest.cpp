// Every recording of the generated data file, played by the plug-in at its own root key with
// neutral tuning, sounds at the pitch and loudness of the built-in sine at that key: a held
// note on oscillator 1 alone (the other two silent, so the fine-tune separation leaves it at
// 0 semitones) at 44100 Hz, where a recording at its root key advances one frame per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/FakeHost.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

constexpr float kRate = 44100.0f;
const std::string kDataFile = std::string(VARNOXEL_OUT_DIR) + "/Varnoxel.dlx";

// Shape values inside each wave set's range: the set is trunc(shape * 3.1).
enum WaveSet { sine = 0, pulse = 1, saw = 2, square = 3 };
constexpr float kShapeOf[] = {0.0f, 0.4f, 0.7f, 1.0f};
constexpr const char* kNameOf[] = {"sine", "pulse", "saw", "square"};

// Equal temperament on the plug-in's scale: key 57 sounds at 440 Hz.
double keyHz(int key) {
    return 440.0 * std::pow(2.0, (key - 57) / 12.0);
}

struct Played {
    double hz;
    double rms;  // full scale 1
};

class PlayedRecordings : public ::testing::Test {
protected:
    // An installation folder holding only the build's data file, so the plug-in starts from
    // the Init programs whatever else the build put beside it.
    PlayedRecordings() : config_("config"), install_("install") {
        config_.setAsConfigHome();
        config_.writeSetting("InstallPath", install_.path());
        std::filesystem::create_symlink(kDataFile, install_.file("Varnoxel.dlx"));
    }

    // One second of a note held on a fresh instance, after the program fade-in and the attack.
    Played play(WaveSet set, int key) {
        FakeHost host;
        auto plugin = std::make_unique<SynthPlugin>(&FakeHost::callback);
        PluginRunner runner(*plugin);
        runner.setRate(kRate);
        setSinePatch(runner);
        runner.set({{0, kShapeOf[set]}});
        runner.render(441 * 41);
        runner.noteOn(key);
        runner.render(4410);
        const std::vector<float> tone = runner.render(44100).left;
        return {measureFrequency(tone, kRate), rms(tone)};
    }

    TempDir config_;
    TempDir install_;
};

TEST_F(PlayedRecordings, EachSoundsAtTheSinesPitchAndLevelAtItsRootKey) {
    std::error_code missing;
    ASSERT_EQ(std::filesystem::file_size(kDataFile, missing), 2976750u) << kDataFile << " (the ALL build makes it)";

    const struct {
        WaveSet set;
        int rootKey;
    } cases[] = {
        {pulse, 45}, {pulse, 57}, {pulse, 69},  {pulse, 81},  {pulse, 93},  {saw, 45},    {saw, 57},    {saw, 69},
        {saw, 81},   {saw, 93},   {square, 45}, {square, 57}, {square, 69}, {square, 81}, {square, 93},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kNameOf[c.set]) + " at key " + std::to_string(c.rootKey));
        const Played sine = play(WaveSet::sine, c.rootKey);
        const Played wave = play(c.set, c.rootKey);
        const double levelDb = 20.0 * std::log10(wave.rms / sine.rms);
        // For the report: ctest's XML output keeps these per case.
        RecordProperty(std::string(kNameOf[c.set]) + "_" + std::to_string(c.rootKey),
                       std::to_string(wave.hz) + " Hz, sine " + std::to_string(sine.hz) + " Hz, " +
                           std::to_string(levelDb) + " dB");

        EXPECT_NEAR(sine.hz, keyHz(c.rootKey), keyHz(c.rootKey) * 0.001);
        EXPECT_NEAR(wave.hz / sine.hz, 1.0, 0.005) << wave.hz << " Hz against the sine's " << sine.hz << " Hz";
        EXPECT_GT(sine.rms, 0.01);
        EXPECT_NEAR(levelDb, 0.0, 1.5) << "rms " << wave.rms << " against the sine's " << sine.rms;
    }
}

}  // namespace
}  // namespace vnx::test
