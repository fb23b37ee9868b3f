#pragma once
// Scripted headless runs: the player's bike is put at a spawn point of the loaded scene and
// driven from a script; when the script ends a JSON report of the ride is written.
//
// The script: {"steps": [{"t": 0, "throttle": 1, "brake": 0, "steer": 0, "pitch": 0,
// "boost": false, "handbrake": false}, ...], "end": 12}. Each step holds from its time until the
// next; "end" is the total time (default: the last step's time), at most kMaxDriveSeconds. Every
// control may be left out (0 or false). A step may also give "cruise_kmh": the throttle and brake
// then hold that speed instead of taking "throttle" and "brake".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "engine/math/Vector3.h"

namespace engine {
class Engine;
}

namespace app {

struct DriveStep {
    float t = 0.0f;  // s from the start of the run
    float throttle = 0.0f, brake = 0.0f, steer = 0.0f, pitch = 0.0f;
    bool boost = false, handbrake = false;
    std::optional<float> cruiseKmh;
};

struct DriveScript {
    std::vector<DriveStep> steps;
    float end = 0.0f;  // s
};

struct DriveSample {
    float t = 0.0f;
    engine::Vector3 position;
    float speedKmh = 0.0f;
    float leanDeg = 0.0f;
    float pitchDeg = 0.0f;  // nose up positive
    bool frontGrounded = false, rearGrounded = false;
    bool airborne = false;
    int gear = 0;
};

struct DriveReport {
    float maxSpeedKmh = 0.0f;
    std::optional<float> timeTo100Kmh;
    float distanceM = 0.0f;
    float maxLeanDeg = 0.0f;
    float airtimeS = 0.0f;
    int upsets = 0;
    engine::Vector3 startPosition;
    engine::Vector3 finalPosition;
    float finalSpeedKmh = 0.0f;
    int finalGear = 0;
    int resets = 0;
    std::vector<DriveSample> samples;  // one per physics step
    bool interrupted = false;          // a stop signal ended the ride early
};

// Ten minutes of game time: longer rides are mistakes, and their report would run to gigabytes.
inline constexpr float kMaxDriveSeconds = 600.0f;

// False with a message naming `name` and the problem.
bool ParseDriveScript(const std::string& text, const std::string& name, DriveScript& out, std::string& error);
bool LoadDriveScript(const std::string& path, DriveScript& out, std::string& error);
// Drives the loaded scene's player car from `spawn` through the script. A stop signal ends it
// early: false, with `report.interrupted` set.
// `beforeStep`, when given, runs before each step with its index and the step count.
bool DriveOnScene(engine::Engine& engine, const std::string& spawn, const DriveScript& script, DriveReport& report,
                  std::string& error, const std::function<void(int step, int steps)>& beforeStep = {});
std::string ReportJson(const DriveReport& report);
// The whole run of --drive: exit code 0 (also when a stop signal ended it: the caller turns that
// into 128 + the signal), 1 (the scene cannot be driven, or the game quit mid-ride) or 2 (bad
// script, spawn or report file).
// With --screenshot the last step is also drawn to that PNG.
int RunDrive(engine::Engine& engine, const CliOptions& options);

}  // namespace app
