#pragma once
// BoostBike: a boost pad. Riding through it shows the race's boost button for five seconds of
// game time; every pass starts its own five seconds, and the first to run out hides the button.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace game {

class BoostBike : public engine::Component {
public:
    static constexpr float ShowSeconds = 5.0f;  // s the boost button stays after a pass

    bool WantsUpdates() const override { return false; }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine HideBoostButton();
};

}  // namespace game
