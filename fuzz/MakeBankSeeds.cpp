// Writes the bank fuzzer's seed files into a folder: a bank and a patch as the plug-in saves
// them, hand-written variants, and cut-off copies. Usage: make_bank_seeds FOLDER
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "files/BankFormat.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string minimalBank(int patches) {
    std::string text = "<bank product=\"varnoxel\" version=\"2.0\">\n";
    for (int k = 0; k < patches; ++k) {
        text += "<patch name=\"\" number=\"\"></patch>\n";
    }
    return text + "</bank>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ::mkdir(folder.c_str(), 0755);

    auto scratch = std::make_unique<vnx::ScratchBank>();
    for (int row = 0; row < vnx::kNumPrograms; ++row) {
        for (int position = 0; position < vnx::kNumParameters; ++position) {
            scratch->values[row][position] = static_cast<float>((row * 67 + position * 13) % 1001) / 1000.0f - 0.0005f;
        }
        std::snprintf(scratch->names[row].data(), vnx::kScratchNameSize, "Seed %d", row + 1);
    }
    const std::string bank = folder + "/bank.vxb";
    const std::string patch = folder + "/patch.vxp";
    if (!vnx::writeBankFile(bank.c_str(), *scratch) || !vnx::writePatchFile(patch.c_str(), *scratch, 7)) {
        std::fprintf(stderr, "make_bank_seeds: cannot write into %s\n", folder.c_str());
        return 1;
    }

    const std::string bankText = readFile(bank);
    const std::string patchText = readFile(patch);
    writeFile(folder + "/bank-start.vxb", bankText.substr(0, 12000));
    writeFile(folder + "/bank-without-end.vxb", bankText.substr(0, bankText.size() - 9));
    writeFile(folder + "/patch-third.vxp", patchText.substr(0, patchText.size() / 3));
    writeFile(folder + "/patch-two-thirds.vxp", patchText.substr(0, patchText.size() * 2 / 3));
    writeFile(folder + "/minimal-256.vxb", minimalBank(256));
    writeFile(folder + "/minimal-257.vxb", minimalBank(257));
    writeFile(folder + "/blanks.vxb",
              "< bank product = \"x\" version = \"y\" >\n< patch name = \"A\" number = \"1\" >\n"
              "\t<p  i = \"volume\" > 1e-1< / p >\n\t<p i=\"not used\">-.5</p>\n\t<p i=\"unknown\">7</p>\n"
              "</patch>\n</bank>\n");
    return 0;
}
