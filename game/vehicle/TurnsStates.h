#pragma once
// Turn-signal states of a vehicle's lamps, as the player's commands name them.
#include "engine/core/Reflection.h"

namespace game {

enum class TurnsStates { Off = 0, Left = 1, Right = 2, Alarm = 3 };
SKY_ENUM(TurnsStates, {"Off", 0}, {"Left", 1}, {"Right", 2}, {"Alarm", 3})

}  // namespace game
