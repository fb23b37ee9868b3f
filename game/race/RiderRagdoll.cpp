/*
 * Decides when a rider leaves its bike and when it returns. Each physics step WatchBike records
 * the bike's motion first, then CheckFalls looks for a reason to tumble or, during a tumble,
 * HoldWhileDown keeps BikeAnimation's timer up. Tumble and Recover switch the animator, ragdoll
 * and bike controls together, and Update notices when that timer has run out. The flag tumbling_
 * selects the branch, and armed_ stops a new tumble until the bike has stood up.
 */
#include "game/race/RiderRagdoll.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Rider.h"
#include "game/vehicle/CarController.h"

namespace game {

using engine::Vector3;

BikeAnimation* RiderRagdoll::Animation() const { return GetComponent<BikeAnimation>(); }

void RiderRagdoll::Start() {
    bike_ = GetComponentInParent<VehicleController>();
    VehicleController* bike = bike_;
    if (!bike) return;
    resetToken_ = bike->AfterResetVehicleAction.Add([this] {
        if (tumbling_) Recover();
    });
}

// The callback added in Start holds a pointer to this object, so it must be removed before the
// object goes.
void RiderRagdoll::Unsubscribe() {
    if (VehicleController* bike = bike_) {
        bike->AfterResetVehicleAction.Remove(resetToken_);
    }
    resetToken_ = 0;
}

void RiderRagdoll::OnDestroy() { Unsubscribe(); }

bool RiderRagdoll::BikeUpright(float angle) const {
    const VehicleController* bike = bike_;
    return bike && Vector3::Angle(bike->transform().up(), Vector3::up) <= angle;
}

void RiderRagdoll::FixedUpdate() {
    BikeAnimation* anim = Animation();
    if (!bike_ || !anim) return;
    const float dt = engine::Time::fixedDeltaTime();
    // Runs even while BikeAnimation is disabled, so the stored motion is at most one step old when
    // checks resume.
    const bool moving = WatchBike(dt);
    if (!anim->isActiveAndEnabled() || !moving) return;
    if (tumbling_) HoldWhileDown();
    else CheckFalls(dt);
}

// Example with up (0,1,0): going from (20,0,0) to (8,3,0) leaves a sideways change of 12, a crash
// at the default 8. A landing from (20,-9,0) to (20,0,0) leaves 0. upBefore must have length 1 for
// the projection to hold.
float RiderRagdoll::CrashChange(const Vector3& before, const Vector3& after, const Vector3& upBefore,
                                const Vector3& gravity, float dt) {
    const Vector3 change = after - before - gravity * dt;
    return (change - upBefore * Vector3::Dot(change, upBefore)).magnitude();
}

bool RiderRagdoll::WatchBike(float dt) {
    VehicleController& bike = *bike_;
    engine::Rigidbody* rb = bike.RB();
    const Vector3 at = bike.transform().position();
    const Vector3 velocity = rb ? rb->velocity() : Vector3::zero;
    const bool seen = seenBike_;
    // At 30 m/s and a 0.02 s step the bike should be 0.6 m further on. Found 3 m on, it is 2.4 m
    // off and counts as moved; at 2.5 m it does not.
    const bool moved = seen && Vector3::Distance(at, lastPosition_ + lastVelocity_ * dt) > Config.teleportDistance;
    change_ = seen && !moved ? CrashChange(lastVelocity_, velocity, lastUp_, engine::Physics::gravity(), dt) : 0.0f;
    seenBike_ = true;
    lastPosition_ = at;
    // Must be read before lastVelocity_ and lastAngular_ are overwritten below, or the launch
    // would use the speed left after the crash. On the first step there is no earlier value, so
    // the current velocity is used with no spin.
    launchVelocity_ = seen ? lastVelocity_ : velocity;
    launchAngular_ = seen ? lastAngular_ : Vector3::zero;
    lastVelocity_ = velocity;
    lastAngular_ = rb ? rb->angularVelocity() : Vector3::zero;
    lastUp_ = bike.transform().up();
    if (moved) {
        // Moved by the game, not by its motion: a respawn or a reset starts afresh.
        lastGroundedY_ = at.y;
        if (tumbling_) Recover();
        return false;
    }
    if (bike.VehicleIsGrounded) lastGroundedY_ = at.y;
    return seen;
}

void RiderRagdoll::CheckFalls(float dt) {
    VehicleController& bike = *bike_;
    // Arming needs wheel contact, so lastGroundedY_ holds a real height before the fall test below
    // uses it.
    if (!armed_) {
        armed_ = bike.VehicleIsGrounded && BikeUpright(Config.uprightAngle);
        if (!armed_) return;
    }
    const bool fell = !bike.VehicleIsGrounded && bike.transform().position().y < lastGroundedY_ - Config.fallDrop;
    if (change_ >= Config.crashSpeed || fell) {
        Tumble();
        return;
    }
    // Coming back within toppleAngle for one step restarts the count.
    onSide_ = BikeUpright(Config.toppleAngle) ? 0.0f : onSide_ + dt;
    if (onSide_ >= Config.toppleTime) Tumble();
}

void RiderRagdoll::HoldWhileDown() {
    BikeAnimation* anim = Animation();
    if (!bike_->VehicleIsGrounded || !BikeUpright(Config.uprightAngle)) {
        // max keeps a longer time already set. Once the bike stands, nothing raises the timer and
        // BikeAnimation counts it down.
        anim->timer = std::max(anim->timer, Config.recoverDelay);
    }
}

// blocked_ is set only if this object did the blocking, so a block set elsewhere beforehand is not
// lifted here. Vehicles that are not a CarController are left alone.
void RiderRagdoll::BlockBike(bool block) {
    auto* car = dynamic_cast<CarController*>(bike_.get());
    if (!car) return;
    if (block && !car->BlockControl) {
        car->BlockControl = blocked_ = true;
    } else if (!block && blocked_) {
        car->BlockControl = blocked_ = false;
    }
}

void RiderRagdoll::Tumble() {
    BikeAnimation* anim = Animation();
    if (!anim || !anim->player || tumbling_) return;
    tumbling_ = true;
    armed_ = false;
    onSide_ = 0.0f;
    // The timer must be above zero before BikeAnimation's next Update, which would otherwise
    // switch the ragdoll straight off.
    anim->timer = std::max(anim->timer, Config.recoverDelay);
    engine::GameObject& rider = anim->player->gameObject();
    if (auto* animator = rider.GetComponent<engine::Animator>()) animator->setEnabled(false);
    anim->DisableRagdoll(true);
    BlockBike(true);
    // Every part flies on as the bike moved going into the last step: a crash's stop is the bike's alone.
    const engine::Rigidbody* bikeBody = bike_ ? bike_->RB() : nullptr;
    const Vector3 centre = bikeBody ? bikeBody->worldCenterOfMass() : transform().position();
    for (engine::Rigidbody* rb : rider.GetComponentsInChildren<engine::Rigidbody>(true)) {
        // Adds the speed due to spin: turning at 2 rad/s about x, a part 1 m above the centre
        // gains 2 m/s along z.
        rb->setVelocity(launchVelocity_ + Vector3::Cross(launchAngular_, rb->transform().position() - centre));
        rb->setAngularVelocity(launchAngular_);
    }
}

void RiderRagdoll::Recover() {
    BikeAnimation* anim = Animation();
    if (!anim) return;
    anim->timer = 0.0f;
    anim->DisableRagdoll(false);
    tumbling_ = false;
    BlockBike(false);
    // Posed on the seat now: the bike may have been moved far from where the ragdoll lies.
    if (auto* animator = anim->player ? anim->player->gameObject().GetComponent<engine::Animator>() : nullptr) {
        animator->setEnabled(true);
        // Evaluating with no time passed poses the bones at once instead of at the animator's next
        // update.
        animator->Evaluate(0.0f);
    }
}

void RiderRagdoll::Update() {
    BikeAnimation* anim = Animation();
    if (!tumbling_ || !anim) return;
    // The finish let go of the rider while it was down: its animator takes it from here.
    if (!anim->isActiveAndEnabled()) {
        Recover();
        return;
    }
    // BikeAnimation's clock ran out and it put the rider back on the seat.
    if (anim->timer == 0.0f) {
        // BikeAnimation switched the ragdoll off in the same Update that brought the timer to
        // zero, so only the flag and the controls remain.
        tumbling_ = false;
        BlockBike(false);
    }
}

SKY_RECORD(RiderRagdollConfig) {
    t.Field("crashSpeed", &RiderRagdollConfig::crashSpeed);
    t.Field("fallDrop", &RiderRagdollConfig::fallDrop);
    t.Field("toppleAngle", &RiderRagdollConfig::toppleAngle);
    t.Field("toppleTime", &RiderRagdollConfig::toppleTime);
    t.Field("uprightAngle", &RiderRagdollConfig::uprightAngle);
    t.Field("recoverDelay", &RiderRagdollConfig::recoverDelay);
    t.Field("teleportDistance", &RiderRagdollConfig::teleportDistance);
}

SKY_COMPONENT(RiderRagdoll, engine::Component) {
    t.Field("Config", &RiderRagdoll::Config);
    t.Op("Tumble", &RiderRagdoll::Tumble);
    t.Op("Recover", &RiderRagdoll::Recover);
}

}  // namespace game
