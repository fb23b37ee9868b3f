#pragma once
// VehicleVFX: what the wheels and contacts of a vehicle throw up.
//
// Creation: hide the skid-mark template; find the vehicle among the parents; subscribe to its
// reset and contacts; make this vehicle's holder "Effects for <vehicle>" under the shared
// "Effects Holder"; one empty skid-mark slot per wheel.
//
// Each frame, one random factor for the frame (drawn even when nothing is drawn, so the run's
// random sequence is the same; then nothing more happens), then for each wheel in order:
//   1. a dead wheel emits nothing and ends its skid mark;
//   2. a visible vehicle emits one particle from the ground's system (slipping or rolling) at the
//      wheel, moving with the vehicle and thrown by the slips, sized and lived by the factor, the
//      wheel's temperature and the speed as the ground asks;
//   3. UpdateTrail: a grounded wheel that slips (its slip flags) or slides past the peak of its
//      tyre curve lays a skid mark (a pooled trail that follows it), and keeps laying it for
//      SkidMarkHoldTime after the slide eases, so an anti-lock brake's cycles draw one line; when
//      it stops, the mark stays on the ground, fades over the trail's lifetime and goes back to
//      the pool.
// Impacts play the effect of the first matching row of CollisionParticlesList at the contact.
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/vehicle/VehicleController.h"

namespace game {

class VehicleController;
class Wheel;

// One row of the impact table.
struct CollissionParticles {
    engine::Ref<engine::ParticleSystem> Particles;
    engine::LayerMask CollisionLayer;    // layers of the other object
    float MinMagnitudeCollision = 0.0f;  // m/s along the contact normal, inclusive
    float MaxMagnitudeCollision = 0.0f;  // m/s, exclusive
};

class VehicleVFX : public engine::Component {
public:
    float MinTimeBetweenCollisions = 0.1f;  // s of game time between two impact effects
    engine::Ref<engine::ParticleSystem> DefaultCollisionParticles;
    std::vector<CollissionParticles> CollisionParticlesList;
    engine::Ref<engine::TrailRenderer> TrailRef;  // template skid mark, copied as needed
    // The slip flags need the flat far end of the tyre curve, which a braked wheel under the
    // anti-lock never reaches: a tyre past its peak grip is already sliding and marks the road.
    float SkidMarkSlip = 1.0f;      // slip over the tyre's peak slip (SlipNormalized) from which a wheel marks
    float SkidMarkHoldTime = 0.3f;  // s a mark goes on after the wheel stops sliding

    static constexpr float OffsetHitHeightForTrail = 0.05f;  // m above the ground

    VehicleController* Vehicle() const { return vehicle_.get(); }
    const std::map<const Wheel*, engine::Ref<engine::TrailRenderer>>& ActiveTrails() const { return activeTrails_; }
    std::deque<engine::Ref<engine::TrailRenderer>> FreeTrails;
    engine::Ref<engine::Transform> ParentForEffects;
    static engine::Transform* EffectsHolder();
    float LastCollisionTime = 0.0f;  // s of game time

    void UpdateTrail(Wheel& wheel, bool hasSlip);
    // Whether the wheel lays a skid mark this frame: grounded on something under the tyre (not a
    // wall it is pressed against), emitting, and slipping or sliding now or within SkidMarkHoldTime.
    bool MarksGround(const Wheel& wheel, bool hasSlip);
    engine::TrailRenderer* GetTrail(const engine::Vector3& startPos);
    void SetTrailAsFree(engine::TrailRenderer* trail);
    void ResetAllTrails();
    engine::Routine WaitVisibleTrail(engine::Ref<engine::TrailRenderer> trail);

    void CollisionStay(VehicleController* vehicle, const engine::Collision& collision);
    void PlayCollisionParticles(VehicleController* vehicle, const engine::Collision& collision);
    engine::ParticleSystem* GetParticlesForCollision(int layer, float collisionMagnitude) const;
    // The impact speed along the surface: |v| x |unit(v) . n|.
    static float ImpactMagnitude(const engine::Vector3& relativeVelocity, const engine::Vector3& normal);

    // Every skid mark this vehicle made (active, fading and free), oldest first.
    const std::vector<engine::Ref<engine::TrailRenderer>>& AllTrails() const { return allTrails_; }

    void Awake() final;
    void Update() final;
    void OnDestroy() override;

protected:
    // Creation; CarVFX extends it (base first). False when the component gave up.
    virtual bool AwakeVFX();
    // Per-frame step; CarVFX extends it (base first).
    virtual void UpdateVFX();
    void EmitWheelParticle(Wheel& wheel, float random);

private:
    engine::Ref<VehicleController> vehicle_;
    std::map<const Wheel*, engine::Ref<engine::TrailRenderer>> activeTrails_;
    std::map<const Wheel*, float> lastSlideTime_;  // s of game time each wheel last slid
    std::vector<engine::Ref<engine::TrailRenderer>> allTrails_;
    int resetToken_ = 0, collisionToken_ = 0, stayToken_ = 0;
};

}  // namespace game
