// The LV2 entry points against a careless host: no urid:map or a bad rate gives no instance,
// unconnected ports and odd events do no harm, and values that are not numbers leave the output
// finite. Drives the bundle's library through its descriptor, as a host does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "lv2/Lv2Identity.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

const std::string kLibrary = std::string(VARNOXEL_BINARY_DIR) + "/Varnoxel.lv2/" + lv2::kBinary;

struct UridMap {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri) {
                         auto& ids = static_cast<UridMap*>(handle)->ids;
                         return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
                     }};
    LV2_Feature feature{LV2_URID__map, &map};
};

class Lv2HostileHost : public ::testing::Test {
protected:
    void SetUp() override {
        config_.setAsConfigHome();
        library_ = dlopen(kLibrary.c_str(), RTLD_NOW);
        ASSERT_NE(library_, nullptr) << dlerror();
        const auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library_, "lv2_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor_ = entry(0);
        ASSERT_NE(descriptor_, nullptr);
        EXPECT_EQ(entry(1), nullptr);
    }
    void TearDown() override {
        if (library_) {
            dlclose(library_);
        }
    }

    TempDir config_{"config"};
    void* library_ = nullptr;
    const LV2_Descriptor* descriptor_ = nullptr;
    UridMap urids_;
};

TEST_F(Lv2HostileHost, NoInstanceWithoutUridMapOrWithABadRate) {
    const LV2_Feature* none[] = {nullptr};
    const LV2_Feature* withMap[] = {&urids_.feature, nullptr};
    EXPECT_EQ(descriptor_->instantiate(descriptor_, 48000.0, "", none), nullptr);
    EXPECT_EQ(descriptor_->instantiate(descriptor_, 48000.0, "", nullptr), nullptr);
    for (double rate : {0.0, -44100.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(descriptor_->instantiate(descriptor_, rate, "", withMap), nullptr) << rate;
    }
    LV2_Handle instance = descriptor_->instantiate(descriptor_, 48000.0, "", withMap);
    ASSERT_NE(instance, nullptr);
    descriptor_->cleanup(instance);
}

TEST_F(Lv2HostileHost, OddPortsEventsAndValuesLeaveTheOutputFinite) {
    const LV2_Feature* features[] = {&urids_.feature, nullptr};
    LV2_Handle instance = descriptor_->instantiate(descriptor_, 44100.0, "", features);
    ASSERT_NE(instance, nullptr);
    descriptor_->activate(instance);
    descriptor_->run(instance, 256);  // nothing connected
    descriptor_->connect_port(instance, lv2::kPortCount + 5, nullptr);

    std::vector<float> left(512), right(512);
    std::vector<float> controls(kNumParameters, std::nanf(""));
    controls[3] = std::numeric_limits<float>::infinity();  // osc1 vol
    controls[63] = 1e30f;                                  // volume
    std::vector<uint64_t> events(1024);
    descriptor_->connect_port(instance, lv2::kControlPort, events.data());
    descriptor_->connect_port(instance, lv2::kLeftPort, left.data());
    descriptor_->connect_port(instance, lv2::kRightPort, right.data());
    for (int i = 0; i < kNumParameters; ++i) {
        descriptor_->connect_port(instance, lv2::kFirstParameterPort + static_cast<uint32_t>(i), &controls[i]);
    }

    const LV2_URID midi = urids_.map.map(urids_.map.handle, LV2_MIDI__MidiEvent);
    for (int block = 0; block < 40; ++block) {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &urids_.map);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(events.data()), events.size() * 8);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        const struct {
            int64_t frame;
            std::vector<uint8_t> bytes;
        } odd[] = {
            {-5, {0x90, 60, 100}},                       // before the block
            {1'000'000'000, {0x90, 64, 100}},            // far after it
            {10, {0xF0, 0x7E, 0x00, 0x09, 0x01, 0xF7}},  // system exclusive
            {11, {}},                                    // empty
            {12, {0x90}},                                // a status byte alone
            {13, {0xB0, 120, 0}},                        // all sound off
            {14, {0xC0, 127}},                           // program change
            {std::numeric_limits<int64_t>::max(), {0x80, 60, 0}},
        };
        for (const auto& event : odd) {
            lv2_atom_forge_frame_time(&forge, event.frame);
            lv2_atom_forge_atom(&forge, static_cast<uint32_t>(event.bytes.size()), midi);
            if (!event.bytes.empty()) {
                lv2_atom_forge_write(&forge, event.bytes.data(), static_cast<uint32_t>(event.bytes.size()));
            }
        }
        lv2_atom_forge_pop(&forge, &sequence);
        descriptor_->run(instance, block % 2 ? 512 : 1);
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << "block " << block << " frame " << i;
        }
    }
    descriptor_->deactivate(instance);
    descriptor_->run(instance, 64);  // a host that runs an inactive instance hears silence
    EXPECT_EQ(left[0], 0.0f);
    descriptor_->cleanup(instance);
}

}  // namespace
}  // namespace vnx::test
