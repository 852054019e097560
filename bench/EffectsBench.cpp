// Cost of the output effect stages at their most expensive: ten detuned copies, the flanger
// running, the chorus and both echoes, ticked every 480 samples as at 48 kHz. Reported as the
// CPU time one second of audio takes, in percent of one core.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <memory>

#include "common/Random15.h"
#include "instrument/effects/Chorus.h"
#include "instrument/effects/DetuneStage.h"
#include "instrument/effects/EchoDelay.h"
#include "instrument/effects/EchoSync.h"
#include "instrument/effects/Flanger.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kTickLength = 480;
constexpr int kTicksPerSecond = 100;

// CPU time of the calling thread, in seconds.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct OutputChain {
    vnx::DetuneStage detune;
    vnx::Flanger flanger;
    vnx::Chorus chorus;
    vnx::EchoDelay echoLeft;
    vnx::EchoDelay echoRight;
    vnx::Random15 random;
    int64_t tickCount = 0;
    float d = 1e-20f;
    uint32_t noise = 1;

    OutputChain() {
        echoLeft.requestClear(24000);
        echoRight.requestClear(36000);
    }

    // One tick: the control updates, then every sample through the stages in chain order. The
    // left echo is synced to the tempo (a quarter of a beat), the right one runs free.
    void tick() {
        echoLeft.applyPendingClear();
        echoRight.applyPendingClear();
        const int32_t synced = vnx::syncedEchoLength(vnx::echoBaseLength(120.0, kRate), 0.65f);
        flanger.tickLfo(tickCount, 0.05f, 0.0f, random);
        detune.tick(33.0f, 0.04f);
        chorus.tickLfo(tickCount, 0.05f);
        for (int i = 0; i < kTickLength; ++i) {
            d = -d;
            flanger.smooth(d);
            noise = noise * 1664525u + 1013904223u;
            float left = d + static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            float right = d + left * 0.5f;
            detune.process(left, right, d);
            flanger.process(left, right, 0.5f, 0.5f, 0.5f, 1.0f, 0.3f, d);
            chorus.process(left, right, 0.25f, 0.5f, d);
            left = echoLeft.process(left, 0.5f, 0.5f, synced, d);
            right = echoRight.process(right, 0.5f, 0.5f, 36000, d);
            benchmark::DoNotOptimize(left);
            benchmark::DoNotOptimize(right);
        }
        ++tickCount;
    }
};

void FullOutputChain(benchmark::State& state) {
    auto chain = std::make_unique<OutputChain>();
    for (int t = 0; t < kTicksPerSecond; ++t) {  // warm up: rings and buffers touched
        chain->tick();
    }
    const double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int t = 0; t < kTicksPerSecond; ++t) {
            chain->tick();
        }
    }
    // One iteration is one second of audio, so CPU seconds per iteration × 100 is the share of
    // one core in percent. A plain number: the library's rate counters would print it as seconds.
    const double cpuSeconds = threadCpuSeconds() - start;
    state.counters["cpu_percent_of_core"] = 100.0 * cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(FullOutputChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
