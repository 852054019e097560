// varnoxel-render: plays a Standard MIDI File through a VST 2 instrument and writes the
// result as a 32-bit float stereo WAV file. Exit codes: 0 done, 1 error, 2 bad command line.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "MidiFile.h"
#include "PluginHost.h"
#include "RenderPlatform.h"
#include "WavWriter.h"
#if VNX_RENDER_LV2
#include "Lv2Host.h"  // LV2 through lilv: Linux only
#endif

namespace fs = std::filesystem;
using namespace vnx::render;

namespace {

constexpr const char* kUsage =
    "usage: varnoxel-render [options] input.mid output.wav\n"
    "Plays a Standard MIDI File (format 0 or 1) through a VST 2 or LV2 instrument and writes a\n"
    "32-bit float stereo WAV file.\n"
    "\n"
    "options:\n"
    "  --plugin PATH      plug-in library (default: ../Varnoxel/Varnoxel.so or .dll beside this program);\n"
    "                     with --lv2, the bundle folder (default: ../Varnoxel.lv2 beside this program)\n"
    "  --lv2 URI          play the LV2 plug-in with this URI (Varnoxel's is urn:qrt:varnoxel)\n"
    "  --preset URI       LV2 preset applied before playing (with --lv2)\n"
    "  --rate HZ          sample rate (default 48000)\n"
    "  --block FRAMES     frames per processing block (default 512)\n"
    "  --program N        program selected before playing, counted from 1 (VST 2)\n"
    "  --set INDEX=VALUE  parameter INDEX set to VALUE (0..1) after the program; repeatable\n"
    "  --tempo BPM        tempo reported to the plug-in (default: the file's tempo map)\n"
    "  --tail SECONDS     audio rendered after the last event (default 2)\n"
    "  --track N          play only track N (counted from 0); the tempo map still uses all tracks\n"
    "  --help             show this text\n";

struct ParameterSetting {
    int32_t index;
    float value;
};

struct Options {
    fs::path input, output;
    std::optional<fs::path> plugin;
    std::optional<std::string> lv2;
    std::optional<std::string> preset;
    int rate = 48000;
    int32_t block = 512;
    std::optional<int32_t> program;
    std::vector<ParameterSetting> settings;
    std::optional<double> tempo;
    double tail = 2.0;
    std::optional<int> track;
    bool help = false;
};

struct UsageError {
    std::string message;
};

// Shortest text that reads back as the same number; locale-independent.
template <typename T>
std::string numberText(T value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Numbers are parsed with from_chars: independent of the locale, and the whole text must match.
template <typename T>
T parseNumber(std::string_view option, std::string_view text, T low, T high) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool ok = error == std::errc{} && end == text.data() + text.size() && !text.empty();
    if constexpr (std::is_floating_point_v<T>)
        ok = ok && std::isfinite(value);
    if (!ok || value < low || value > high) {
        throw UsageError{std::string(option) + ": '" + std::string(text) + "' is not a number from " + numberText(low) +
                         " to " + numberText(high)};
    }
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        // Both "--name value" and "--name=value".
        std::string_view name = arg, value;
        if (auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else {
            if (i + 1 >= argc)
                throw UsageError{std::string(arg) + " needs a value"};
            value = argv[++i];
        }

        if (name.substr(0, 2) != "--") {
            throw UsageError{"unknown option " + std::string(arg)};
        } else if (name == "--plugin") {
            if (value.empty())
                throw UsageError{"--plugin needs a path"};
            options.plugin = fs::path(value);
        } else if (name == "--lv2") {
            if (value.empty())
                throw UsageError{"--lv2 needs a plug-in URI"};
            options.lv2 = std::string(value);
        } else if (name == "--preset") {
            if (value.empty())
                throw UsageError{"--preset needs a preset URI"};
            options.preset = std::string(value);
        } else if (name == "--rate") {
            options.rate = parseNumber<int>(name, value, 1000, 768000);
        } else if (name == "--block") {
            options.block = parseNumber<int32_t>(name, value, 1, 65536);
        } else if (name == "--program") {
            options.program = parseNumber<int32_t>(name, value, 1, 1 << 30);
        } else if (name == "--set") {
            auto equals = value.find('=');
            if (equals == std::string_view::npos)
                throw UsageError{"--set expects INDEX=VALUE, got '" + std::string(value) + "'"};
            ParameterSetting setting;
            setting.index = parseNumber<int32_t>("--set index", value.substr(0, equals), 0, 1 << 30);
            setting.value = static_cast<float>(parseNumber<double>("--set value", value.substr(equals + 1), 0.0, 1.0));
            options.settings.push_back(setting);
        } else if (name == "--tempo") {
            options.tempo = parseNumber<double>(name, value, 1.0, 1000.0);
        } else if (name == "--tail") {
            options.tail = parseNumber<double>(name, value, 0.0, 3600.0);
        } else if (name == "--track") {
            options.track = parseNumber<int>(name, value, 0, 65535);
        } else {
            throw UsageError{"unknown option " + std::string(name)};
        }
    }
    if (positional.size() < 2)
        throw UsageError{positional.empty() ? "missing input and output files" : "missing output file"};
    if (positional.size() > 2)
        throw UsageError{"unexpected argument '" + std::string(positional[2]) + "'"};
    if (options.preset && !options.lv2)
        throw UsageError{"--preset needs --lv2: VST 2 programs are chosen with --program"};
    if (options.program && options.lv2)
        throw UsageError{"--program is for VST 2: choose an LV2 program with --preset"};
    options.input = fs::path(positional[0]);
    options.output = fs::path(positional[1]);
    return options;
}

// A one-line bar on stderr, redrawn in place; silent unless stderr is a terminal.
class ProgressBar {
public:
    ProgressBar() : enabled_(stderrIsTerminal()) {}

    void update(int64_t done, int64_t total) {
        if (!enabled_ || total <= 0)
            return;
        int percent = static_cast<int>(done * 100 / total);
        if (percent == shown_)
            return;
        shown_ = percent;
        constexpr int kWidth = 40;
        std::string bar(static_cast<size_t>(percent * kWidth / 100), '#');
        bar.resize(kWidth, '-');
        std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), percent);
        std::fflush(stderr);
    }

    // Erases the bar; also run on the way out of an error, before its message is printed.
    void finish() {
        if (enabled_ && shown_ >= 0)
            std::fputs("\r\033[K", stderr);
        shown_ = -1;
    }
    ~ProgressBar() { finish(); }

private:
    bool enabled_;
    int shown_ = -1;
};

// Any failure after the command line was accepted; main() prints it as one line. Thrown
// rather than exiting so that the plug-in is closed and the output file finished.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message) {
    throw RenderError(message);
}

int render(const Options& options) {
    MidiFile midi = readMidiFile(options.input);

    std::vector<MidiEvent> events;
    if (options.track) {
        if (*options.track >= midi.trackCount)
            fail("--track " + std::to_string(*options.track) + ": " + options.input.string() + " has " +
                 std::to_string(midi.trackCount) + " track(s), numbered from 0");
        std::copy_if(midi.events.begin(), midi.events.end(), std::back_inserter(events),
                     [&](const MidiEvent& e) { return e.track == *options.track; });
    } else {
        events = std::move(midi.events);
    }

    // Event positions in frames, rounded to the nearest frame of the output.
    const double rate = options.rate;
    std::vector<int64_t> eventFrames;
    eventFrames.reserve(events.size());
    for (const MidiEvent& event : events)
        eventFrames.push_back(std::llround(event.seconds * rate));
    const double lastSeconds = events.empty() ? 0.0 : events.back().seconds;
    const double endSeconds = lastSeconds + options.tail;
    if (endSeconds * rate >= static_cast<double>(WavWriter::maxFrames()))
        fail(options.input.string() + " lasts " + numberText(std::round(endSeconds)) +
             " s with the tail, more than a WAV file can hold at this rate");
    int64_t totalFrames = static_cast<int64_t>(std::ceil(endSeconds * rate));
    if (!eventFrames.empty())
        totalFrames = std::max(totalFrames, eventFrames.back() + 1);

    std::unique_ptr<RenderTarget> host;
    if (options.lv2) {
#if VNX_RENDER_LV2
        const fs::path bundle =
            options.plugin ? *options.plugin : defaultPluginPath().parent_path().parent_path() / "Varnoxel.lv2";
        auto lv2 = std::make_unique<Lv2Host>(bundle, *options.lv2, rate, options.block);
        if (options.preset)
            lv2->applyPreset(*options.preset);
        host = std::move(lv2);
#else
        fail("this build plays VST 2 plug-ins only");
#endif
    } else {
        auto vst =
            std::make_unique<PluginHost>(options.plugin ? *options.plugin : defaultPluginPath(), rate, options.block);
        if (options.program) {
            // Counted from 1, as the panel and the manual count them.
            if (*options.program > vst->numPrograms())
                fail("--program " + std::to_string(*options.program) + ": the plug-in has " +
                     std::to_string(vst->numPrograms()) + " program(s), numbered from 1");
            vst->setProgram(*options.program - 1);
        }
        host = std::move(vst);
    }
    for (const ParameterSetting& setting : options.settings) {
        if (setting.index >= host->numParams())
            fail("--set " + std::to_string(setting.index) + ": the plug-in has " + std::to_string(host->numParams()) +
                 " parameter(s), numbered from 0");
        host->setParameter(setting.index, setting.value);
    }

    // Opened only now, after everything that can refuse the job, and before any rendering.
    WavWriter output(options.output, options.rate);

    const auto block = static_cast<size_t>(options.block);
    std::vector<float> left(block), right(block), interleaved(2 * block);
    std::vector<BlockEvent> blockEvents;
    ProgressBar progress;
    size_t next = 0;
    const double cpuStart = cpuSeconds();
    for (int64_t start = 0; start < totalFrames; start += options.block) {
        const auto frames = static_cast<int32_t>(std::min<int64_t>(options.block, totalFrames - start));
        blockEvents.clear();
        for (; next < events.size() && eventFrames[next] < start + frames; ++next) {
            const MidiEvent& event = events[next];
            BlockEvent placed{static_cast<int32_t>(eventFrames[next] - start), {}};
            std::copy_n(event.data.begin(), event.size, placed.data.begin());
            blockEvents.push_back(placed);
        }

        const double seconds = static_cast<double>(start) / rate;
        Transport transport{static_cast<double>(start), midi.tempoMap.bpmAt(seconds),
                            midi.tempoMap.quartersAt(seconds)};
        if (options.tempo) {
            transport.tempo = *options.tempo;
            transport.ppqPos = seconds * *options.tempo / 60.0;
        }
        host->process(blockEvents, transport, left.data(), right.data(), frames);

        for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
            interleaved[2 * i] = left[i];
            interleaved[2 * i + 1] = right[i];
        }
        output.write(interleaved.data(), frames);
        progress.update(start + frames, totalFrames);
    }
    progress.finish();
    output.close();
    const double cpu = cpuSeconds() - cpuStart;
    host.reset();  // switched off, closed and unloaded before success is reported

    const double audio = static_cast<double>(totalFrames) / rate;
    std::printf("rendered %.2f s of audio in %.2f s CPU (%.1fx realtime) -> %s\n", audio, cpu,
                audio / std::max(cpu, 1e-6), options.output.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // No setlocale() call: the C locale keeps the printed numbers locale-independent.
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "varnoxel-render: %s\n%s", e.message.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return render(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnoxel-render: %s\n", e.what());
        return 1;
    }
}
