// libFuzzer target for readBankFile: any bytes as a bank or patch file. Besides the
// sanitizers' checks it asserts that every name stays terminated inside its slot, and that a
// file the reader accepts survives the writer: row 0 saved as a patch reads back, with the
// same name and numbers that print the same.
//
// Built by fuzz/CMakeLists.txt, run by fuzz/run-fuzzer.sh.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/BankFormat.h"
#include "files/BankReader.h"
#include "files/ValueText.h"

namespace {

using vnx::ScratchBank;

constexpr float kSentinel = -7.0f;

int inputFd = -1;
std::string inputPath;        // /proc/self/fd/N of an in-memory file holding the input
std::string roundTripFolder;  // private, removed at exit
std::string roundTripPath;    // a patch file in it

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "bank fuzzer: %s\n", what);
        std::abort();
    }
}

void fillWithSentinels(ScratchBank& scratch) {
    for (auto& row : scratch.values) {
        row.fill(kSentinel);
    }
    for (auto& name : scratch.names) {
        name.fill('#');
        name[vnx::kScratchNameSize - 1] = 0;
    }
}

bool namesTerminated(const ScratchBank& scratch) {
    for (const auto& name : scratch.names) {
        if (std::memchr(name.data(), 0, name.size()) == nullptr) {
            return false;
        }
    }
    return true;
}

std::string printed3(float value) {
    char text[vnx::kValueTextCapacity];
    vnx::formatValue(value, 3, text);
    return text;
}

bool isUnusedPosition(int position) {
    return std::strcmp(vnx::fileKeyAt(position), "not used") == 0;
}

void checkRoundTrip(const ScratchBank& read) {
    check(vnx::writePatchFile(roundTripPath.c_str(), read, 0), "writing an accepted row failed");
    auto again = std::make_unique<ScratchBank>();
    fillWithSentinels(*again);
    check(vnx::readBankFile(roundTripPath.c_str(), *again), "a written patch does not read back");

    std::string name(read.names[0].data());
    for (char& c : name) {
        c = c == '"' ? '\'' : c;
    }
    check(name == again->names[0].data(), "the name changed on the way through a file");
    for (int position = 0; position < vnx::kNumParameters; ++position) {
        if (isUnusedPosition(position)) {
            continue;  // the five share one column on reading
        }
        const float before = read.values[0][position];
        const float after = again->values[0][position];
        if (std::isfinite(before)) {
            check(printed3(after) == printed3(before), "a value changed on the way through a file");
        } else {
            check(after == 0.0f, "a non-finite value did not read back as 0");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    inputFd = ::memfd_create("bank-input", MFD_CLOEXEC);
    check(inputFd >= 0, "memfd_create failed");
    inputPath = "/proc/self/fd/" + std::to_string(inputFd);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                      : tmp && *tmp                   ? tmp
                                                                      : "/tmp") +
                          "/vnx-bank-fuzz-XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    roundTripFolder = pattern;
    roundTripPath = pattern + "/round-trip.vxp";
    std::atexit([] {
        ::unlink(roundTripPath.c_str());
        ::rmdir(roundTripFolder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(::ftruncate(inputFd, 0) == 0, "ftruncate failed");
    check(size == 0 || ::pwrite(inputFd, data, size, 0) == static_cast<ssize_t>(size), "pwrite failed");

    static auto scratch = std::make_unique<ScratchBank>();
    fillWithSentinels(*scratch);
    const bool accepted = vnx::readBankFile(inputPath.c_str(), *scratch);
    check(namesTerminated(*scratch), "a name slot lost its terminator");
    if (accepted) {
        checkRoundTrip(*scratch);
    }
    return 0;
}
