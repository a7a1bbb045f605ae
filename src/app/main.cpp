/*
 * Parses the arguments, then either prints the usage or hands the options to RunGame, whose result
 * becomes the exit status.
 */
#include <cstdio>
#include <exception>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "host/core/Log.h"

int main(int argc, char** argv) {
    // Standard output carries results only (the level table, the usage);
    // the log goes beside it.
    host::log::WriteToStandardError();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    // Checked before help, so a command line with an error ends in status 2 even if it also asks
    // for help.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "parklane: %s\n\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    // An exception escaping the game becomes a message and status 1.
    try {
        return app::RunGame(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parklane: fatal: %s\n", e.what());
        return 1;
    }
}
