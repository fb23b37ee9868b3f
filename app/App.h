#pragma once
#include "app/Cli.h"

namespace app {

// Runs the game as the options say; returns the process exit code.
int Run(const CliOptions& options);

// Who a run is for: with `seen` off nothing is culled or drawn and work that only feeds the
// picture is left out, with `heard` off so is work that only feeds the sound (a headless run
// without a screenshot or a recording). Adds the render and UI systems if the engine has none.
void SetPresentation(bool seen, bool heard);

}  // namespace app
