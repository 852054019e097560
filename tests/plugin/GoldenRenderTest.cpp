// Renders that must not change by a single bit when the code is reshaped or sped up: chords,
// automation, program changes and the output effects, at 44.1 and 96 kHz. Each render's samples
// are hashed and compared with tests/golden/renders.txt; VARNOXEL_WRITE_GOLDEN=1 rewrites the
// file (only for a change that is meant to change the sound).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/BuildInstallation.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

const std::string kGoldenFile = std::string(VARNOXEL_SOURCE_DIR) + "/tests/golden/renders.txt";

// FNV-1a over the bits of every sample, both channels interleaved.
uint64_t hashOf(const Stereo& audio) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < audio.left.size(); ++i) {
        for (float sample : {audio.left[i], audio.right[i]}) {
            uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int b = 0; b < 4; ++b) {
                hash = (hash ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
            }
        }
    }
    return hash;
}

void append(Stereo& all, const Stereo& part) {
    all.left.insert(all.left.end(), part.left.begin(), part.left.end());
    all.right.insert(all.right.end(), part.right.begin(), part.right.end());
}

// A small deterministic generator, so the automation is the same on every machine.
struct Lcg {
    uint32_t state = 12345;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

// A rich patch: three recorded waves, a resonant filter with its envelope and LFO, a moving proc
// function, the output effects on.
void richPatch(SynthPlugin& plugin, float function) {
    const std::pair<int, float> values[] = {
        {0, 0.4f},  {1, 0.5f},  {2, 0.55f}, {3, 0.8f},      {4, 0.7f},  {5, 0.625f}, {6, 0.45f}, {7, 0.6f},
        {8, 1.0f},  {9, 0.25f}, {10, 0.5f}, {11, 0.4f},     {12, 0.6f}, {13, 0.3f},  {14, 0.6f}, {15, 0.75f},
        {16, 0.3f}, {17, 0.7f}, {18, 0.5f}, {19, 0.7f},     {20, 0.5f}, {21, 0.7f},  {22, 0.3f}, {23, 0.75f},
        {24, 0.2f}, {28, 0.3f}, {29, 0.5f}, {30, 0.0f},     {31, 0.3f}, {32, 0.5f},  {33, 0.8f}, {34, 0.4f},
        {35, 0.5f}, {36, 0.0f}, {39, 0.0f}, {40, 0.3f},     {41, 0.5f}, {42, 0.5f},  {43, 0.4f}, {44, 0.0f},
        {45, 0.4f}, {46, 0.7f}, {47, 0.6f}, {49, 0.3f},     {50, 0.2f}, {51, 0.4f},  {52, 0.0f}, {53, 0.45f},
        {54, 0.2f}, {55, 0.3f}, {56, 1.0f}, {57, function}, {58, 0.6f}, {59, 0.55f}, {60, 0.7f}, {61, 0.7f},
        {62, 0.7f}, {63, 0.75f}};
    for (const auto& [index, value] : values) {
        plugin.setParameter(index, value);
    }
}

using Scenario = std::function<Stereo(float rate)>;

class GoldenRender : public ::testing::Test {
protected:
    // The build's waveform data, no factory bank: the bank's own voicing may change.
    GoldenRender() : config_("config"), install_(BuildInstallation::wavesOnly) { install_.useFrom(config_); }
    TempDir config_;
    BuildInstallation install_;
};

Stereo chordsWithAutomation(float rate) {
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    run.setRate(rate);
    richPatch(plugin, 0.6f);
    Lcg random;
    Stereo all;
    const int block = static_cast<int>(rate / 100.0f) + 37;  // blocks that do not line up with ticks
    for (int b = 0; b < 120; ++b) {
        if (b % 30 == 0) {
            for (int note : {48, 55, 60, 64, 67}) {
                run.noteOn(note + b / 30, 60 + b / 3, (note * 7) % block);
            }
        }
        if (b % 30 == 24) {
            for (int note : {48, 55, 60, 64, 67}) {
                run.noteOff(note + b / 30, (note * 3) % block);
            }
        }
        if (b % 10 == 5) {
            run.noteOn(20 + b % 15, 100);  // key-zone notes
        }
        run.midi(0xE0, static_cast<unsigned char>(random.next() % 128), static_cast<unsigned char>(64 + b % 20));
        run.midi(0xB0, 1, static_cast<unsigned char>(b % 128));
        run.midi(0xB0, 64, b % 40 < 20 ? 127 : 0);
        for (int k = 0; k < 3; ++k) {
            // One draw per statement: the order in which a call's arguments are evaluated differs
            // between compilers and processors.
            const float value = random.unit();
            const int index = static_cast<int>(random.next() % 63);
            plugin.setParameter(index, value);
        }
        plugin.setParameter(57, static_cast<float>(b) / 120.0f);  // every proc function in turn
        append(all, run.block(block));
    }
    return all;
}

Stereo programChanges(float rate) {
    FakeHost host;
    VstTimeInfo time{};
    time.tempo = 133.0;
    time.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    host.timeInfo = &time;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    run.setRate(rate);
    // Three programs of the bank made here, then chosen by MIDI program changes mid-phrase.
    const float functions[] = {0.1f, 0.45f, 0.9f};
    for (int p = 0; p < 3; ++p) {
        plugin.setProgram(p * 3);
        richPatch(plugin, functions[p]);
        plugin.setParameter(52, p == 1 ? 1.0f : 0.0f);  // a synced echo in the second
        plugin.setParameter(36, p == 2 ? 1.0f : 0.0f);  // the flanger's random mode in the third
    }
    Stereo all;
    for (int step = 0; step < 9; ++step) {
        run.midi(0xC0, static_cast<unsigned char>((step % 3) * 3), 0, 100);
        for (int note : {45, 52, 57, 61}) {
            run.noteOn(note + step, 90, 200 + note);
        }
        append(all, run.render(static_cast<int>(rate * 0.6f), 256));  // past the 400 ms fade-in
        run.midi(0xB0, 123, 0, 50);
        append(all, run.render(static_cast<int>(rate * 0.1f), 256));
    }
    return all;
}

const std::map<std::string, Scenario>& scenarios() {
    static const std::map<std::string, Scenario> all = {
        {"chords-automation", chordsWithAutomation},
        {"program-changes", programChanges},
    };
    return all;
}

TEST_F(GoldenRender, RendersAreUnchangedToTheBit) {
    std::map<std::string, std::string> golden;
    {
        std::ifstream in(kGoldenFile);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name;
            std::string hash;
            if (line.rfind('#', 0) != 0 && fields >> name >> hash) {
                golden[name] = hash;
            }
        }
    }
    const bool write = std::getenv("VARNOXEL_WRITE_GOLDEN") != nullptr;
    std::ostringstream out;
    out << "# Hashes of the golden renders (tests/plugin/GoldenRenderTest.cpp): name@rate, FNV-1a of the samples.\n";
    for (const auto& [name, scenario] : scenarios()) {
        for (float rate : {44100.0f, 96000.0f}) {
            const std::string key = name + "@" + std::to_string(static_cast<int>(rate));
            const Stereo audio = scenario(rate);
            EXPECT_GT(rms(audio.left), 0.01) << key << " is (nearly) silent";
            std::ostringstream hash;
            hash << std::hex << hashOf(audio);
            out << key << ' ' << hash.str() << '\n';
            if (!write) {
                EXPECT_EQ(golden[key], hash.str()) << key << " sounds different from its golden render";
            }
        }
    }
    if (write) {
        std::ofstream(kGoldenFile) << out.str();
    }
}

}  // namespace
}  // namespace vnx::test
