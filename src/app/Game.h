#pragma once

#include "app/CommandLine.h"

namespace app {

// Sets up the host for one run (paths, logs, runtime) and drives frames until
// asked to stop. Returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
