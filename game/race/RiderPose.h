#pragma once
// RiderPose: the rider's body follows its bike. Sits on the rider's root beside BikeAnimation and
// writes the values BikeAnimation feeds the animator; the rider leans and pitches with the bike
// anyway, being its child, and this adds what a rider does on top.
//
// Each frame, while BikeAnimation holds the rider on the bike:
//   1. steer (the animator's "right") eases toward the bike's lean: leaning into a turn the
//      rider hangs further in, fully at leanForFullSteer, never past maxSteer;
//   2. grounded follows the bike's wheels, after airDelay in the air (a bump keeps the ride pose);
//   3. the rider's pitch eases toward the driver's pitch input.
// Animator IK pass (before the limbs are solved): the spine tucks the rider down over the tank,
// as the bike's low, far bars want, and bends further forward for a stoppie and back for a
// wheelie by the eased pitch; the neck takes most of the tuck back so the rider looks ahead.
// The hands then reach the grips in every pose.
// Once BikeAnimation lets the rider go (the finish), the animator's "dismount" is set: a
// victory then ends with the rider stepping off and walking away.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class BikeAnimation;
class BikeController;

struct RiderPoseConfig {
    float leanForFullSteer = 35.0f;  // degrees of bike lean at which the rider hangs in fully
    float maxSteer = 0.7f;           // most of the animator's "right" (-1..1) the lean may ask for
    float steerRate = 3.0f;          // 1/s, how fast "right" follows
    float airDelay = 0.15f;          // s airborne before the rider takes the airborne pose
    float tuck = 25.0f;              // degrees the spine bends forward over the tank, on top of the ride pose
    float neckLift = 0.8f;           // share of the tuck the neck turns back up
    float forwardBend = 12.0f;       // degrees the spine bends forward at full forward pitch (stoppie)
    float backBend = 6.0f;           // degrees it straightens at full back pitch (wheelie)
    float pitchRate = 4.0f;          // 1/s, how fast the bend follows the pitch input
};

class RiderPose : public engine::Component {
public:
    RiderPoseConfig Config;

    void Start() override;
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

    float Pitch() const { return pitch_; }  // eased pitch, -1 (back) .. 1 (forward)
    BikeController* Bike() const { return bike_.get(); }

private:
    BikeAnimation* Animation() const;

    engine::Ref<BikeController> bike_;
    float pitch_ = 0.0f;
    float airborne_ = 0.0f;  // s the bike has been in the air
    bool dismounted_ = false;
};

}  // namespace game
