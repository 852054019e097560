// Small helpers for the bank and patch file tests: whole-file I/O, hand-made file texts and
// FIFOs that must not block a reader.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/ScratchBank.h"

namespace vnx::test {

// The 64 keys in file order, written out here rather than taken from the parameter table
// (note "amp velo" before "flang sync").
inline const std::array<const char*, 64> kFileKeys = {
    "osc1 shape",     "osc1 coarse",     "osc1 fine",     "osc1 vol",      "osc2 shape",       "osc2 coarse",
    "osc2 fine",      "osc2 vol",        "osc3 shape",    "osc3 coarse",   "osc3 fine",        "osc3 vol",
    "pitch mod rate", "pitch mod depth", "filt attack",   "filt decay",    "filt sustain",     "filt release",
    "proc attack",    "proc decay",      "proc sustain",  "proc release",  "flang mix",        "filt env amount",
    "perf porta",     "not used",        "not used",      "not used",      "total num of osc", "detune osc",
    "proc invert",    "chor mix",        "flang rate",    "flang depth",   "flang freq",       "flang feed",
    "amp velo",       "flang sync",      "not used",      "filt bypass",   "chor rate",        "chor depth",
    "filt lfo rate",  "filt lfo depth",  "filt lfo sync", "filt velo",     "filt cutoff",      "filt resonance",
    "not used",       "ldel time",       "ldel mix",      "ldel feed",     "ldel sync",        "rdel time",
    "rdel mix",       "rdel feed",       "rdel sync",     "proc function", "proc amount",      "amp attack",
    "amp decay",      "amp sustain",     "amp release",   "volume"};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline bool makeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// Runs operation on a thread of its own and answers whether it returned within five seconds.
// One that is stuck opening or reading the FIFO at fifo is then released by a writer that
// opens and closes it, so that the failing test still ends.
inline bool returnsWithoutWaiting(const std::string& fifo, const std::function<void()>& operation) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        operation();
        done.set_value();
    });
    const bool inTime = finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    worker.join();
    return inTime;
}

// Lines of a text whose lines all end with CR LF; a line end without CR, or a last line
// without an end, makes the result empty.
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos || lf == start || text[lf - 1] != '\r') {
            return {};
        }
        lines.push_back(text.substr(start, lf - 1 - start));
        start = lf + 1;
    }
    return lines;
}

inline const std::string kBankStart = "<bank product=\"varnoxel\" version=\"2.0\">\n";
inline const std::string kBankEnd = "</bank>\n";

// One patch as a hand-written file would hold it, LF line ends.
inline std::string patchText(const std::string& name, const std::string& number,
                             const std::vector<std::pair<std::string, std::string>>& lines) {
    std::ostringstream out;
    out << "<patch name=\"" << name << "\" number=\"" << number << "\">\n";
    for (const auto& [key, value] : lines) {
        out << "\t<p i=\"" << key << "\">" << value << "</p>\n";
    }
    out << "</patch>\n";
    return out.str();
}

inline std::string bankText(int patches, const std::string& value = "0.5") {
    std::string text = kBankStart;
    for (int k = 0; k < patches; ++k) {
        text += patchText("P" + std::to_string(k), std::to_string(k + 1), {{"volume", value}});
    }
    return text + kBankEnd;
}

// Every value and name set to something no file produces, to see what a read leaves alone.
inline void fillWithSentinels(ScratchBank& scratch) {
    for (auto& row : scratch.values) {
        row.fill(-7.0f);
    }
    for (auto& name : scratch.names) {
        name.fill(0);
        name[0] = '#';
    }
}

}  // namespace vnx::test
