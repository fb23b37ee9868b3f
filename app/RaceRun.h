#pragma once
// Races from the command line. --level N keeps the run's progress in a scratch store (the
// player's stored settings are never opened), stores N as the level to race and starts the race
// scene. --autopilot puts the racing AI on the player's bike, which also answers the fall panel
// with a respawn. Headless, the race runs to its result (or the time limit; with --all-finish on
// until every rider is over the line) and a JSON report is written: the same seed gives the same
// report, byte for byte.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace engine {
class Engine;
}

namespace app {

struct RaceRider {
    std::string name;                  // "player" or the opponent's object name
    std::string bike;                  // the bike's name (its VehicleName)
    float distanceM = 0.0f;            // path ridden, respawn jumps left out
    std::optional<float> finishTimeS;  // race time at the finish line, if crossed
    int resets = 0;                    // resets by its driver's stuck handling
    int falls = 0;                     // falls off the track
    int respawns = 0;                  // times put back on the track
};

struct RaceReport {
    int level = 0;
    uint32_t seed = 0;
    std::string result;  // "win", "loss", "fall" or "timeout"
    std::vector<RaceRider> riders;                              // the player first
    std::vector<std::pair<std::string, float>> finishOrder;     // rider name, race time
    int respawns = 0;
    int falls = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    int score = 0;
    int unlockedLevel = 0;   // the highest open level afterwards
    float raceTimeS = 0.0f;  // the race controller's play time at the end
    bool interrupted = false;  // the run was told to stop (a signal, a quit) before the race ended
};

// Stores the level to race in the (scratch) store and gives the build index of the race scene.
int PrepareRace(const CliOptions& options);
// Puts the autopilot on the player's bike of the loaded race scene; false without one.
bool AttachAutopilot(std::string& error);
// Runs the loaded race scene headless to its result, or to the frame or time limit of the options
// (default 900 s of game time). `beforeFrame` runs before each frame with its index.
bool RunRaceToResult(engine::Engine& engine, const CliOptions& options, RaceReport& report, std::string& error,
                     const std::function<void(int frame)>& beforeFrame = {});
std::string RaceReportJson(const RaceReport& report);
// The whole --autopilot run: exit code 0 (report written), 1 (no race to run) or 2 (bad report file).
int RunAutopilotRace(engine::Engine& engine, const CliOptions& options);

}  // namespace app
