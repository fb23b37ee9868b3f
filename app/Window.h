#pragma once
// The windowed frame loop.
#include <csignal>

#include "app/Cli.h"

namespace engine {
class Engine;
}

namespace app {

int RunWindow(engine::Engine& engine, const CliOptions& options, volatile std::sig_atomic_t& stop);

}  // namespace app
