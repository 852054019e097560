// The plug-in over its whole input space: values from a host or a file that are out of range or
// not finite, any sequence of in-range changes at any speed, and recovery from a state gone
// wrong. Every case plays notes and checks the output is finite and of a plausible level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "instrument/OutputChain.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Master volume at which the master gain (16 · curve) is about 1.
constexpr float kUnityVolume = 0.667f;

// The largest sample magnitude, or infinity when a sample is not finite.
double peakOf(const Stereo& s) {
    double peak = 0.0;
    for (size_t i = 0; i < s.left.size(); ++i) {
        for (float x : {s.left[i], s.right[i]}) {
            if (!std::isfinite(x)) {
                return kInf;
            }
            peak = std::max(peak, static_cast<double>(std::fabs(x)));
        }
    }
    return peak;
}

// Instances that play the build's waveforms and factory bank, as an installed plug-in does.
class Hostile : public ::testing::Test {
protected:
    Hostile() : config_("config"), files_("files") { install_.useFrom(config_); }
    TempDir config_;
    BuildInstallation install_;
    TempDir files_;
    FakeHost host_;
};

// Eight notes over three octaves, and a key-zone note.
void playChord(PluginRunner& run) {
    for (int n = 0; n < 8; ++n) {
        run.noteOn(40 + 5 * n, 100);
    }
    run.noteOn(30, 90);
}

TEST_F(Hostile, ValuesFromTheHostAreLimitedAndNeverBreakTheSound) {
    // Each row once crashed the host or made non-finite audio.
    const struct {
        const char* what;
        std::vector<std::pair<int, float>> values;
    } cases[] = {
        {"osc1 fine 1000 (crashed at the first note)", {{2, 1000.0f}}},
        {"osc2 fine 1000", {{6, 1000.0f}}},
        {"osc3 fine 1000", {{10, 1000.0f}}},
        {"oscillator volumes 500", {{3, 500.0f}, {7, 500.0f}, {11, 500.0f}}},
        {"amp sustain 500", {{61, 500.0f}}},
        {"amp sustain -500", {{61, -500.0f}}},
        {"fine infinite", {{2, kInf}, {6, -kInf}, {10, kNaN}}},
        {"a mix of -1 and 2",
         {{6, 0.635f}, {7, 2.0f}, {20, -1.0f}, {24, 0.452f}, {30, 0.364f}, {57, 0.374f}, {58, 0.307f}, {61, 2.0f}}},
        {"every parameter 1e30", {}},
        {"every parameter NaN", {}},
    };
    for (const auto& c : cases) {
        SynthPlugin plugin(&FakeHost::callback);
        AEffect* effect = plugin.getAeffect();
        PluginRunner run(plugin);
        effect->setParameter(effect, 63, kUnityVolume);
        std::vector<std::pair<int, float>> values = c.values;
        if (values.empty()) {
            for (int i = 0; i < kNumParameters - 1; ++i) {
                values.push_back({i, std::string(c.what).find("NaN") != std::string::npos ? kNaN : 1e30f});
            }
        }
        for (const auto& [index, value] : values) {
            effect->setParameter(effect, index, value);
            const float reported = effect->getParameter(effect, index);
            EXPECT_EQ(reported, limitParameterValue(value)) << c.what << ", parameter " << index;
        }
        playChord(run);
        const double peak = peakOf(run.render(44100));
        EXPECT_TRUE(std::isfinite(peak)) << c.what;
        EXPECT_LT(peak, 64.0) << c.what;
    }
}

TEST_F(Hostile, ValuesFromFilesAreLimited) {
    const std::string huge(5000, '9');
    const struct {
        const char* text;
        float stored;
    } cases[] = {{"1000", 1.0f}, {"1e999", 1.0f}, {"-1e999", 0.0f}, {"-3", 0.0f}, {"nan", 0.0f}, {"0.25", 0.25f}};
    for (const auto& c : cases) {
        for (const std::string& value : {std::string(c.text), huge}) {
            const std::string path = files_.file("hostile.vxp");
            writeFile(path,
                      "<bank product=\"Varnoxel\" version=\"1.0\"><patch name=\"Hostile\" number=\"0\">"
                      "<p i=\"osc1 fine\">" +
                          value + "</p><p i=\"amp sustain\">" + value + "</p></patch></bank>");
            SynthPlugin plugin(&FakeHost::callback);
            ASSERT_TRUE(plugin.instrument().loadPatch(path.c_str())) << value.substr(0, 20);
            const float expected = value == huge ? 1.0f : c.stored;
            EXPECT_EQ(plugin.getParameter(2), expected) << value.substr(0, 20);
            EXPECT_EQ(plugin.getParameter(61), expected) << value.substr(0, 20);
            PluginRunner run(plugin);
            playChord(run);
            EXPECT_TRUE(std::isfinite(peakOf(run.render(22050)))) << value.substr(0, 20);
        }
    }
}

// The proc function changed every block while eight notes sound: every pair of functions.
TEST_F(Hostile, AlternatingAnyTwoProcFunctionsStaysBounded) {
    const auto selector = [](int function) { return (static_cast<float>(function) - 0.5f) / 33.1f; };
    double worst = 0.0;
    for (int a = 1; a <= 34; ++a) {
        for (int b = a + 1; b <= 34; ++b) {
            SynthPlugin plugin(&FakeHost::callback);
            PluginRunner run(plugin);
            run.set({{3, 0.8f}, {7, 0.8f}, {57, selector(a)}, {58, 0.5f}, {63, kUnityVolume}, {28, 0.0f}});
            for (int n = 0; n < 8; ++n) {
                run.noteOn(48 + 3 * n, 100);
            }
            double peak = 0.0;
            for (int block = 0; block < 24; ++block) {
                plugin.setParameter(57, selector(block % 2 ? b : a));
                peak = std::max(peak, peakOf(run.block(512)));
            }
            EXPECT_LT(peak, 8.0) << "functions " << a << " and " << b;
            worst = std::max(worst, peak);
        }
    }
    RecordProperty("worst_peak", std::to_string(worst));
}

// Random in-range values for every parameter, several changed every block, with chords and
// key-zone notes, at low and high rates: nothing runs away.
TEST_F(Hostile, RandomAutomationStaysBounded) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float rate : {22050.0f, 48000.0f, 192000.0f}) {
        for (int program = 0; program < 64; program += 9) {
            SynthPlugin plugin(&FakeHost::callback);
            PluginRunner run(plugin);
            run.setRate(rate);
            plugin.setProgram(program);
            playChord(run);
            double peak = 0.0;
            for (int block = 0; block < 200; ++block) {
                for (int k = 0; k < 8; ++k) {
                    const int index = static_cast<int>(random() % (kNumParameters - 1));
                    plugin.setParameter(index, random() % 4 == 0 ? static_cast<float>(random() % 2) : unit(random));
                }
                plugin.setParameter(63, kUnityVolume);
                if (block % 40 == 20) {
                    run.noteOn(static_cast<int>(random() % 128), 1 + static_cast<int>(random() % 127));
                }
                peak = std::max(peak, peakOf(run.block(256)));
            }
            // Ten detuned copies of eight loud voices through resonant filters can be loud; a
            // runaway reaches 1e12 and more.
            EXPECT_LT(peak, 200.0) << rate << " Hz, program " << program;
        }
    }
}

// A voice whose state has gone non-finite is dropped; the others play on.
TEST_F(Hostile, ABrokenVoiceIsDroppedAndTheOthersPlayOn) {
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    setSinePatch(run);
    run.noteOn(57);
    run.noteOn(64);
    run.render(AudioRenderer::kTickFrames * 45);  // past the fade-in of the start
    ASSERT_EQ(plugin.instrument().engine().voiceCount(), 2);
    // What no input can do any more, done by hand: the state of one voice broken.
    Voice& broken = const_cast<Voice&>(plugin.instrument().engine().voice(0));
    broken.filter.y1 = kNaN;
    broken.oscillators[0].position = kInf;
    const Stereo after = run.render(8820);
    EXPECT_TRUE(std::isfinite(peakOf(after)));
    EXPECT_EQ(plugin.instrument().engine().voiceCount(), 1);
    EXPECT_EQ(plugin.instrument().engine().voice(0).note, 64);
    EXPECT_GT(rms(after.left, 4410), 0.05);  // the other note still sounds
}

// An output stage whose state has gone non-finite is cleared; the stages that are whole keep
// what they hold.
TEST(OutputChainRecovery, OnlyBrokenStagesAreCleared) {
    auto chain = std::make_unique<OutputChain>();
    OutputTick tick{};
    tick.fadeGain = 1.0f;
    tick.masterGain = 1.0f;
    tick.echoMix[0] = tick.echoMix[1] = 0.5f;
    tick.echoFeedback[0] = tick.echoFeedback[1] = 0.5f;
    tick.echoLength[0] = tick.echoLength[1] = 1000;
    tick.boostA = 1.0f - 400.0f / 44100.0f;
    tick.boostB = 400.0f / 44100.0f;
    tick.dcC = 0.99f;
    DenormalOffset d;
    std::vector<float> left(4410, 0.5f);
    std::vector<float> right(4410, 0.5f);
    chain->process(left.data(), right.data(), 0, 4410, tick, d);
    chain->bassBoost[0].lp1 = kNaN;  // the left tone stage broken
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    chain->process(left.data(), right.data(), 0, 4410, tick, d);
    ASSERT_TRUE(replaceNonFinite(left.data(), right.data(), 0, 4410));
    EXPECT_TRUE(chain->clearNonFinite());
    EXPECT_TRUE(chain->bassBoost[0].isFinite());
    EXPECT_TRUE(chain->bassBoost[1].isFinite());
    // The right channel was whole: its echo still repeats the earlier signal.
    chain->process(left.data(), right.data(), 0, 4410, tick, d);
    EXPECT_FALSE(replaceNonFinite(left.data(), right.data(), 0, 4410));
    EXPECT_GT(rms(right), 0.01);
}

// The worst the inputs can do, then a program change: the new program sounds as it does in a
// fresh instance.
TEST_F(Hostile, AProgramChangeAfterTheWorstStateGivesCleanAudio) {
    const auto tail = [](SynthPlugin& plugin, PluginRunner& run) {
        plugin.setProgram(0);
        run.midi(0xB0, 123, 0);
        run.render(44100);  // the fade and every release
        run.noteOn(45, 100);
        return run.render(44100);
    };
    SynthPlugin fresh(&FakeHost::callback);
    PluginRunner freshRun(fresh);
    const double expected = rms(tail(fresh, freshRun).left, 22050);

    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    plugin.setProgram(5);  // the thrashing lands in this program
    std::mt19937 random(3);
    for (int block = 0; block < 100; ++block) {
        // Every parameter at an end of its range or out of it, the function and zone thrashed.
        for (int i = 0; i < kNumParameters; ++i) {
            const float ends[] = {0.0f, 1.0f, 2.0f, -1.0f, kNaN, kInf};
            plugin.setParameter(i, ends[random() % 6]);
        }
        if (block % 10 == 0) {
            playChord(run);
        }
        run.block(512);
    }
    const Stereo after = tail(plugin, run);
    ASSERT_TRUE(std::isfinite(peakOf(after)));
    EXPECT_NEAR(rms(after.left, 22050), expected, expected * 0.25);
}

}  // namespace
}  // namespace vnx::test
