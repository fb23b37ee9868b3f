/*
 * Turns the bike's lean, wheel contact and driver input into eased values for the rider's pose.
 * Update writes steer and grounded into BikeAnimation, which passes them to the animator, and
 * keeps the eased pitch in pitch_ for OnAnimatorIK to bend the spine with. Both do nothing to the
 * pose while BikeAnimation is missing or disabled.
 */
#include "game/race/RiderPose.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/race/Rider.h"
#include "game/vehicle/BikeController.h"

namespace game {

BikeAnimation* RiderPose::Animation() const { return GetComponent<BikeAnimation>(); }

void RiderPose::Start() { bike_ = GetComponentInParent<BikeController>(); }

void RiderPose::Update() {
    BikeAnimation* anim = Animation();
    if (!anim) return;
    if (!anim->isActiveAndEnabled()) {
        // Let go of the bike: the finish. Tell the animator once, so a victory walks off.
        if (!dismounted_) {
            dismounted_ = true;
            if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("dismount", true);
        }
        return;
    }
    BikeController* bike = bike_;
    if (!bike) return;
    const float dt = engine::Time::deltaTime();
    using engine::Mathf;
    // The sign is flipped: a lean of -17.5 degrees gives 0.5. With the defaults the limit of 0.7
    // is reached at 24.5 degrees. leanForFullSteer must not be zero, nor maxSteer negative.
    const float want = std::clamp(-bike->Lean() / Config.leanForFullSteer, -Config.maxSteer, Config.maxSteer);
    anim->steer = Mathf::MoveTowards(anim->steer, want, Config.steerRate * dt);
    // Any wheel contact restarts the count. At 0.02 s a frame, grounded stays true through 0.14 s
    // and turns false at 0.16 s.
    airborne_ = bike->VehicleIsGrounded ? 0.0f : airborne_ + dt;
    anim->grounded = airborne_ < Config.airDelay;
    const ICarControl* driver = bike->CarControl();
    // Without a driver the target is 0, so the spine eases back to the plain tuck.
    const float input = driver ? std::clamp(driver->Pitch(), -1.0f, 1.0f) : 0.0f;
    pitch_ = Mathf::MoveTowards(pitch_, input, Config.pitchRate * dt);
}

void RiderPose::OnAnimatorIK(int) {
    BikeAnimation* anim = Animation();
    if (!anim || !anim->isActiveAndEnabled()) return;
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    engine::Transform* spine = animator->GetBoneTransform(engine::HumanBodyBones::Spine);
    engine::Transform* neck = animator->GetBoneTransform(engine::HumanBodyBones::Neck);
    if (!spine || !neck) return;
    using engine::Quaternion;
    // With the defaults the bend is 25 degrees at rest, 37 at full forward pitch and 19 at full
    // back pitch; the neck turns back 20 in each case. Both turns are added to the bones' current
    // rotation, so the animator must pose them afresh before each pass or they would pile up.
    const float bend = Config.tuck + pitch_ * (pitch_ > 0.0f ? Config.forwardBend : Config.backBend);
    spine->setLocalRotation(Quaternion::Euler(bend, 0.0f, 0.0f) * spine->localRotation());
    neck->setLocalRotation(Quaternion::Euler(-Config.tuck * Config.neckLift, 0.0f, 0.0f) * neck->localRotation());
}

SKY_RECORD(RiderPoseConfig) {
    t.Field("leanForFullSteer", &RiderPoseConfig::leanForFullSteer);
    t.Field("maxSteer", &RiderPoseConfig::maxSteer);
    t.Field("steerRate", &RiderPoseConfig::steerRate);
    t.Field("airDelay", &RiderPoseConfig::airDelay);
    t.Field("tuck", &RiderPoseConfig::tuck);
    t.Field("neckLift", &RiderPoseConfig::neckLift);
    t.Field("forwardBend", &RiderPoseConfig::forwardBend);
    t.Field("backBend", &RiderPoseConfig::backBend);
    t.Field("pitchRate", &RiderPoseConfig::pitchRate);
}

SKY_COMPONENT(RiderPose, engine::Component) { t.Field("Config", &RiderPose::Config); }

}  // namespace game
