// The waveform data file: what is read of a whole, a short or a missing file, and one copy of
// the recordings per file for every instance of the process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/WaveDataFile.h"
#include "instrument/WaveBankCache.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

void writeBlocks(const std::string& path, int blocks, int16_t value) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> bytes(static_cast<size_t>(kWaveDataBlockFrames) * 2 * static_cast<size_t>(blocks));
    for (size_t i = 0; i < bytes.size(); i += 2) {
        bytes[i] = static_cast<char>(value & 0xFF);
        bytes[i + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(WaveDataFile, ReadsWhatIsThereAndSaysWhatIsMissing) {
    TempDir dir("waves");
    FileError error;
    EXPECT_TRUE(readWaveDataFile(dir.file("none.dlx"), error).empty());
    EXPECT_EQ(error.problem, FileProblem::openFailed);

    writeBlocks(dir.file("short.dlx"), 2, -1234);  // two whole blocks, then nothing
    const std::vector<int16_t> twoBlocks = readWaveDataFile(dir.file("short.dlx"), error);
    EXPECT_EQ(error.problem, FileProblem::badContent);
    ASSERT_EQ(twoBlocks.size(), static_cast<size_t>(kWaveDataBlockFrames) * 2);
    EXPECT_EQ(twoBlocks.back(), -1234);

    const std::vector<int16_t> whole = readWaveDataFile(VARNOXEL_OUT_DIR "/Varnoxel.dlx", error);
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(whole.size(), static_cast<size_t>(kWaveDataBlockFrames) * kWaveDataBlocks);
}

TEST(WaveDataFile, OneCopyPerFileIsShared) {
    FileError error;
    const auto a = sharedWaveBank(VARNOXEL_OUT_DIR "/Varnoxel.dlx", error);
    const auto b = sharedWaveBank(VARNOXEL_OUT_DIR "/Varnoxel.dlx", error);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a->sample(7).data[100], 0);  // the generated saw
}

}  // namespace
}  // namespace vnx::test
