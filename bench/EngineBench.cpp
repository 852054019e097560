// Cost of the voices and of the block loop: CPU time per voice-second and the realtime factor
// of a full pool, at 48 kHz in blocks of 512; the plain and the heaviest patch in blocks of 256,
// on every lane path the processor runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/VoiceRenderer.h"
#include "vst2/SynthPlugin.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;
constexpr int kBlocksPerSecond = 94;  // 48128 frames, about one second

VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Points the plug-in at the freshly built installation folder, away from the user's settings.
void useBuildInstallation() {
    static const bool done = [] {
        const std::filesystem::path config = std::filesystem::temp_directory_path() / "vnx-bench-config";
        std::filesystem::create_directories(config / "QRT");
        std::ofstream(config / "QRT" / "Varnoxel.ini") << "InstallPath=" VARNOXEL_OUT_DIR "\n";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        return true;
    }();
    (void)done;
}

// Selector value of proc function n (1..34).
float procSelector(int function) {
    return (static_cast<float>(function) - 0.5f) / 33.1f;
}

class Session {
public:
    // Three oscillators of one shape; proc function 2 without modulation and no filter unless
    // a function is given, which then runs at half modulation into the filter.
    explicit Session(float shape, int procFunction = 0, int block = kBlock)
        : plugin_(std::make_unique<vnx::SynthPlugin>(&host)), block_(block) {
        plugin_->dispatcher(effSetSampleRate, 0, 0, nullptr, kRate);
        // Output effects off: these figures are the voices' own cost (bench_effects has the chain).
        const std::pair<int, float> patch[] = {{0, shape}, {3, 0.8f},  {4, shape}, {5, 0.5f},  {7, 0.6f},
                                               {8, shape}, {9, 0.25f}, {11, 0.5f}, {12, 0.4f}, {13, 0.7f},
                                               {59, 0.3f}, {61, 0.8f}, {62, 0.6f}, {63, 0.3f}, {28, 0.0f},
                                               {22, 0.0f}, {31, 0.0f}, {50, 0.0f}, {54, 0.0f}};
        for (const auto& [index, value] : patch) {
            plugin_->setParameter(index, value);
        }
        plugin_->setParameter(57, procSelector(procFunction > 0 ? procFunction : 2));
        plugin_->setParameter(58, procFunction > 0 ? 0.5f : 0.0f);
        plugin_->setParameter(39, procFunction > 0 ? 0.0f : 1.0f);
    }

    void play(int voices) {
        std::vector<VstMidiEvent> events(static_cast<size_t>(voices));
        auto list = std::make_unique<VstEventList<128>>();
        for (int i = 0; i < voices; ++i) {
            events[i].type = kVstMidiType;
            events[i].byteSize = sizeof(VstMidiEvent);
            events[i].midiData[0] = static_cast<char>(0x90);
            events[i].midiData[1] = static_cast<char>(36 + i % 90);
            events[i].midiData[2] = 100;
            list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
        list->numEvents = voices;
        plugin_->processEvents(list->get());
    }

    void render(int blocks) {
        for (int b = 0; b < blocks; ++b) {
            plugin_->processReplacing(nullptr, outputs_, block_);
        }
        benchmark::DoNotOptimize(left_[0]);
    }

    vnx::SynthPlugin& plugin() { return *plugin_; }

private:
    std::unique_ptr<vnx::SynthPlugin> plugin_;
    int block_;
    float left_[kBlock] = {};
    float right_[kBlock] = {};
    float* outputs_[2] = {left_, right_};
};

void voices(benchmark::State& state, float shape, int procFunction = 0) {
    useBuildInstallation();
    const int count = static_cast<int>(state.range(procFunction > 0 ? 1 : 0));
    Session session(shape, procFunction);
    session.play(count);
    session.render(10);
    for (auto _ : state) {
        session.render(kBlocksPerSecond);
    }
    const double seconds = static_cast<double>(kBlocksPerSecond) * kBlock / kRate;
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu_s_per_voice_s"] = benchmark::Counter(
        seconds * count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SineVoices(benchmark::State& state) {
    voices(state, 0.0f);
}
void RecordedWaveVoices(benchmark::State& state) {
    voices(state, 0.7f);
}
BENCHMARK(SineVoices)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordedWaveVoices)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

// 128 voices of each proc function, with the filter on.
void ProcFunctionWithFilter(benchmark::State& state) {
    const int function = static_cast<int>(state.range(0));
    state.SetLabel("function " + std::to_string(function));
    voices(state, 0.7f, function);
}
BENCHMARK(ProcFunctionWithFilter)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 34, 1), {128}})
    ->ArgNames({"function", "voices"})
    ->Unit(benchmark::kMillisecond);

// A silent block long after the last voice ended, against one of a fresh instance: decaying
// states must not slow down into denormal numbers.
void SilentBlock(benchmark::State& state) {
    useBuildInstallation();
    Session session(0.7f);
    if (state.range(0) == 1) {
        session.play(32);
        session.render(kBlocksPerSecond);
        session.plugin().instrument().engine().allNotesOff();
        session.render(kBlocksPerSecond * 30);
    }
    for (auto _ : state) {
        session.render(1);
    }
}
BENCHMARK(SilentBlock)->Arg(0)->Arg(1)->ArgNames({"after_30s"});

// The figures of the issue: 128 voices of the plain patch (three recorded waves, no proc
// modulation, filter and output effects off) and of the heaviest one (flanging, the most
// expensive proc function, at half modulation into the filter, and ten detuned copies), at
// 48 kHz in blocks of 256. Arguments: the lane path (kEnginePaths: the engine's own choice per
// period) and the voices (a chord of that many notes).
constexpr int64_t kEnginePaths = -1;
void patch(benchmark::State& state, bool heavy) {
    useBuildInstallation();
    const auto path = static_cast<vnx::LanePath>(state.range(0));
    const bool onePath = state.range(0) != kEnginePaths;
    const int count = static_cast<int>(state.range(1));
    const std::vector<vnx::LanePath> paths = vnx::supportedLanePaths();
    if (onePath && std::find(paths.begin(), paths.end(), path) == paths.end()) {
        state.SkipWithError("this processor does not run the path");
        return;
    }
    state.SetLabel(onePath ? vnx::lanePathName(path) : "engine");
    constexpr int kSmallBlock = 256;
    constexpr int kSmallBlocks = 188;  // 48128 frames
    Session session(0.7f, heavy ? 1 : 0, kSmallBlock);
    if (onePath) {
        session.plugin().instrument().engine().useLanePath(path);
    }
    if (heavy) {
        session.plugin().setParameter(28, 1.0f);  // ten detuned copies
        session.plugin().setParameter(29, 0.5f);
    }
    session.play(count);
    session.render(20);
    for (auto _ : state) {
        session.render(kSmallBlocks);
    }
    const double seconds = static_cast<double>(kSmallBlocks) * kSmallBlock / kRate;
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
void PlainPatch(benchmark::State& state) {
    patch(state, false);
}
void HeavyPatch(benchmark::State& state) {
    patch(state, true);
}
const std::vector<int64_t> kPaths = {
    static_cast<int64_t>(vnx::LanePath::portable), static_cast<int64_t>(vnx::LanePath::sse),
    static_cast<int64_t>(vnx::LanePath::neon), static_cast<int64_t>(vnx::LanePath::avx2),
    static_cast<int64_t>(vnx::LanePath::avx512)};
BENCHMARK(PlainPatch)->ArgsProduct({kPaths, {128}})->ArgNames({"path", "voices"})->Unit(benchmark::kMillisecond);
BENCHMARK(HeavyPatch)->ArgsProduct({kPaths, {128}})->ArgNames({"path", "voices"})->Unit(benchmark::kMillisecond);
// Chord sizes, as the engine renders them and on the widest path alone: what the widest lanes
// cost for a few voices.
BENCHMARK(PlainPatch)
    ->ArgsProduct({{kEnginePaths, static_cast<int64_t>(vnx::preferredLanePath())}, {1, 4, 8, 16, 32, 64}})
    ->ArgNames({"path", "voices"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
