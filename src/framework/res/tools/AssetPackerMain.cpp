// The asset packer executable (left out of the framework library).
#include <cstdio>
#include <string>

#include "framework/res/AssetPacker.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: asset_packer <source folder> <output folder> <package name>\n");
        return 2;
    }
    std::string error;
    if (!Tessora::Res::PackDirectory(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "asset_packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
