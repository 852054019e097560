// Helpers for the tests that run varnoxel-render: scratch folders, running it, reading WAVs.
#pragma once

#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "SmfBuilder.h"

namespace vnx::render::test {

namespace fs = std::filesystem;

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh directory under the system temp folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "varnoxel-render-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a program with the given arguments; stdout and stderr are captured through files in
// `scratch`, stdin is empty.
inline ToolRun runProgram(const fs::path& program, const std::vector<std::string>& args, const ScratchDir& scratch) {
    std::string command = shellQuote(program.string());
    for (const std::string& arg : args)
        command += " " + shellQuote(arg);
    fs::path out = scratch / "tool.stdout", err = scratch / "tool.stderr";
    command += " </dev/null >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
    int status = std::system(command.c_str());
    int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exitCode, readText(out), readText(err)};
}

inline const fs::path kTool = fs::path(VARNOXEL_BINARY_DIR) / "bin" / "varnoxel-render";

inline ToolRun runTool(const std::vector<std::string>& args, const ScratchDir& scratch) {
    return runProgram(kTool, args, scratch);
}

struct Wav {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    float at(sf_count_t frame, int channel) const {
        return samples[static_cast<size_t>(frame * info.channels + channel)];
    }
};

inline Wav readWav(const fs::path& path) {
    Wav wav;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (file == nullptr)
        throw std::runtime_error("cannot read " + path.string() + ": " + sf_strerror(nullptr));
    wav.samples.resize(static_cast<size_t>(wav.info.frames * wav.info.channels));
    sf_count_t read = sf_readf_float(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    if (read != wav.info.frames)
        throw std::runtime_error("short read from " + path.string());
    return wav;
}

}  // namespace vnx::render::test
