// Builds the factory bank from its readable source.
//
//   varnoxel-factory-bank SOURCE OUTPUT.vxb   writes the bank file (all 256 programs)
//   varnoxel-factory-bank --list SOURCE       prints each designed program as one line:
//                                             number, category, name and INDEX=VALUE for all 64
//
// A fault in the source prints "SOURCE:LINE: message" and fails with status 1, so the build
// stops. The bank goes through the plug-in's own bank writer, which replaces the file only
// when it was written whole.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "FactoryBankSource.h"
#include "files/BankFormat.h"
#include "files/ScratchBank.h"

namespace fb = vnx::factorybank;

namespace {

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

void list(const fb::FactoryBank& bank) {
    for (size_t k = 0; k < bank.programs.size(); ++k) {
        const fb::DesignedProgram& program = bank.programs[k];
        std::printf("%zu\t%s\t%s\t", k + 1, fb::categoryName(program.category), program.name.c_str());
        for (int i = 0; i < vnx::kNumParameters; ++i) {
            char value[32] = {};
            std::to_chars(value, value + sizeof value - 1, program.values[i]);  // shortest exact form
            std::printf("%s%d=%s", i == 0 ? "" : " ", i, value);
        }
        std::printf("\n");
    }
}

bool write(const fb::FactoryBank& bank, const std::string& path) {
    // The programs as the plug-in holds them, then into file order by the plug-in's own code.
    auto programs = std::make_unique<vnx::ProgramBank>();
    const fb::BankSlots slots = fb::bankSlots(bank);
    for (int k = 0; k < vnx::kNumPrograms; ++k) {
        (*programs)[k].setValues(slots.values[k]);
        (*programs)[k].setName(slots.names[k].c_str());
    }
    auto scratch = std::make_unique<vnx::ScratchBank>();
    vnx::fillScratchBank(*scratch, *programs);
    return vnx::writeBankFile(path.c_str(), *scratch);
}

}  // namespace

int main(int argc, char** argv) {
    const bool listing = argc == 3 && std::string(argv[1]) == "--list";
    if (argc != 3) {
        std::cerr << "usage: varnoxel-factory-bank SOURCE OUTPUT.vxb\n"
                     "       varnoxel-factory-bank --list SOURCE\n";
        return 2;
    }
    const std::string source = listing ? argv[2] : argv[1];
    std::string text;
    if (!readText(source, text)) {
        std::cerr << source << ": cannot read the factory bank source\n";
        return 1;
    }
    const fb::ParseResult result = fb::parseFactoryBank(text);
    if (!result.ok()) {
        // "line N: ..." becomes "SOURCE:N: ...", the form editors and build logs link to.
        std::string message = result.error;
        if (message.rfind("line ", 0) == 0) {
            message = message.substr(5);
        }
        std::cerr << source << ":" << message << "\n";
        return 1;
    }
    if (listing) {
        list(result.bank);
        return 0;
    }
    if (!write(result.bank, argv[2])) {
        std::cerr << "varnoxel-factory-bank: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
