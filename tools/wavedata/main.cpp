// Writes the waveform data file: varnoxel-wavedata OUTPUT
//
// The file is written beside OUTPUT under a temporary name and renamed into place,
// so an interrupted or failed run never leaves a truncated file that the build
// would take as up to date.
#include "WaveData.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "varnoxel-wavedata") << " OUTPUT\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::filesystem::path partial = output.string() + ".tmp";

    try {
        const std::vector<uint8_t> bytes = varnoxel::wavedata::renderFile();
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            file.close();
            if (!file) {
                throw std::runtime_error("cannot write " + partial.string());
            }
        }
        std::filesystem::rename(partial, output);
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        std::cerr << "varnoxel-wavedata: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
