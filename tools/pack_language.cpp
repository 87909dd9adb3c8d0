// Turns a language source into a file for the DLL's "lan" folder.
// usage: pack_language KEY_NUMBERS SOURCE.xml TARGET.lan
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/container_writer.h"

namespace {

void Pack(const std::string& keyPath, const std::string& sourcePath, const std::string& targetPath) {
    std::ostringstream source;
    if (!(source << std::ifstream(sourcePath, std::ios::binary).rdbuf())) {
        throw std::runtime_error("cannot read " + sourcePath);
    }
    const std::string container = MakeContainer(ReadPrivateKey(keyPath), NewFileKey(), source.str());
    if (!(std::ofstream(targetPath, std::ios::binary) << container << std::flush)) {
        throw std::runtime_error("cannot write " + targetPath);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pack_language KEY_NUMBERS SOURCE.xml TARGET.lan\n";
        return 2;
    }
    try {
        Pack(argv[1], argv[2], argv[3]);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "pack_language: " << error.what() << '\n';
        return 1;
    }
}
