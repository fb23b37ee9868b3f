#pragma once
// B: the settings assets, loaded once per engine by the name "Settings" and cached.
//
//   if (B::GameSettings().EnumMeasurementSystem == MeasurementSystem::Mile) ...
//
// Never null: when content has no usable Settings asset, one error naming the file is logged and
// code defaults stand in, so a broken content folder shows up in the log instead of crashing.
// The cache belongs to the engine that loaded it; a new engine (another content folder, the next
// test) loads afresh.
#include "game/common/Settings.h"

namespace game {

class B {
public:
    static game::Settings& Settings();
    static game::GameSettings& GameSettings();
    static game::ResourcesSettings& ResourcesSettings();
};

}  // namespace game
