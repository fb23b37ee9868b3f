#pragma once
// ButtonClickSound: the UI click, for the HUD's tap buttons to bind their click to. It plays
// through the game's SoundManager when one runs (it is made in the splash scene, so a scene
// opened on its own is silent).
#include "engine/core/Component.h"

namespace game {

class ButtonClickSound : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void Play();
};

}  // namespace game
