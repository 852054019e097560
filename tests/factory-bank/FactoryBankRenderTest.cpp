// Every designed program of the factory bank, played as a musician tries a sound: a fresh
// instance, the program selected, a four-note chord at velocity 100 held for a second, then
// single notes rising to C6 (key 84; keys are named as MIDI names them, 60 = C4), at 44.1, 48
// and 96 kHz. At every rate each program must stay finite, peak at or below 0 dBFS and lie
// within 3 dB of the bank's median loudness (tests/support/Loudness.h).
//
// resources/factory-bank/loudness.txt lists what this test measures; the test fails when the
// file differs from the measurement, and VARNOXEL_WRITE_LOUDNESS=1 rewrites it.
// VARNOXEL_FACTORY_BANK_WAVS=DIR writes every 44.1 kHz rendering to DIR as a 32-bit float WAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FactoryBankSource.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/FakeHost.h"
#include "tests/support/Loudness.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

using factorybank::Category;
using factorybank::DesignedProgram;

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kRateCount = 3;
constexpr int kBlock = 512;
constexpr int kVelocity = 100;
constexpr double kLeadIn = 0.5;       // s of silence first: a program change fades in over 0.4 s
constexpr double kTail = 1.0;         // s after the last note ends
constexpr double kChordLength = 1.0;  // s the chord is held
constexpr int kTopKey = 84;           // C6
constexpr double kWindowDb = 3.0;     // allowed distance from the median
constexpr double kSilentDb = -60.0;   // loudness below this counts as silence

struct Note {
    double start;     // s after the lead-in
    double duration;  // s
    int key;
};

// The chord, then single notes a fifth and a fourth apart up to C6, spaced as the category is
// played: short notes for plucks, arpeggios, bells and drums, long ones for pads, strings,
// drones and textures. Basses start their run two octaves below C4, the others one.
std::vector<Note> phraseFor(Category category) {
    std::vector<Note> notes;
    for (int key : {48, 55, 60, 64}) {
        notes.push_back({0.0, kChordLength, key});
    }
    double step = 0.5;  // s from one single note to the next
    double held = 0.4;  // s each is held
    switch (category) {
        case Category::pluck:
        case Category::arp:
        case Category::bell:
        case Category::percussion:
            step = 0.25;
            held = 0.15;
            break;
        case Category::pad:
        case Category::strings:
        case Category::drone:
        case Category::texture:
            step = 1.0;
            held = 0.9;
            break;
        default:
            break;
    }
    double start = kChordLength + 0.25;
    for (int key = category == Category::bass ? 36 : 48; key <= kTopKey;) {
        notes.push_back({start, held, key});
        start += step;
        key += key % 12 == 0 ? 7 : 5;  // C up to G, G up to C
    }
    return notes;
}

double phraseLength(const std::vector<Note>& notes) {
    double end = 0.0;
    for (const Note& note : notes) {
        end = std::max(end, note.start + note.duration);
    }
    return kLeadIn + end + kTail;
}

// A program's sound: a fresh plug-in instance, which loads the factory bank from the build's
// installation folder (so no program hears another's echoes), the program selected, the
// phrase played.
Stereo play(int slot, Category category, float rate) {
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner runner(plugin);
    runner.setRate(rate);
    plugin.setProgram(slot);

    struct Event {
        long frame;
        bool on;
        int key;
    };
    const std::vector<Note> notes = phraseFor(category);
    std::vector<Event> events;
    for (const Note& note : notes) {
        const long on = std::lround((kLeadIn + note.start) * rate);
        events.push_back({on, true, note.key});
        events.push_back({on + std::lround(note.duration * rate), false, note.key});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });

    Stereo all;
    const long total = std::lround(phraseLength(notes) * rate);
    size_t next = 0;
    for (long pos = 0; pos < total; pos += kBlock) {
        const int frames = static_cast<int>(std::min<long>(kBlock, total - pos));
        for (; next < events.size() && events[next].frame < pos + frames; ++next) {
            const int delta = static_cast<int>(events[next].frame - pos);
            if (events[next].on) {
                runner.noteOn(events[next].key, kVelocity, delta);
            } else {
                runner.noteOff(events[next].key, delta);
            }
        }
        Stereo part = runner.block(frames);
        all.left.insert(all.left.end(), part.left.begin(), part.left.end());
        all.right.insert(all.right.end(), part.right.begin(), part.right.end());
    }
    return all;
}

void writeWav(const std::string& path, const Stereo& audio, float rate) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(audio.left.size() * 2 * sizeof(float));
    out.write("RIFF", 4);
    u32(38 + bytes);
    out.write("WAVEfmt ", 8);
    u32(18);
    u16(3);  // IEEE float
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2 * sizeof(float));
    u16(2 * sizeof(float));
    u16(32);
    u16(0);  // no extension
    out.write("data", 4);
    u32(bytes);
    for (size_t i = 0; i < audio.left.size(); ++i) {
        out.write(reinterpret_cast<const char*>(&audio.left[i]), sizeof(float));
        out.write(reinterpret_cast<const char*>(&audio.right[i]), sizeof(float));
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

double peakDb(double peak) {
    return 20.0 * std::log10(std::max(peak, 1e-20));
}

// Each program's measurement at every rate.
using Measured = std::vector<std::array<Loudness, kRateCount>>;

// The loudness list as this test writes it; the comparison with the file is on this text, so
// it holds what the file shows, rounded as the file shows it.
std::string loudnessList(const std::vector<DesignedProgram>& programs, const Measured& measured,
                         const std::array<double, kRateCount>& medians) {
    std::ostringstream out;
    char line[200];
    out << "# Loudness of the designed factory programs as tests/factory-bank/FactoryBankRenderTest\n"
           "# measures it and checks this file against: each program on a fresh instance plays a\n"
           "# four-note chord at velocity 100 held for 1 s, then single notes up to C6 (key 84), at\n"
           "# 44.1, 48 and 96 kHz. Loudness is the power mean below 16 kHz of the 100 ms blocks within\n"
           "# 20 dB of the loudest block (dB relative to full scale); peak is the highest sample\n"
           "# (dBFS). Rewrite it with VARNOXEL_WRITE_LOUDNESS=1.\n";
    for (int r = 0; r < kRateCount; ++r) {
        std::vector<double> all;
        for (const auto& m : measured) {
            all.push_back(m[r].loudnessDb);
        }
        std::snprintf(line, sizeof line, "# %5.1f kHz: median %.1f dB, lowest %+.1f dB, highest %+.1f dB from it\n",
                      kRates[r] / 1000.0f, medians[r], *std::min_element(all.begin(), all.end()) - medians[r],
                      *std::max_element(all.begin(), all.end()) - medians[r]);
        out << line;
    }
    std::snprintf(line, sizeof line, "# allowed: median +-%.0f dB, peak at most 0 dBFS\n#\n", kWindowDb);
    out << line;
    std::snprintf(line, sizeof line, "# %3s  %-10s  %-23s  %23s  %23s  %s\n", "", "", "", "loudness at 44.1/48/96",
                  "peak at 44.1/48/96", "from median");
    out << line;
    for (size_t k = 0; k < programs.size(); ++k) {
        const auto& m = measured[k];
        std::snprintf(line, sizeof line, "  %3zu  %-10s  %-23s  %7.1f %7.1f %7.1f  %7.1f %7.1f %7.1f  %+5.1f\n", k + 1,
                      factorybank::categoryName(programs[k].category), programs[k].name.c_str(), m[0].loudnessDb,
                      m[1].loudnessDb, m[2].loudnessDb, peakDb(m[0].peak), peakDb(m[1].peak), peakDb(m[2].peak),
                      m[0].loudnessDb - medians[0]);
        out << line;
    }
    return out.str();
}

// The first line where two texts differ, 1-based, with both versions of it.
std::string firstDifference(const std::string& file, const std::string& measured) {
    std::istringstream a(file);
    std::istringstream b(measured);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return "";
        }
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(number) + "\n  in the file: " + (moreA ? lineA : "(end of file)") +
                   "\n  measured:    " + (moreB ? lineB : "(end)");
        }
    }
}

const std::string kSourceFolder = std::string(VARNOXEL_SOURCE_DIR) + "/resources/factory-bank";

class FactoryBank : public ::testing::Test {
protected:
    FactoryBank() : config_("config") {
        install_.useFrom(config_);
        source_ = factorybank::parseFactoryBank(readFile(kSourceFolder + "/factory-bank.txt"));
    }

    TempDir config_;
    BuildInstallation install_;
    factorybank::ParseResult source_;
};

// The plug-in starts with the bank the build made from the source, every slot as written there.
TEST_F(FactoryBank, ThePluginStartsWithTheBankOfTheSource) {
    ASSERT_TRUE(source_.ok()) << source_.error;
    const factorybank::BankSlots expected = factorybank::bankSlots(source_.bank);
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    for (int k = 0; k < kNumPrograms; ++k) {
        SCOPED_TRACE("program " + std::to_string(k + 1));
        EXPECT_EQ(plugin.instrument().store().program(k).name(), expected.names[k]);
        for (int i = 0; i < kNumParameters; ++i) {
            if (std::string(parameterTable[i].fileKey) != "not used") {  // files do not carry these
                EXPECT_EQ(plugin.instrument().store().program(k).value(i), expected.values[k][i]) << "parameter " << i;
            }
        }
    }
}

TEST_F(FactoryBank, EveryDesignedProgramSoundsCleanAndEvenlyLoudAtEveryRate) {
    ASSERT_TRUE(source_.ok()) << source_.error;
    const std::vector<DesignedProgram>& programs = source_.bank.programs;
    EXPECT_GE(programs.size(), 128u) << "the factory bank promises at least 128 designed programs";

    const char* wavFolder = std::getenv("VARNOXEL_FACTORY_BANK_WAVS");
    Measured measured(programs.size());
    for (size_t k = 0; k < programs.size(); ++k) {
        for (int r = 0; r < kRateCount; ++r) {
            const Stereo audio = play(static_cast<int>(k), programs[k].category, kRates[r]);
            measured[k][r] = measureLoudness(audio, kRates[r]);
            if (wavFolder && r == 0) {
                char name[64];
                std::snprintf(name, sizeof name, "/%03zu %s.wav", k + 1, programs[k].name.c_str());
                writeWav(wavFolder + std::string(name), audio, kRates[r]);
            }
        }
    }

    std::array<double, kRateCount> medians{};
    for (int r = 0; r < kRateCount; ++r) {
        std::vector<double> all;
        for (const auto& m : measured) {
            all.push_back(m[r].loudnessDb);
        }
        medians[r] = median(all);
    }

    for (size_t k = 0; k < programs.size(); ++k) {
        SCOPED_TRACE("program " + std::to_string(k + 1) + " \"" + programs[k].name + "\"");
        for (int r = 0; r < kRateCount; ++r) {
            const Loudness& m = measured[k][r];
            SCOPED_TRACE("at " + std::to_string(static_cast<int>(kRates[r])) + " Hz");
            EXPECT_TRUE(m.finite);
            EXPECT_GT(m.loudnessDb, kSilentDb) << "silent";
            EXPECT_LE(m.peak, 1.0) << "clips";
            EXPECT_NEAR(m.loudnessDb, medians[r], kWindowDb) << "median " << medians[r] << " dB";
        }
    }

    const std::string list = loudnessList(programs, measured, medians);
    const std::string path = kSourceFolder + "/loudness.txt";
    const char* write = std::getenv("VARNOXEL_WRITE_LOUDNESS");
    if (write && std::string(write) == "1") {
        std::ofstream(path, std::ios::binary) << list;
        return;
    }
    const std::string difference = firstDifference(readFile(path), list);
    EXPECT_TRUE(difference.empty()) << "resources/factory-bank/loudness.txt does not list what was measured (first "
                                       "difference at "
                                    << difference
                                    << ").\nRun this test with VARNOXEL_WRITE_LOUDNESS=1 to rewrite the file, and "
                                       "commit it with the change of sound.";
}

}  // namespace
}  // namespace vnx::test
