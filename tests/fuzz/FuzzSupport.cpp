/*
 * Gives the fuzz targets their shared process-wide pieces: the abort on a broken check, the data
 * folder, input files and a silent log. Folder and log level are set through function-local
 * statics, so targets may ask for them on every input at no further cost. A setup failure also
 * ends in Broken.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/device/Paths.h"

namespace fuzzing {

void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    std::abort();
}

const std::filesystem::path& DataDir() {
    // Order matters: the folder must exist before its path is configured.
    static const testing_support::TempDir dir("fuzz");
    static const bool configured = host::Paths::Configure(dir.Path(), PARKLANE_FUZZ_RESOURCES);
    if (!configured)
        Broken("the fuzz data folder cannot be used", __FILE__, __LINE__);
    return dir.Path();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        Broken("the input cannot be written to the data folder", __FILE__, __LINE__);
}

void QuietLog() {
    static const bool quiet = [] {
        host::log::SetLevel("off");
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzzing
