// The LV2 state through lilv: a saved state brings a fresh instance to the same samples and the
// same state, after a MIDI program change left the host's ports behind; a state that is not a
// whole, valid one is refused and changes nothing.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <cstring>
#include <string>
#include <vector>

#include "Lv2Host.h"
#include "lv2/Lv2Identity.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

using render::BlockEvent;
using render::Lv2Host;

const std::filesystem::path kBundle = std::filesystem::path(VARNOXEL_BINARY_DIR) / "Varnoxel.lv2";
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;

std::vector<float> play(Lv2Host& host, int blocks, std::vector<BlockEvent> first = {}) {
    std::vector<float> left(kBlock), right(kBlock), all;
    for (int b = 0; b < blocks; ++b) {
        std::vector<BlockEvent> events = b == 0 ? first : std::vector<BlockEvent>{};
        if (b % 40 == 1) {
            events.push_back({17, {0x90, static_cast<uint8_t>(48 + b / 10), 100}});
            events.push_back({90, {0x90, static_cast<uint8_t>(55 + b / 10), 80}});
        }
        if (b % 40 == 30) {
            events.push_back({5, {0x80, static_cast<uint8_t>(48 + b / 10), 0}});
            events.push_back({6, {0x80, static_cast<uint8_t>(55 + b / 10), 0}});
        }
        host.process(events, {static_cast<double>(b) * kBlock, 120.0, 0.0}, left.data(), right.data(), kBlock);
        all.insert(all.end(), left.begin(), left.end());
        all.insert(all.end(), right.begin(), right.end());
    }
    return all;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class Lv2State : public ::testing::Test {
protected:
    Lv2State() : config_("config") { config_.setAsConfigHome(); }

    // A preset, then a MIDI program change to program 3 and an edit of it through its port:
    // the host's other ports still hold the preset's values. Empty blocks only: the audio side
    // starts from its beginning, as in a fresh instance.
    static void setUp(Lv2Host& host) {
        host.applyPreset(std::string(lv2::kPresetPrefix) + "9");
        runEmpty(host, {{0, {0xC0, 2, 0}}});
        host.setParameter(46, 0.35f);
        host.setParameter(52, 1.0f);
        runEmpty(host, {});
    }

    static void runEmpty(Lv2Host& host, const std::vector<BlockEvent>& events) {
        float left = 0.0f;
        float right = 0.0f;
        host.process(events, {0.0, 120.0, 0.0}, &left, &right, 0);
    }

    TempDir config_;
};

TEST_F(Lv2State, ASavedStateGivesAFreshInstanceTheSameStateAndSamples) {
    Lv2Host saved(kBundle, lv2::kPluginUri, kRate, kBlock);
    setUp(saved);
    const std::string state = saved.saveState();
    EXPECT_NE(state.find(lv2::kSessionKey), std::string::npos);
    const std::vector<float> expected = play(saved, 120);

    Lv2Host fresh(kBundle, lv2::kPluginUri, kRate, kBlock);
    ASSERT_TRUE(fresh.restoreState(state));
    EXPECT_EQ(fresh.saveState(), state);
    const std::vector<float> heard = play(fresh, 120);
    EXPECT_TRUE(sameBits(heard, expected));
}

// What the plug-in's retrieve function hands out: one property.
struct Offered {
    LV2_URID key;
    std::vector<unsigned char> bytes;
    LV2_URID type;
};

const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
    const auto* offered = static_cast<const Offered*>(handle);
    if (key != offered->key) {
        return nullptr;
    }
    *size = offered->bytes.size();
    *type = offered->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return offered->bytes.data();
}

// The session bytes the plug-in stores.
LV2_State_Status store(LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t, uint32_t) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(handle);
    const auto* data = static_cast<const unsigned char*>(value);
    bytes->assign(data, data + size);
    return LV2_STATE_SUCCESS;
}

TEST_F(Lv2State, ABadStateIsRefusedAndChangesNothing) {
    Lv2Host host(kBundle, lv2::kPluginUri, kRate, kBlock);
    setUp(host);
    const auto* state = static_cast<const LV2_State_Interface*>(host.extensionData(LV2_STATE__interface));
    ASSERT_NE(state, nullptr);
    std::vector<unsigned char> good;
    ASSERT_EQ(state->save(host.handle(), store, &good, 0, nullptr), LV2_STATE_SUCCESS);
    const std::string before = host.saveState();

    const LV2_URID session = host.map(lv2::kSessionKey);
    const LV2_URID program = host.map(lv2::kProgramKey);
    const LV2_URID chunk = host.map(LV2_ATOM__Chunk);
    const LV2_URID integer = host.map(LV2_ATOM__Int);
    std::vector<unsigned char> halved(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    std::vector<unsigned char> notANumber = good;
    std::memset(notANumber.data() + 56, 0xFF, 4);  // the first value of program 1
    std::vector<unsigned char> otherMarker = good;
    otherMarker[0] ^= 0x20;
    const auto number = [](int32_t value) {
        std::vector<unsigned char> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    const struct {
        const char* what;
        Offered offered;
    } cases[] = {
        {"half the bytes", {session, halved, chunk}},
        {"a byte more", {session, longer, chunk}},
        {"a value that is not a number", {session, notANumber, chunk}},
        {"another marker", {session, otherMarker, chunk}},
        {"no bytes", {session, {}, chunk}},
        {"the bytes as another type", {session, good, integer}},
        {"program 0", {program, number(0), integer}},
        {"program 257", {program, number(257), integer}},
        {"a program number as a chunk", {program, number(5), chunk}},
        {"no property of ours", {host.map("urn:other:key"), good, chunk}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(state->restore(host.handle(), retrieve, const_cast<Offered*>(&c.offered), 0, nullptr),
                  LV2_STATE_SUCCESS)
            << c.what;
        EXPECT_EQ(host.saveState(), before) << c.what;
    }

    // And the sound is that of an instance that never saw them.
    Lv2Host untouched(kBundle, lv2::kPluginUri, kRate, kBlock);
    setUp(untouched);
    EXPECT_TRUE(sameBits(play(host, 120), play(untouched, 120)));
}

}  // namespace
}  // namespace vnx::test
