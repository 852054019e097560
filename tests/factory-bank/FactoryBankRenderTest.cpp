// Every designed program of the factory bank, played through the plug-in with a short phrase
// that suits its category (single notes for basses and leads, chords for pads, keys, brass,
// strings and vocal sounds, an arpeggio for plucks, hits for percussion) at velocity 100 and
// 48 kHz: it must sound, stay finite, stay at or below 0 dBFS and lie within 6 dB of the
// bank's median loudness.
//
// Loudness is the power mean of the 100 ms blocks that lie within 20 dB of the loudest block,
// over both channels, in dB relative to full scale (a full-scale sine reads -3 dB): a gate
// that measures a pluck or a drum while it sounds, not its silence afterwards.
//
// VARNOXEL_WRITE_LOUDNESS=1 rewrites resources/factory-bank/loudness.txt with the measurements.
// VARNOXEL_FACTORY_BANK_WAVS=DIR writes every rendering to DIR as a 32-bit float WAV file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FactoryBankSource.h"
#include "tests/support/FakeHost.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

using factorybank::Category;
using factorybank::DesignedProgram;

constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;
constexpr int kVelocity = 100;
constexpr double kLeadIn = 0.5;      // s of silence first: a program change fades in over 0.4 s
constexpr double kLength = 7.0;      // s rendered in all, tails included
constexpr double kGateBlock = 0.1;   // s per loudness block
constexpr double kGateDb = -20.0;    // blocks this far below the loudest one are not counted
constexpr double kWindowDb = 6.0;    // allowed distance from the median
constexpr double kSilentDb = -60.0;  // loudness below this counts as silence

struct Note {
    double start;     // s after the lead-in
    double duration;  // s
    int key;
};

void chord(std::vector<Note>& notes, double start, double duration, std::initializer_list<int> keys) {
    for (int key : keys) {
        notes.push_back({start, duration, key});
    }
}

std::vector<Note> phraseFor(Category category) {
    std::vector<Note> notes;
    switch (category) {
        case Category::bass:  // C2 G2 C3 Bb2 F2 C2, one at a time
            notes = {{0.0, 0.4, 36}, {0.5, 0.4, 43}, {1.0, 0.2, 48}, {1.25, 0.2, 46}, {1.5, 0.9, 41}, {2.5, 1.0, 36}};
            break;
        case Category::lead:
            notes = {{0.0, 0.4, 67}, {0.5, 0.4, 72}, {1.0, 0.4, 76}, {1.5, 1.4, 74}, {3.0, 0.8, 79}};
            break;
        case Category::pluck: {  // an arpeggio, then a triad
            const int keys[] = {60, 64, 67, 72, 76, 72, 67, 64};
            for (int i = 0; i < 8; ++i) {
                notes.push_back({0.25 * i, 0.15, keys[i]});
            }
            chord(notes, 2.25, 1.0, {60, 64, 67});
            break;
        }
        case Category::percussion: {  // sixteenth-ish hits on low, middle and high keys
            const int keys[] = {48, 60, 52, 60, 48, 48, 64, 60, 48, 60, 52, 72};
            for (int i = 0; i < 12; ++i) {
                notes.push_back({0.25 * i, 0.1, keys[i]});
            }
            break;
        }
        case Category::fx:
            notes = {{0.0, 2.0, 60}, {2.25, 1.5, 67}};
            break;
        case Category::pad:
        case Category::keys:
        case Category::brass:
        case Category::strings:
        case Category::vocal:  // Am, then F, four voices each
            chord(notes, 0.0, 1.9, {57, 60, 64, 69});
            chord(notes, 2.0, 1.9, {53, 57, 60, 65});
            break;
    }
    return notes;
}

struct Measurement {
    bool finite = true;
    double peak = 0.0;      // highest sample magnitude, full scale 1
    double loudnessDb = 0;  // gated power mean, dB relative to full scale
};

Measurement measure(const Stereo& audio) {
    Measurement m;
    const size_t frames = audio.left.size();
    const size_t blockFrames = static_cast<size_t>(kGateBlock * kRate);
    std::vector<double> blockPower;
    for (size_t start = 0; start + blockFrames <= frames; start += blockFrames) {
        double sum = 0.0;
        for (size_t i = start; i < start + blockFrames; ++i) {
            for (float sample : {audio.left[i], audio.right[i]}) {
                if (!std::isfinite(sample)) {
                    m.finite = false;
                    continue;
                }
                m.peak = std::max(m.peak, static_cast<double>(std::fabs(sample)));
                sum += static_cast<double>(sample) * sample;
            }
        }
        blockPower.push_back(sum / (2.0 * static_cast<double>(blockFrames)));
    }
    const double loudest = *std::max_element(blockPower.begin(), blockPower.end());
    const double gate = loudest * std::pow(10.0, kGateDb / 10.0);
    double sum = 0.0;
    int counted = 0;
    for (double power : blockPower) {
        if (power >= gate && power > 0.0) {
            sum += power;
            ++counted;
        }
    }
    m.loudnessDb = counted > 0 ? 10.0 * std::log10(sum / counted) : -400.0;
    return m;
}

// A program's sound: a fresh plug-in instance, which loads the factory bank from the build's
// installation folder (so no program hears another's echoes), the program selected, the
// phrase played.
Stereo play(int slot, Category category) {
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner runner(plugin);
    runner.setRate(kRate);
    plugin.setProgram(slot);

    struct Event {
        long frame;
        bool on;
        int key;
    };
    std::vector<Event> events;
    for (const Note& note : phraseFor(category)) {
        const long on = std::lround((kLeadIn + note.start) * kRate);
        events.push_back({on, true, note.key});
        events.push_back({on + std::lround(note.duration * kRate), false, note.key});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });

    Stereo all;
    const long total = std::lround(kLength * kRate);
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

void writeWav(const std::string& path, const Stereo& audio) {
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
    u32(static_cast<uint32_t>(kRate));
    u32(static_cast<uint32_t>(kRate) * 2 * sizeof(float));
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

const std::string kSourceFolder = std::string(VARNOXEL_SOURCE_DIR) + "/resources/factory-bank";

class FactoryBank : public ::testing::Test {
protected:
    FactoryBank() : config_("config") {
        config_.setAsConfigHome();
        config_.writeSetting("InstallPath", VARNOXEL_OUT_DIR);  // the wave data and the bank
        source_ = factorybank::parseFactoryBank(readFile(kSourceFolder + "/factory-bank.txt"));
    }

    TempDir config_;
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
        EXPECT_EQ(plugin.store().program(k).name(), expected.names[k]);
        for (int i = 0; i < kNumParameters; ++i) {
            if (std::string(parameterTable[i].fileKey) != "not used") {  // files do not carry these
                EXPECT_EQ(plugin.store().program(k).value(i), expected.values[k][i]) << "parameter " << i;
            }
        }
    }
}

TEST_F(FactoryBank, EveryDesignedProgramSoundsCleanAndEvenlyLoud) {
    ASSERT_TRUE(source_.ok()) << source_.error;
    const std::vector<DesignedProgram>& programs = source_.bank.programs;
    EXPECT_GE(programs.size(), 64u) << "the factory bank promises at least 64 designed programs";

    const char* wavFolder = std::getenv("VARNOXEL_FACTORY_BANK_WAVS");
    std::vector<Measurement> measured;
    for (size_t k = 0; k < programs.size(); ++k) {
        const Stereo audio = play(static_cast<int>(k), programs[k].category);
        measured.push_back(measure(audio));
        if (wavFolder) {
            char name[64];
            std::snprintf(name, sizeof name, "/%02zu %s.wav", k + 1, programs[k].name.c_str());
            writeWav(wavFolder + std::string(name), audio);
        }
    }

    std::vector<double> sorted;
    for (const Measurement& m : measured) {
        sorted.push_back(m.loudnessDb);
    }
    std::sort(sorted.begin(), sorted.end());
    const size_t half = sorted.size() / 2;
    const double median = sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;

    for (size_t k = 0; k < programs.size(); ++k) {
        const Measurement& m = measured[k];
        SCOPED_TRACE("program " + std::to_string(k + 1) + " \"" + programs[k].name + "\"");
        EXPECT_TRUE(m.finite);
        EXPECT_GT(m.loudnessDb, kSilentDb) << "silent";
        EXPECT_LE(m.peak, 1.0) << "clips";
        EXPECT_NEAR(m.loudnessDb, median, kWindowDb) << "median " << median << " dB";
    }

    const char* write = std::getenv("VARNOXEL_WRITE_LOUDNESS");
    if (write && std::string(write) == "1") {
        std::ofstream out(kSourceFolder + "/loudness.txt");
        char line[160];
        out << "# Loudness of the designed factory programs as tests/factory-bank measured it: each plays\n"
               "# its category's phrase at velocity 100, 48 kHz. Loudness is the power mean of the 100 ms\n"
               "# blocks within 20 dB of the loudest block (dB relative to full scale); peak is the\n"
               "# highest sample (dBFS). Rewritten by VARNOXEL_WRITE_LOUDNESS=1.\n";
        std::snprintf(line, sizeof line, "# median %.1f dB, lowest %.1f dB, highest %.1f dB; allowed median +-%.0f dB\n#\n",
                      median, sorted.front(), sorted.back(), kWindowDb);
        out << line;
        std::snprintf(line, sizeof line, "# %3s  %-10s  %-23s  %8s  %6s  %s\n", "no", "category", "name", "loudness",
                      "peak", "from median");
        out << line;
        for (size_t k = 0; k < programs.size(); ++k) {
            const Measurement& m = measured[k];
            std::snprintf(line, sizeof line, "  %3zu  %-10s  %-23s  %8.1f  %6.1f  %+5.1f\n", k + 1,
                          factorybank::categoryName(programs[k].category), programs[k].name.c_str(), m.loudnessDb,
                          20.0 * std::log10(std::max(m.peak, 1e-20)), m.loudnessDb - median);
            out << line;
        }
    }
}

}  // namespace
}  // namespace vnx::test
