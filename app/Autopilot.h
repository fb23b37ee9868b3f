#pragma once
// The --autopilot rider: the racing AI on the player's bike, bound like an opponent's (it takes
// the bike itself, at the countdown's end), on the level's route with the autopilot's own tuning, the fall
// panel answered with a respawn after a second and repair pressed for a lost or worn-through
// wheel, as a player would press them.
#include <string>

namespace app {

// The asset of the autopilot's tuning.
inline constexpr const char* kAutopilotTuning = "AIAutopilot";
// s from the start when the autopilot sets off: the end of the race's 4 s countdown, when a
// player's controls come alive.
inline constexpr float kAutopilotStart = 4.0f;

// Puts the autopilot on the player's bike of the loaded race scene; false (with why) without one.
bool AttachRacingAutopilot(std::string& error);

}  // namespace app
