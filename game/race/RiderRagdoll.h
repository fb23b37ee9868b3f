#pragma once
// RiderRagdoll: throws the rider off its bike as a ragdoll when the bike crashes or falls, and
// holds it there until the bike is back on its wheels. Sits on the rider's root beside its
// BikeAnimation, whose `timer` is the ragdoll's clock: while it runs the animator is off and the
// ragdoll's bodies are free; when it runs out BikeAnimation itself puts the rider back on the seat.
//
// Physics step, in order:
//   1. Watch the bike: a jump in its position that its velocity does not explain (a respawn, a
//      reset) ends a tumble at once and starts the watch afresh. Otherwise measure how its
//      velocity changed over the last step, gravity aside, across the up axis it had going in.
//      Then remember its velocity, spin and up going into this step and, while it is on the
//      ground, its height.
//   2. Riding (armed: the bike has stood upright on its wheels since the last tumble):
//      a crash is that change reaching crashSpeed in one step (a wall, a head-on; landings push
//      along the bike's up and never count); a fall is the bike airborne more than fallDrop below
//      where it last touched the ground; a topple is the bike on its side (past toppleAngle) for
//      toppleTime. Any of them tumbles the rider.
//   3. Tumbling: while the bike is airborne or not upright, the clock is held at recoverDelay,
//      so the rider comes back only recoverDelay after the bike is standing again.
// Tumble: the animator stops, the ragdoll switches on, and every body takes the bike's motion
// at its place going into the last step, so a crash throws the rider on over the bars. A bike
// without its rider takes no orders (BlockControl) until the rider is back on it.
// The bike's own reset ends a tumble at once. So does the finish letting the rider go
// (BikeAnimation disabled), which hands the rider back to its animator.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace game {

class BikeAnimation;
class VehicleController;

struct RiderRagdollConfig {
    float crashSpeed = 8.0f;         // m/s the bike's velocity changes in one step across its up axis: a crash
    float fallDrop = 10.0f;          // m below the last ground contact, airborne, that counts as a fall
    float toppleAngle = 65.0f;       // degrees between the bike's up and the world's up: lying on its side
    float toppleTime = 0.6f;         // s on its side before the rider lets go
    float uprightAngle = 30.0f;      // degrees: the bike stands upright again within this of the world's up
    float recoverDelay = 2.5f;       // s the rider stays down after the bike is upright on its wheels
    float teleportDistance = 2.0f;   // m a bike may jump in one step beyond its velocity before it counts as moved
};

class RiderRagdoll : public engine::Component {
public:
    RiderRagdollConfig Config;

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

    // Throws the rider off now (the bike's motion going into the last step carries it on).
    void Tumble();
    // Puts the rider back on the seat at the next frame.
    void Recover();

    bool IsTumbling() const { return tumbling_; }
    VehicleController* Bike() const { return bike_.get(); }

    // How much a velocity changed over a step of `dt`, gravity aside, across the up axis the
    // bike had going into it (m/s).
    static float CrashChange(const engine::Vector3& before, const engine::Vector3& after, const engine::Vector3& upBefore,
                             const engine::Vector3& gravity, float dt);

private:
    BikeAnimation* Animation() const;
    // False when the bike was moved by the game rather than by its motion.
    bool WatchBike(float dt);
    void CheckFalls(float dt);
    void HoldWhileDown();
    bool BikeUpright(float angle) const;
    void Unsubscribe();
    void BlockBike(bool block);

    engine::Ref<VehicleController> bike_;
    int resetToken_ = 0;
    bool tumbling_ = false;
    bool armed_ = false;
    bool seenBike_ = false;
    bool blocked_ = false;  // this tumble blocked the bike's controls
    float lastGroundedY_ = 0.0f;
    float onSide_ = 0.0f;  // s the bike has lain on its side
    float change_ = 0.0f;  // m/s, the last step's change of velocity across the bike's up
    engine::Vector3 lastPosition_, lastVelocity_, lastAngular_, lastUp_;  // the bike now
    engine::Vector3 launchVelocity_, launchAngular_;  // the bike going into the last step
};

}  // namespace game
