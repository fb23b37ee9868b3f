#pragma once
#include "app/Cli.h"

namespace app {

// Runs the game as the options say; returns the process exit code.
int Run(const CliOptions& options);

}  // namespace app
