#pragma once
// SimpleChaseView: a plain chase view for scenes without the game's camera rig (the test track).
// It follows the player's car from behind and above, turning with the car's heading, and widens
// the field of view while boosting. It stands aside while its camera hangs under another object
// (the rig's vehicle camera takes the scene's main camera when the player is bound).
//
// Each frame, after the frame calls:
//   1. the target: the GameController's player car (or Target when set);
//   2. the wanted offset: Distance behind along the car's flattened heading, Height above;
//   3. heading and offset close in on it exponentially (FollowSharpness per second), so the view
//      swings round in turns but keeps its distance at any speed;
//   4. the field of view eases toward BaseFov, plus BoostFov while the car boosts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace game {

class CarController;

class SimpleChaseView : public engine::Component {
public:
    engine::Ref<CarController> Target;  // empty: the player's car
    float Distance = 5.5f;              // m behind the car
    float Height = 2.0f;                // m above the car's root
    float LookHeight = 1.0f;            // m above the root the view aims at
    float FollowSharpness = 10.0f;      // 1/s, how fast the view closes on the wanted pose
    float BaseFov = 60.0f;              // degrees
    float BoostFov = 12.0f;             // extra degrees while boosting

    void LateUpdate() override;

private:
    bool placed_ = false;
    engine::Vector3 heading_ = engine::Vector3::forward;
    engine::Vector3 offset_;
};

}  // namespace game
