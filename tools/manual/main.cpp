// varnoxel-manual: rewrites the generated parts of docs/manual.md and its pictures in
// docs/manual/ from the code. Exit codes: 0 done, 1 error, 2 bad command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Manual.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: varnoxel-manual --write SOURCE_DIR [--plugin PATH]\n"
    "Rewrites the generated sections of SOURCE_DIR/docs/manual.md and the pictures in\n"
    "SOURCE_DIR/docs/manual/. --plugin: the Varnoxel.so that renders the spectrograms\n"
    "(default: ../Varnoxel/Varnoxel.so beside this program).\n";

}  // namespace

int main(int argc, char** argv) {
    fs::path root;
    fs::path plugin = fs::absolute(argv[0]).parent_path().parent_path() / "Varnoxel/Varnoxel.so";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
            plugin = argv[++i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (root.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const fs::path manual = root / "docs/manual.md";
        std::string text = vnx::manual::readFile(manual);
        for (const auto& section : vnx::manual::generatedSections(root)) {
            text = vnx::manual::replaceSection(text, section.name, section.text);
        }
        vnx::manual::drawPictures(root, plugin, root / "docs/manual");
        vnx::manual::writeFile(manual, text);
        std::printf("wrote %s and its pictures in %s\n", manual.c_str(), (root / "docs/manual").c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varnoxel-manual: %s\n", error.what());
        return 1;
    }
    return 0;
}
