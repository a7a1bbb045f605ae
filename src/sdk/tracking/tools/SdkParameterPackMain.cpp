// Build step: encrypts the readable SDK parameter source into the resource
// the game reads.
//   sdk_parameter_packer SOURCE.json OUTPUT
// The key text comes from the environment (PARKLANE_SDK_PARAMETER_KEY) so
// that it appears in no command line or build log.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/crypto/Crypto.h"
#include "sdk/tracking/SdkParameter.h"

using Tessora::Sdk::Root;
using Tessora::Sdk::SdkParameter;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sdk_parameter_packer SOURCE.json OUTPUT\n";
        return 2;
    }
    const char* key = std::getenv("PARKLANE_SDK_PARAMETER_KEY");
    if (!key || !SdkParameter::IsWellFormedKey(key)) {
        std::cerr << "sdk_parameter_packer: PARKLANE_SDK_PARAMETER_KEY is missing or not ten "
                     "digits and six lower-case hex letters; nothing written\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "sdk_parameter_packer: cannot read " << argv[1] << "; nothing written\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Root root;
    try {
        const nlohmann::json json = nlohmann::json::parse(text.str());
        root = json.at("data").get<Root>();
    } catch (const nlohmann::json::exception& e) {
        std::cerr << "sdk_parameter_packer: " << argv[1]
                  << " is not {\"data\": {\"server\": [...]}}: " << e.what()
                  << "; nothing written\n";
        return 1;
    }
    // The checksum of the entries, so a reader can tell a edited file.
    if (root.md5.empty())
        root.md5 = host::crypto::Md5Hex(nlohmann::json(root.server).dump());
    const auto sealed = SdkParameter::Encode(root, key);
    if (!sealed) {
        std::cerr << "sdk_parameter_packer: encryption failed; nothing written\n";
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << *sealed;
    if (!file.good()) {
        std::cerr << "sdk_parameter_packer: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
