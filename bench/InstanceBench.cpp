// Cost of creating plug-in instances as a host does (load the library, call its entry, open,
// 48 kHz, blocks of 256, resume): the time and resident memory of the first instance in a process
// and of each of 32 more. Every measurement runs in a fresh child process, so the first instance
// really is the first. One more figure: the memory of 32 instances after each played a chord for
// a second (echo and delay lines then in use). And the same for the plug-in object alone.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "vst/VstAbi.h"
#include "vst2/SynthPlugin.h"

namespace {

constexpr int kInstances = 32;

VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Points the plug-in at the freshly built installation folder, away from the user's settings.
void useBuildInstallation() {
    const std::filesystem::path config = std::filesystem::temp_directory_path() / "vnx-bench-config";
    std::filesystem::create_directories(config / "QRT");
    std::ofstream(config / "QRT" / "Varnoxel.ini") << "InstallPath=" VARNOXEL_OUT_DIR "\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

using Entry = AEffect* (*)(audioMasterCallback);

AEffect* createInstance(Entry entry) {
    AEffect* effect = entry(&host);
    if (effect) {
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    return effect;
}

// A chord of eight notes for a second of blocks of 256.
void play(AEffect* effect) {
    VstMidiEvent notes[8]{};
    VstEventList<8> list;
    for (int i = 0; i < 8; ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = sizeof(VstMidiEvent);
        notes[i].midiData[0] = static_cast<char>(0x90);
        notes[i].midiData[1] = static_cast<char>(48 + 3 * i);
        notes[i].midiData[2] = 100;
        list.events[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    list.numEvents = 8;
    effect->dispatcher(effect, effProcessEvents, 0, 0, list.get(), 0.0f);
    std::vector<float> left(256), right(256);
    float* outputs[2] = {left.data(), right.data()};
    for (int b = 0; b < 188; ++b) {
        effect->processReplacing(effect, nullptr, outputs, 256);
    }
}

struct Figures {
    double firstMs = 0.0;
    double firstMb = 0.0;
    double laterMs = 0.0;   // per instance
    double laterMb = 0.0;   // per instance
    double playedMb = 0.0;  // per instance, after each played
    bool ok = false;
};

// In the child: load, one instance, then kInstances more, then let them all play.
Figures measure() {
    Figures f;
    useBuildInstallation();
    using Clock = std::chrono::steady_clock;
    const double before = residentMegabytes();
    const auto start = Clock::now();
    void* library = dlopen(VARNOXEL_OUT_DIR "/Varnoxel.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return f;
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* first = entry ? createInstance(entry) : nullptr;
    if (!first) {
        return f;
    }
    f.firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    f.firstMb = residentMegabytes() - before;

    std::vector<AEffect*> later;
    later.reserve(kInstances);
    const double beforeLater = residentMegabytes();
    const auto startLater = Clock::now();
    for (int i = 0; i < kInstances; ++i) {
        later.push_back(createInstance(entry));
    }
    f.laterMs = std::chrono::duration<double, std::milli>(Clock::now() - startLater).count() / kInstances;
    f.laterMb = (residentMegabytes() - beforeLater) / kInstances;
    for (AEffect* effect : later) {
        play(effect);
    }
    f.playedMb = (residentMegabytes() - beforeLater) / kInstances;
    for (AEffect* effect : later) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f);
    f.ok = true;
    return f;
}

// Runs child(fd) in a child process, which writes its Figures to fd and exits.
Figures inChild(void (*child)(int fd)) {
    int pipeEnds[2];
    Figures f;
    if (pipe(pipeEnds) != 0) {
        return f;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        child(pipeEnds[1]);
        _exit(1);
    }
    close(pipeEnds[1]);
    if (read(pipeEnds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) {
        f.ok = false;
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

// The child's side: writes what measure() found to fd and exits.
template <Figures (*measure)()>
void measureInChild(int fd) {
    const Figures measured = measure();
    const ssize_t written = write(fd, &measured, sizeof measured);
    _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
}

// Averages the children's figures over the iterations; the first instance's time is the
// iteration's time.
void report(benchmark::State& state, void (*child)(int fd), bool played) {
    Figures sum;
    int runs = 0;
    for (auto _ : state) {
        const Figures f = inChild(child);
        if (!f.ok) {
            state.SkipWithError("the plug-in did not load or open");
            return;
        }
        state.SetIterationTime(f.firstMs / 1000.0);
        sum.firstMs += f.firstMs;
        sum.firstMb += f.firstMb;
        sum.laterMs += f.laterMs;
        sum.laterMb += f.laterMb;
        sum.playedMb += f.playedMb;
        ++runs;
    }
    state.counters["first_ms"] = sum.firstMs / runs;
    state.counters["first_MB"] = sum.firstMb / runs;
    state.counters["later_ms_each"] = sum.laterMs / runs;
    state.counters["later_MB_each"] = sum.laterMb / runs;
    if (played) {
        state.counters["played_MB_each"] = sum.playedMb / runs;
    }
}

void InstanceCreation(benchmark::State& state) {
    report(state, measureInChild<measure>, true);
}
BENCHMARK(InstanceCreation)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The plug-in object alone, without the editor the library adds: its share of the figures above.
// Also in a child, with the waveform data and the default bank not yet shared.
Figures measureWithoutEditor() {
    useBuildInstallation();
    using Clock = std::chrono::steady_clock;
    Figures f;
    double before = residentMegabytes();
    auto start = Clock::now();
    std::vector<std::unique_ptr<vnx::SynthPlugin>> plugins;
    plugins.push_back(std::make_unique<vnx::SynthPlugin>(&host));
    f.firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    f.firstMb = residentMegabytes() - before;
    before = residentMegabytes();
    start = Clock::now();
    for (int i = 0; i < kInstances; ++i) {
        plugins.push_back(std::make_unique<vnx::SynthPlugin>(&host));
    }
    f.laterMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kInstances;
    f.laterMb = (residentMegabytes() - before) / kInstances;
    f.ok = true;
    return f;
}

void PluginObjectCreation(benchmark::State& state) {
    report(state, measureInChild<measureWithoutEditor>, false);
}
BENCHMARK(PluginObjectCreation)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
