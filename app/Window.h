#pragma once
// The windowed frame loop: real frame times, vsync and the frame-rate cap, window events.
#include "app/Cli.h"

namespace engine {
class Engine;
class Display;
}  // namespace engine

namespace app {

// Frame index (0-based) whose picture --screenshot writes: the last of --frames, the last of
// --seconds when frame times are fixed (headless), else the first.
int ScreenshotFrame(const CliOptions& options, float fixedDeltaTime, bool fixedFrames);

// Runs until the game or a stop signal asks to quit, or --frames / --seconds are done.
int RunWindow(engine::Engine& engine, engine::Display& display, const CliOptions& options);

}  // namespace app
