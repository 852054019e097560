// Runs the built varnoxel-demo-picture on WAV files and a spectrogram PNG that the test
// writes itself, and looks at the picture it makes.
#include <cairo.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "Layout.h"

namespace vnx::picture {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(VARNOXEL_BINARY_DIR) / "bin" / "varnoxel-demo-picture";
constexpr int kRate = 48000;
constexpr int kSpectrogramWidth = 400;
constexpr int kSpectrogramHeight = 150;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ToolRun {
    int exitCode;
    std::string err;
};

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroyer>;

// The pixel's colour as 0xRRGGBB.
uint32_t rgbAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
}

// Waveform bars are light; background, frame and centre line are dark.
bool isLight(uint32_t rgb) {
    return ((rgb >> 8) & 0xff) > 0xa0;
}

class DemoPictureCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnoxel-demo-picture-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        writeSpectrogram(spectrogram());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path file(const std::string& name) const { return dir_ / name; }
    fs::path spectrogram() const { return file("spectrogram.png"); }
    fs::path output() const { return file("out.png"); }

    ToolRun run(const std::vector<std::string>& args) const {
        std::string command = shellQuote(kTool.string());
        for (const std::string& arg : args)
            command += " " + shellQuote(arg);
        const fs::path err = file("tool.stderr");
        command += " </dev/null >/dev/null 2>" + shellQuote(err.string());
        int status = std::system(command.c_str());
        int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return {exitCode, readText(err)};
    }

    // 32-bit float WAV at kRate.
    static void writeWav(const fs::path& path, int channels, const std::vector<float>& interleaved) {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* wav = sf_open(path.c_str(), SFM_WRITE, &info);
        if (wav == nullptr)
            throw std::runtime_error("cannot write " + path.string());
        const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
        sf_count_t written = sf_writef_float(wav, interleaved.data(), frames);
        sf_close(wav);
        if (written != frames)
            throw std::runtime_error("short write to " + path.string());
    }

    // Every pixel a different colour, so a shifted or scaled copy cannot pass for the original.
    static void writeSpectrogram(const fs::path& path) {
        Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSpectrogramWidth, kSpectrogramHeight));
        unsigned char* data = cairo_image_surface_get_data(image.get());
        const int stride = cairo_image_surface_get_stride(image.get());
        for (int y = 0; y < kSpectrogramHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < kSpectrogramWidth; ++x)
                row[x] = 0xff000000u | static_cast<uint32_t>((x & 0xff) << 16 | y << 8 | (0x40 + (x >> 8) * 0x80));
        }
        cairo_surface_mark_dirty(image.get());
        if (cairo_surface_write_to_png(image.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + path.string());
    }

    static Surface loadPng(const fs::path& path) {
        Surface image(cairo_image_surface_create_from_png(path.c_str()));
        if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot read " + path.string());
        return image;
    }

private:
    fs::path dir_;
};

std::vector<float> interleave(int frames, int channels, float (*sample)(int frame, int channel)) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            samples.push_back(sample(i, ch));
    return samples;
}

// 6 kHz at 48 kHz: a period of 8 frames, so every pixel column sees both full-scale peaks.
float fastSine(int frame) {
    return static_cast<float>(std::sin(std::numbers::pi * frame / 4.0));
}

struct RunCase {
    std::string name;
    int channels;
    int frames;
    float (*sample)(int frame, int channel);
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

const RunCase kRunCases[] = {
    {"Stereo", 2, kRate / 2, [](int i, int ch) { return ch == 0 ? fastSine(i) : 0.5f * fastSine(i); }},
    {"Mono", 1, kRate / 2, [](int i, int) { return fastSine(i); }},
    {"Empty", 2, 0, [](int, int) { return 0.0f; }},
    {"NaNs", 2, 1000, [](int i, int) { return i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.25f; }},
};

class DemoPictureCliRun : public DemoPictureCli, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DemoPictureCliRun, PutsThePanelAboveTheUnchangedSpectrogram) {
    const RunCase& c = GetParam();
    const fs::path wav = file("in.wav");
    writeWav(wav, c.channels, interleave(c.frames, c.channels, c.sample));

    ToolRun result = run({wav.string(), spectrogram().string(), output().string(), "--title", "Test"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    Surface picture = loadPng(output());
    ASSERT_EQ(cairo_image_surface_get_width(picture.get()), kSpectrogramWidth);
    ASSERT_EQ(cairo_image_surface_get_height(picture.get()), kPanelHeight + kSpectrogramHeight);
    Surface original = loadPng(spectrogram());
    int differing = 0;
    for (int y = 0; y < kSpectrogramHeight; ++y)
        for (int x = 0; x < kSpectrogramWidth; ++x)
            differing += rgbAt(picture.get(), x, kPanelHeight + y) != rgbAt(original.get(), x, y);
    EXPECT_EQ(differing, 0) << "pixels of the spectrogram changed";
}

INSTANTIATE_TEST_SUITE_P(Files, DemoPictureCliRun, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(DemoPictureCli, DrawsTheLeftChannelAboveTheRight) {
    // Left at full scale, right silent: a row a fifth of the way down each lane is lit
    // all along in the left lane and nowhere in the right one.
    const fs::path wav = file("in.wav");
    writeWav(wav, 2, interleave(kRate / 4, 2, [](int i, int ch) { return ch == 0 ? fastSine(i) : 0.0f; }));
    ToolRun result = run({wav.string(), spectrogram().string(), output().string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    Surface picture = loadPng(output());
    const Box left = laneBox(kSpectrogramWidth, 0, 2), right = laneBox(kSpectrogramWidth, 1, 2);
    ASSERT_LT(left.y + left.height, right.y);
    int litLeft = 0, litRight = 0;
    for (int x = left.x; x < left.x + left.width; ++x) {
        litLeft += isLight(rgbAt(picture.get(), x, left.y + left.height / 5));
        litRight += isLight(rgbAt(picture.get(), x, right.y + right.height / 5));
    }
    EXPECT_EQ(litLeft, left.width);
    EXPECT_EQ(litRight, 0);
}

TEST_F(DemoPictureCli, ReportsFilesItCannotUseInOneLine) {
    const fs::path wav = file("in.wav");
    writeWav(wav, 2, std::vector<float>(2 * 100, 0.1f));
    std::ofstream(file("text.txt")) << "not audio, not a picture\n";

    struct {
        const char* what;
        std::vector<std::string> args;
        std::string named;  // the file the message must mention
    } const cases[] = {
        {"missing WAV", {file("absent.wav"), spectrogram(), output()}, file("absent.wav")},
        {"WAV that is not audio", {file("text.txt"), spectrogram(), output()}, file("text.txt")},
        {"missing spectrogram", {wav, file("absent.png"), output()}, file("absent.png")},
        {"spectrogram that is not a PNG", {wav, file("text.txt"), output()}, file("text.txt")},
        {"output in a missing folder", {wav, spectrogram(), file("no/such/dir/out.png")}, file("no/such/dir/out.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.starts_with("varnoxel-demo-picture: ")) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
        EXPECT_FALSE(fs::exists(output()));
    }

    EXPECT_EQ(run({wav.string(), spectrogram().string()}).exitCode, 2) << "missing output argument";
}

}  // namespace
}  // namespace vnx::picture
