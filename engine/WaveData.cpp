#include "engine/WaveData.h"

#include "platform/InputFile.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>

namespace vnx {

namespace {

struct SampleLayout {
    int32_t rootKey;
    int32_t loopLength;
};

// Loop lengths bind the data file: every recording holds a whole number of cycles in its loop.
constexpr std::array<SampleLayout, kWaveSamples> kLayout{{
    {57, 99223},  // sine
    {45, 97859}, {57, 98645}, {69, 98786}, {81, 99022}, {93, 99126},  // pulse
    {45, 97882}, {57, 98450}, {69, 98790}, {81, 70678}, {93, 99066},  // saw
    {45, 97856}, {57, 98645}, {69, 98991}, {81, 99115}, {93, 99098},  // square
}};

void makeSine(int16_t* data) {
    // 440 Hz at 44100 Hz, the phase kept in single precision as the recording is defined.
    float phase = 0.0f;
    for (int32_t j = 0; j < kWaveFrames; ++j) {
        data[j] = static_cast<int16_t>(std::trunc(std::sin(2.0 * std::numbers::pi * phase) * 5300.0));
        phase += 0.009977324f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
    }
}

// Reads up to 15 blocks of little-endian 16-bit samples; whatever is missing stays silent.
void readRecordings(const std::string& path, int16_t* data) {
    // Only a regular file of at most the recordings' size and a little more: a FIFO or a device
    // in its place must not block the host, a huge file must not be read to its end.
    constexpr uint64_t kLimit = static_cast<uint64_t>(kWaveSamples) * kWaveFrames * 2 + 65536;
    const InputFile input(path.c_str(), kLimit);
    std::FILE* file = input.stream();
    if (!file) {
        return;
    }
    std::vector<unsigned char> block(static_cast<size_t>(kWaveFrames) * 2);
    for (int s = 1; s < kWaveSamples; ++s) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        int16_t* out = data + static_cast<size_t>(s) * kWaveFrames;
        for (size_t j = 0; j + 1 < got; j += 2) {
            out[j / 2] = static_cast<int16_t>(static_cast<uint16_t>(block[j] | (block[j + 1] << 8)));
        }
        if (got < block.size()) {
            break;
        }
    }
}

}  // namespace

WaveBank::WaveBank(const std::string& dataFile) : data_(static_cast<size_t>(kWaveSamples) * kWaveFrames, 0) {
    makeSine(data_.data());
    readRecordings(dataFile, data_.data());
    for (int s = 0; s < kWaveSamples; ++s) {
        samples_[s] = {data_.data() + static_cast<size_t>(s) * kWaveFrames, kWaveRate, kLayout[s].loopLength,
                       kLayout[s].rootKey};
    }
}

std::shared_ptr<const WaveBank> sharedWaveBank(const std::string& dataFile) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const WaveBank>> banks;
    std::lock_guard<std::mutex> lock(mutex);
    std::weak_ptr<const WaveBank>& slot = banks[dataFile];
    std::shared_ptr<const WaveBank> bank = slot.lock();
    if (!bank) {
        bank = std::make_shared<const WaveBank>(dataFile);
        slot = bank;
    }
    return bank;
}

}  // namespace vnx
