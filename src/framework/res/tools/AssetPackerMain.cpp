// The asset packer executable (left out of the framework library).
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
    // The last two arguments are the output folder and the package name, and those before them are
    // sources: "asset_packer a b out Main" has argc 5 and packs a and b into out.
    const std::vector<std::filesystem::path> sources(argv + 1, argv + argc - 2);
    std::string error;
    if (!Tessora::Res::PackDirectories(sources, argv[argc - 2], argv[argc - 1], error)) {
        std::fprintf(stderr, "asset_packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
