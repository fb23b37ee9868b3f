#pragma once
// BindPlayerAtStart: binds the player's rig to the scene's player car at first activation, the
// job the race's intro camera does when its intro ends. For scenes without an intro (the test
// track).
#include "engine/core/Component.h"

namespace game {

class BindPlayerAtStart : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void Start() override;
};

}  // namespace game
