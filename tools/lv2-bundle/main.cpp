// Writes the Turtle files of the LV2 bundle from the factory bank source:
//
//   varnoxel-lv2-bundle SOURCE BUNDLE_FOLDER
//
// A fault in the source prints "SOURCE: message" and fails with status 1, so the build stops.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "BundleTurtle.h"
#include "lv2/Lv2Identity.h"

namespace {

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: varnoxel-lv2-bundle SOURCE BUNDLE_FOLDER\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << argv[1] << ": cannot read the factory bank source\n";
        return 1;
    }
    const vnx::factorybank::ParseResult source = vnx::factorybank::parseFactoryBank(text.str());
    if (!source.ok()) {
        std::cerr << argv[1] << ": " << source.error << "\n";
        return 1;
    }
    namespace b = vnx::lv2bundle;
    const std::string folder = std::string(argv[2]) + "/";
    const std::pair<const char*, std::string> files[] = {
        {"manifest.ttl", b::manifestTtl(source.bank)},
        {vnx::lv2::kPluginTtl, b::pluginTtl(source.bank)},
        {vnx::lv2::kUiTtl, b::uiTtl()},
        {vnx::lv2::kPresetsTtl, b::presetsTtl(source.bank)},
    };
    for (const auto& [name, content] : files) {
        if (!writeText(folder + name, content)) {
            std::cerr << "varnoxel-lv2-bundle: cannot write " << folder << name << "\n";
            return 1;
        }
    }
    return 0;
}
