// The files every instance of a process shares once read (the default bank, the waveform data):
// one copy while the file is unchanged, a fresh read once it was replaced, nothing for a file
// that cannot be read, and one copy for instances made on several threads at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/SharedBankFile.h"
#include "files/WaveDataFile.h"
#include "instrument/WaveBankCache.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

constexpr int kVolume = 63;  // key position of "volume"

// Rewrites path with text and moves its modification time on, so that even a rewrite within
// the file system's time resolution counts as a new version.
void replaceFile(const std::string& path, const std::string& text) {
    const auto before = std::filesystem::exists(path) ? std::filesystem::last_write_time(path)
                                                      : std::filesystem::file_time_type::clock::now();
    writeFile(path, text);
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
}

std::string bankWithVolume(const std::string& volume) {
    return kBankStart + patchText("A", "1", {{"volume", volume}}) + kBankEnd;
}

TEST(SharedBankFile, OneParseUntilTheFileIsReplaced) {
    TempDir dir("shared-bank");
    const std::string path = dir.file("default.vxb");
    replaceFile(path, bankWithVolume("0.25"));
    FileError error;
    const auto first = sharedBankFile(path, error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sharedBankFile(path, error), first);
    EXPECT_EQ(first->values[0][kVolume], 0.25f);

    replaceFile(path, bankWithVolume("0.75"));
    const auto second = sharedBankFile(path, error);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->values[0][kVolume], 0.75f);
    EXPECT_EQ(first->values[0][kVolume], 0.25f);  // whoever holds the old one keeps it

    replaceFile(path, "<bank");  // damaged: nothing, and the next request reads again
    EXPECT_EQ(sharedBankFile(path, error), nullptr);
    EXPECT_FALSE(error.ok());
    replaceFile(path, bankWithVolume("0.5"));
    ASSERT_NE(sharedBankFile(path, error), nullptr);
    EXPECT_EQ(sharedBankFile(path, error)->values[0][kVolume], 0.5f);

    std::filesystem::remove(path);
    EXPECT_EQ(sharedBankFile(path, error), nullptr);
    EXPECT_EQ(error.problem, FileProblem::openFailed);
}

TEST(SharedBankFile, InstancesOnSeveralThreadsShareOneParse) {
    TempDir dir("shared-bank-threads");
    const std::string path = dir.file("default.vxb");
    replaceFile(path, bankWithVolume("0.25"));
    std::vector<std::shared_ptr<const ScratchBank>> banks(8);
    std::vector<std::thread> threads;
    for (auto& bank : banks) {
        threads.emplace_back([&bank, &path] {
            FileError error;
            bank = sharedBankFile(path, error);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& bank : banks) {
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank, banks[0]);
    }
}

TEST(SharedWaveBank, ReadAgainOnceTheFileIsReplaced) {
    TempDir dir("shared-waves");
    const std::string path = dir.file("Varnoxel.dlx");
    const auto blocks = [](int16_t value) {  // a whole file
        std::string bytes(static_cast<size_t>(kWaveDataBlockFrames) * kWaveDataBlocks * 2, '\0');
        for (size_t i = 0; i < bytes.size(); i += 2) {
            bytes[i] = static_cast<char>(value & 0xFF);
            bytes[i + 1] = static_cast<char>((value >> 8) & 0xFF);
        }
        return bytes;
    };
    replaceFile(path, blocks(1000));
    FileError error;
    const auto first = sharedWaveBank(path, error);
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(sharedWaveBank(path, error), first);
    EXPECT_EQ(first->sample(1).data[10], 1000);

    replaceFile(path, blocks(-1000));
    const auto second = sharedWaveBank(path, error);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->sample(1).data[10], -1000);
    EXPECT_EQ(first->sample(1).data[10], 1000);
}

}  // namespace
}  // namespace vnx::test
