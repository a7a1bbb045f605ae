// Build step: turns the translators' text table (CSV) into the text table
// asset and its language companion, and fails the build when the table has
// a gap (see TextTable.h).
//
//   parklane-texttable TABLE.csv OUT_TABLE.json OUT_COMPANION.json

#include <cstdio>
#include <string>
#include <vector>

#include "app/tools/TextTable.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TABLE.csv OUT_TABLE.json OUT_COMPANION.json\n",
                     argc > 0 ? argv[0] : "parklane-texttable");
        return 2;
    }
    std::vector<std::string> errors;
    if (!app::tools::BuildTextTable(argv[1], argv[2], argv[3], errors)) {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        std::fprintf(stderr, "parklane-texttable: %zu problem(s); no text table written\n",
                     errors.size());
        return 1;
    }
    return 0;
}
