// The asset packer executable. The framework library globs every source of
// its folder, so the entry point only exists in the packer's own build.
#ifdef PARKLANE_ASSET_PACKER_MAIN

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/res/AssetPacker.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: asset_packer <source folder> [<more source folders>...] "
                     "<output folder> <package name>\n");
        return 2;
    }
    const std::vector<std::filesystem::path> sources(argv + 1, argv + argc - 2);
    std::string error;
    if (!Tessora::Res::PackDirectories(sources, argv[argc - 2], argv[argc - 1], error)) {
        std::fprintf(stderr, "asset_packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

#endif
