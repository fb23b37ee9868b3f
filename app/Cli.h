#pragma once
// The skyramp command line. Every flag is one row of the table in Cli.cpp, with its help text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CliOptions {
    bool help = false;
    std::string scene;            // a build index or a scene name; empty: the first scene
    bool headless = false;
    int frames = -1;              // stop after this many frames (-1: no limit)
    double seconds = -1.0;        // stop after this much game time (-1: no limit)
    std::optional<uint32_t> seed;
    std::string contentDir;       // empty: the built-in content
    std::string logLevel = "info";
    std::string screenshot;       // write a PNG of the last frame (--frames N) to this file
    bool touch = false;           // desktop touch mode: the mouse is a finger (the right button pins a second), the platform counts as mobile
    std::string drive;            // scripted run: drive the player's bike from this JSON script (headless)
    std::string spawn;            // spawn point of the scripted run (default "Straight")
    std::string report;           // where a scripted run's or a race's JSON report goes (default: standard output)
    int width = 1280, height = 720;  // --size: pixels of the window or the offscreen picture
    std::string audioOut;         // record everything the game plays into this WAV (48 kHz stereo)
    std::string telemetry;        // write one CSV row per physics step per vehicle to this file
    int level = -1;               // race this level (0..19) in the race scene, with a scratch settings store; -1: none
    bool autopilot = false;       // with --level: the racing AI rides the player's bike
    bool allFinish = false;       // with --autopilot: race on after the result until every rider has finished
};

// Levels of the race scene: 0 to LastLevel.
inline constexpr int LastLevel = 19;

struct CliResult {
    bool ok = true;
    std::string error;  // what was wrong, naming the flag
};

CliResult ParseCommandLine(const std::vector<std::string>& args, CliOptions& out);
std::string Usage();

// Writes a run's report where --report says (`file`), or to standard output without one: exit
// code 0, or 2 when the file cannot be written.
int WriteReport(const std::string& text, const std::string& file);

}  // namespace app
