// The bundle as a host finds it: every Turtle file passes lv2_validate, and lilv reads the
// plug-in, its UI and the presets as the code and the factory bank source have them.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "FactoryBankSource.h"
#include "Lv2Host.h"
#include "lv2/Lv2Identity.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

namespace fs = std::filesystem;
const fs::path kBundle = fs::path(VARNOXEL_BINARY_DIR) / "Varnoxel.lv2";

std::string output(const std::string& command, int& status) {
    std::string text;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        text += buffer;
    }
    status = pipe ? ::pclose(pipe) : -1;
    return text;
}

factorybank::FactoryBank factoryBank() {
    std::ifstream in(std::string(VARNOXEL_SOURCE_DIR) + "/resources/factory-bank/factory-bank.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return factorybank::parseFactoryBank(text.str()).bank;
}

TEST(Lv2Bundle, HoldsTheLibraryTheTurtleAndTheDataFiles) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kBundle)) {
        names.insert(entry.path().filename().string());
    }
    const std::set<std::string> expected = {"manifest.ttl", "Varnoxel.ttl",        "VarnoxelUI.ttl", "presets.ttl",
                                            "Varnoxel.so",  "VarnoxelDefault.vxb", "Varnoxel.dlx"};
    EXPECT_EQ(names, expected);
}

// Every Turtle file of the bundle at once, as a host reads them: each refers to what the others
// declare (the manifest types the plug-in and the presets, presets.ttl labels them).
TEST(Lv2Bundle, EveryTurtleFilePassesLv2Validate) {
    std::string files;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kBundle)) {
        if (entry.path().extension() == ".ttl") {
            files += " '" + entry.path().filename().string() + "'";
            ++count;
        }
    }
    EXPECT_EQ(count, 4);
    int status = 0;
    const std::string report = output("cd '" + kBundle.string() + "' && lv2_validate" + files, status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("Found 0 errors"), std::string::npos) << report;
}

struct World {
    World() : world(lilv_world_new()) {
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, (kBundle.string() + "/").c_str());
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
    }
    ~World() {
        for (LilvNode* node : nodes) {
            lilv_node_free(node);
        }
        lilv_world_free(world);
    }
    const LilvNode* uri(const char* text) { return nodes.emplace_back(lilv_new_uri(world, text)); }
    LilvWorld* world;
    std::vector<LilvNode*> nodes;
};

TEST(Lv2Bundle, LilvReadsThePluginItsPortsAndItsUi) {
    World w;
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), w.uri(lv2::kPluginUri));
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(lilv_plugin_verify(plugin));
    EXPECT_TRUE(
        lilv_world_ask(w.world, w.uri(lv2::kPluginUri), w.uri(LILV_NS_RDF "type"), w.uri(LV2_CORE__InstrumentPlugin)));
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<uint32_t>(lv2::kPortCount));

    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get(required, lilv_nodes_begin(required))), LV2_URID__map);
    lilv_nodes_free(required);

    const LilvPort* events = lilv_plugin_get_port_by_index(plugin, lv2::kControlPort);
    EXPECT_TRUE(lilv_port_supports_event(plugin, events, w.uri(LV2_MIDI__MidiEvent)));
    EXPECT_TRUE(lilv_port_supports_event(plugin, events, w.uri("http://lv2plug.in/ns/ext/time#Position")));
    for (uint32_t port : {uint32_t{lv2::kLeftPort}, uint32_t{lv2::kRightPort}}) {
        EXPECT_TRUE(lilv_port_is_a(plugin, lilv_plugin_get_port_by_index(plugin, port), w.uri(LV2_CORE__AudioPort)));
    }

    // The defaults are the program the instrument starts with; choices carry their points.
    const factorybank::BankSlots slots = factorybank::bankSlots(factoryBank());
    std::set<std::string> symbols;
    for (int i = 0; i < kNumParameters; ++i) {
        const LilvPort* port =
            lilv_plugin_get_port_by_index(plugin, lv2::kFirstParameterPort + static_cast<uint32_t>(i));
        ASSERT_TRUE(lilv_port_is_a(plugin, port, w.uri(LV2_CORE__ControlPort))) << i;
        symbols.insert(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
        LilvNode* fallback = nullptr;
        LilvNode* low = nullptr;
        LilvNode* high = nullptr;
        lilv_port_get_range(plugin, port, &fallback, &low, &high);
        EXPECT_EQ(lilv_node_as_float(fallback), slots.values[0][i]) << i;
        EXPECT_EQ(lilv_node_as_float(low), 0.0f);
        EXPECT_EQ(lilv_node_as_float(high), 1.0f);
        lilv_node_free(fallback);
        lilv_node_free(low);
        lilv_node_free(high);
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        const size_t count = points ? lilv_scale_points_size(points) : 0;
        lilv_scale_points_free(points);
        const Unit unit = parameterTable[static_cast<size_t>(i)].unit;
        EXPECT_EQ(count, unit == Unit::shape          ? 4u
                         : unit == Unit::procFunction ? 34u
                         : unit == Unit::toggle       ? 2u
                                                      : 0u)
            << i;
    }
    EXPECT_EQ(symbols.size(), static_cast<size_t>(kNumParameters)) << "port symbols repeat";

    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), lv2::kUiUri);
    EXPECT_TRUE(lilv_ui_is_a(ui, w.uri(LV2_UI__X11UI)));
    lilv_uis_free(uis);
}

// A preset per designed program, with its name, its category's bank and the program's values.
TEST(Lv2Bundle, EachDesignedProgramIsAPresetWithItsValues) {
    const factorybank::FactoryBank bank = factoryBank();
    const factorybank::BankSlots slots = factorybank::bankSlots(bank);
    ASSERT_FALSE(bank.programs.empty());
    TempDir config("config");
    config.setAsConfigHome();
    render::Lv2Host host(kBundle, lv2::kPluginUri, 48000.0, 256);
    World w;
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), w.uri(lv2::kPluginUri));
    LilvNodes* presets = lilv_plugin_get_related(plugin, w.uri(LV2_PRESETS__Preset));
    EXPECT_EQ(lilv_nodes_size(presets), bank.programs.size());
    lilv_nodes_free(presets);
    for (size_t k = 0; k < bank.programs.size(); ++k) {
        const std::string uri = lv2::kPresetPrefix + std::to_string(k + 1);
        const LilvNode* preset = w.uri(uri.c_str());
        lilv_world_load_resource(w.world, preset);
        LilvNode* label = lilv_world_get(w.world, preset, w.uri(LILV_NS_RDFS "label"), nullptr);
        ASSERT_NE(label, nullptr) << uri;
        EXPECT_EQ(lilv_node_as_string(label), bank.programs[k].name);
        lilv_node_free(label);
        LilvNode* group = lilv_world_get(w.world, preset, w.uri(LV2_PRESETS__bank), nullptr);
        ASSERT_NE(group, nullptr) << uri;
        EXPECT_EQ(lilv_node_as_uri(group),
                  std::string(lv2::kBankPrefix) + factorybank::categoryName(bank.programs[k].category));
        lilv_node_free(group);

        host.applyPreset(uri);
        for (int i = 0; i < kNumParameters; ++i) {
            ASSERT_EQ(host.parameter(i), slots.values[k][i]) << uri << " parameter " << i;
        }
    }
}

}  // namespace
}  // namespace vnx::test
