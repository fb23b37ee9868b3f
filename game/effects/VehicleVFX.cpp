/*
 * Turns a vehicle's wheel state and contacts into particles and skid marks. Once per frame
 * UpdateVFX walks the wheels: the ground under a wheel picks the particle system, and MarksGround
 * decides whether UpdateTrail starts, moves or ends that wheel's mark. A trail goes from the pool
 * to a wheel's slot, then through a fading coroutine back to the pool, so it is never drawn by two
 * wheels at once. Impacts arrive separately through the vehicle's collision actions and share one
 * cooldown. AwakeVFX has to succeed first, since it finds the vehicle and fills the slots.
 */
#include "game/effects/VehicleVFX.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/common/MaskExtentions.h"
#include "game/common/Presentation.h"
#include "game/vehicle/GroundTypes.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Mathf;
using engine::ParticleSystem;
using engine::TrailRenderer;
using engine::Vector3;

namespace {
constexpr float kFullEmissionSpeed = 30.0f;  // m/s at which speed-dependent grounds emit fully
// A cosine of 0.5 is 60 degrees: ground tilted further than that from the strut takes no mark.
constexpr float kMinGroundFacing = 0.5f;     // cosine of the widest angle between a marked ground's normal and the strut
// Shared by the vehicles. It is a Ref, tested before use, so the next vehicle to wake makes a new
// holder when this one is empty.
engine::Ref<engine::Transform> g_effectsHolder;

// Gives null for an unset or inactive effect object, which callers take as "this ground emits
// nothing".
ParticleSystem* LiveSystem(const engine::Ref<engine::GameObject>& go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    return go->GetComponent<ParticleSystem>();
}
}  // namespace

engine::Transform* VehicleVFX::EffectsHolder() { return g_effectsHolder.get(); }

void VehicleVFX::Awake() {
    // Without a vehicle there is nothing to drive the effects, so the component switches itself
    // off.
    if (!AwakeVFX()) setEnabled(false);
}

bool VehicleVFX::AwakeVFX() {
    if (TrailRef) TrailRef->gameObject().SetActive(false);
    vehicle_ = GetComponentInParent<VehicleController>(true);
    if (!vehicle_) {
        engine::Debug::LogError(engine::Format("[{0}] VehicleVFX without VehicleController in parent", gameObject().name()));
        return false;
    }
    // The callbacks capture this, so the tokens are kept for OnDestroy to unsubscribe with; a
    // callback left behind would run on a destroyed component.
    resetToken_ = vehicle_->BeforeResetVehicleAction.Add([this] { ResetAllTrails(); });
    collisionToken_ = vehicle_->CollisionAction.Add(
        [this](VehicleController* v, const engine::Collision& c) { PlayCollisionParticles(v, c); });
    stayToken_ = vehicle_->CollisionStayAction.Add(
        [this](VehicleController* v, const engine::Collision& c) { CollisionStay(v, c); });
    if (!g_effectsHolder) g_effectsHolder = &engine::GameObject::Create("Effects Holder")->transform();
    engine::GameObject* holder = engine::GameObject::Create(engine::Format("Effects for {0}", vehicle_->gameObject().name()));
    holder->transform().SetParent(g_effectsHolder.get(), false);
    ParentForEffects = &holder->transform();
    activeTrails_.clear();
    for (const auto& w : vehicle_->Wheels) {
        // An empty slot means the wheel is not drawing a mark.
        if (w) activeTrails_[w.get()] = nullptr;
    }
    return true;
}

void VehicleVFX::Update() { UpdateVFX(); }

void VehicleVFX::UpdateVFX() {
    if (!vehicle_) return;
    const float r = engine::Random::value();  // drawn seen or not: the run's random sequence stays the same
    // Particles and skid marks are all there is to it.
    if (!Presentation::Seen()) return;
    for (const auto& w : vehicle_->Wheels) {
        if (!w) continue;
        Wheel& wheel = *w;
        const bool hasSlip = wheel.HasForwardSlip() || wheel.HasSideSlip();
        if (wheel.IsDead) {
            // Passing false ends a mark that was still being drawn when the wheel died.
            UpdateTrail(wheel, false);
            continue;
        }
        // Only particles depend on the vehicle being visible. Marks are updated regardless, so a
        // slide that begins out of view still leaves its whole line.
        if (vehicle_->VehicleIsVisible()) EmitWheelParticle(wheel, r);
        UpdateTrail(wheel, MarksGround(wheel, hasSlip));
    }
}

bool VehicleVFX::MarksGround(const Wheel& wheel, bool hasSlip) {
    // Only what the tyre rolls on takes a mark: a wheel pushed against a wall touches it across
    // its strut, and a mark laid there would stand on edge like a ribbon.
    const bool underTheTyre = Vector3::Dot(wheel.GetHit().normal, wheel.transform().up()) >= kMinGroundFacing;
    if (!wheel.IsGrounded() || wheel.StopEmitFX || !underTheTyre) {
        // Leaving the ground forgets the slide, so the hold time cannot resume an old mark on
        // landing.
        lastSlideTime_.erase(&wheel);
        return false;
    }
    const float now = engine::Time::time();
    if (hasSlip || wheel.SlipNormalized() > SkidMarkSlip) {
        lastSlideTime_[&wheel] = now;
        return true;
    }
    const auto it = lastSlideTime_.find(&wheel);
    // Bridges short pauses in a slide. With a hold of 0.3 s, a wheel that last slid at 10.0 s
    // still marks at 10.2 s and has stopped by 10.4 s.
    return it != lastSlideTime_.end() && now - it->second < SkidMarkHoldTime;
}

void VehicleVFX::EmitWheelParticle(Wheel& wheel, float random) {
    const GroundConfig* ground = wheel.CurrentGroundConfig();
    if (!ground) return;
    const bool slipping = wheel.HasForwardSlip() || wheel.HasSideSlip();
    ParticleSystem* ps = LiveSystem(slipping ? ground->SlipParticles : ground->IdleParticles);
    if (!ps) return;
    const engine::WheelHit& hit = wheel.GetHit();
    // A factor of 1 leaves the result unchanged on grounds that ignore temperature; s below does
    // the same for speed.
    const float t = ground->TemperatureDependent ? wheel.WheelTemperature() : 1.0f;
    float s = 1.0f;
    if (ground->SpeedDependent) {
        // Rim speed in m/s from revolutions per minute: radius x 2 pi x rpm / 60. A 0.3 m wheel at
        // 955 rpm gives about 30 m/s, which is full emission.
        const float rim = wheel.Radius() * Mathf::PI * wheel.RPM() / 30.0f;
        // The larger of the two speeds counts, so a wheel spinning on a standing vehicle still
        // emits.
        s = Mathf::Clamp01(std::max(vehicle_->CurrentSpeed(), rim) / kFullEmissionSpeed);
    }
    const float k = random * t * s;
    ParticleSystem::EmitParams p;
    const Vector3 at = wheel.transform().position();
    // Height comes from the contact point, the other two coordinates from the wheel, so the
    // particle starts at ground level below it.
    p.position = Vector3(at.x, hit.point.y, at.z);
    const Vector3 body = vehicle_->RB() ? vehicle_->RB()->velocity() : Vector3::zero;
    // Forward slip is subtracted, so a positive one throws the particle backwards relative to the
    // vehicle.
    p.velocity = body + hit.sidewaysDir * hit.sidewaysSlip - hit.forwardDir * hit.forwardSlip;
    // Size has a floor of 1 but lifetime has none: a small factor gives a short-lived particle,
    // not a tiny one.
    p.startSize = std::max(k * ps->main.startSize.constant, 1.0f);
    p.startLifetime = k * ps->main.startLifetime.constant;
    p.startColor = ps->main.startColor.color;
    ps->Emit(p, 1);
}

// --- skid marks -------------------------------------------------------------------------------

void VehicleVFX::UpdateTrail(Wheel& wheel, bool hasSlip) {
    auto it = activeTrails_.find(&wheel);
    // A wheel that was not in the list at creation gets its slot on first use.
    if (it == activeTrails_.end()) it = activeTrails_.emplace(&wheel, nullptr).first;
    engine::Ref<TrailRenderer>& active = it->second;
    Vector3 p = wheel.transform().position();
    if (wheel.WheelView) p = wheel.WheelView->position();
    // Goes from the wheel's centre down to just above the tyre's lowest point: with a radius of
    // 0.35 m the offset is 0.05 - 0.35 = -0.30 m along the wheel's up axis.
    p += wheel.transform().up() * (OffsetHitHeightForTrail - wheel.Radius());
    // The mark lies flat on the ground: its z axis along the ground normal.
    const Vector3 normal = wheel.IsGrounded() && wheel.GetHit().normal.sqrMagnitude() > 0.5f ? wheel.GetHit().normal
                                                                                              : wheel.transform().up();
    const engine::Quaternion flat = engine::Quaternion::LookRotation(normal, wheel.transform().forward());
    if (hasSlip && !active) {
        TrailRenderer* trail = GetTrail(p);
        // With no template the slot stays empty, and the next marking frame tries again.
        if (!trail) return;
        trail->transform().SetParent(&wheel.transform(), true);
        trail->transform().SetPositionAndRotation(p, flat);
        active = trail;
    } else if (hasSlip) {
        active->transform().SetPositionAndRotation(p, flat);
    } else if (active) {
        // The slot is emptied at once while the trail fades on its own, so a new slide starts a
        // separate mark and does not join up with the old one.
        SetTrailAsFree(active.get());
        active = nullptr;
    }
}

TrailRenderer* VehicleVFX::GetTrail(const Vector3& startPos) {
    TrailRenderer* trail = nullptr;
    // Pooled entries can have become empty, so they are dropped until a live trail turns up or the
    // pool runs out.
    while (!FreeTrails.empty() && !trail) {
        trail = FreeTrails.front().get();
        FreeTrails.pop_front();
    }
    if (!trail) {
        if (!TrailRef) return nullptr;
        trail = engine::Instantiate(TrailRef.get(), ParentForEffects.get(), false);
        if (!trail) return nullptr;
        trail->gameObject().setName("Skid mark");
        allTrails_.emplace_back(trail);
    }
    trail->transform().setPosition(startPos);
    trail->gameObject().SetActive(true);
    // Cleared after the move and the activation, so no points from the previous use connect to the
    // new start.
    trail->Clear();
    return trail;
}

void VehicleVFX::SetTrailAsFree(TrailRenderer* trail) {
    if (trail) StartCoroutine(WaitVisibleTrail(trail));
}

// Takes a Ref by value because the coroutine outlives its caller and the trail may be destroyed
// during the wait.
engine::Routine VehicleVFX::WaitVisibleTrail(engine::Ref<TrailRenderer> trail) {
    if (!trail) co_return;
    // Taken off the wheel with its world position kept, otherwise the end of the mark would go on
    // following the wheel.
    trail->transform().SetParent(ParentForEffects.get(), true);
    co_await engine::Wait(trail->time);
    if (!trail) co_return;
    trail->Clear();
    trail->gameObject().SetActive(false);
    // Pooled only after the full fade, so GetTrail cannot hand out a mark that is still visible.
    FreeTrails.push_back(trail);
}

// Runs before the vehicle is reset: marks are detached while the wheels are still in place, so
// none is stretched to the new position.
void VehicleVFX::ResetAllTrails() {
    lastSlideTime_.clear();
    for (auto& [wheel, trail] : activeTrails_) {
        if (!trail) continue;
        SetTrailAsFree(trail.get());
        trail = nullptr;
    }
}

// --- impacts ----------------------------------------------------------------------------------

void VehicleVFX::CollisionStay(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle || vehicle->CurrentSpeed() < 1.0f) return;
    if (collision.rigidbody && vehicle->RB()) {
        // Compares squares: 25 is a relative speed of 5 m/s. Slower rubbing against another body
        // makes no effect; contacts without a rigidbody skip this test.
        if ((vehicle->RB()->velocity() - collision.rigidbody->velocity()).sqrMagnitude() <= 25.0f) return;
    }
    PlayCollisionParticles(vehicle, collision);
}

// The part of the velocity that lies along the normal, whatever its sign. For v = (3, -4, 0) and n
// = (0, 1, 0): 5 x |-0.8| = 4 m/s. A near-zero v or a zero normal gives 0.
float VehicleVFX::ImpactMagnitude(const Vector3& v, const Vector3& normal) {
    const float m = v.magnitude();
    const Vector3 unit = m > 1e-5f ? v / m : Vector3::zero;
    return m * std::fabs(Vector3::Dot(unit, normal));
}

void VehicleVFX::PlayCollisionParticles(VehicleController*, const engine::Collision& collision) {
    if (!vehicle_ || !vehicle_->VehicleIsVisible()) return;
    const float now = engine::Time::time();
    if (now - LastCollisionTime < MinTimeBetweenCollisions) return;
    // First hits and continued contacts both pass here, so a scrape cannot restart effects faster
    // than the cooldown allows.
    LastCollisionTime = now;
    const Vector3 normal = collision.contacts.empty() ? Vector3::zero : collision.contacts.front().normal;
    const float m = ImpactMagnitude(collision.relativeVelocity, normal);
    const int layer = collision.gameObject ? collision.gameObject->layer() : 0;
    ParticleSystem* effect = GetParticlesForCollision(layer, m);
    if (!effect) return;
    for (const engine::ContactPoint& c : collision.contacts) {
        // One system serves all the contacts: it is moved to each point in turn and played there.
        effect->transform().setPosition(c.point);
        effect->Play(true);
    }
}

ParticleSystem* VehicleVFX::GetParticlesForCollision(int layer, float m) const {
    // Row order matters where ranges overlap. With rows 0 to 5 and 5 to 20 on the same layer, a
    // magnitude of 5 takes the second.
    for (const CollissionParticles& row : CollisionParticlesList) {
        if (MaskExtentions::LayerInMask(row.CollisionLayer, layer) && row.MinMagnitudeCollision <= m &&
            m < row.MaxMagnitudeCollision) {
            // A matching row with no particles set returns null; the default is used only when no
            // row matches.
            return row.Particles.get();
        }
    }
    return DefaultCollisionParticles.get();
}

void VehicleVFX::OnDestroy() {
    // If the vehicle went first there is nothing left to unsubscribe from.
    if (!vehicle_) return;
    if (resetToken_) vehicle_->BeforeResetVehicleAction.Remove(resetToken_);
    if (collisionToken_) vehicle_->CollisionAction.Remove(collisionToken_);
    if (stayToken_) vehicle_->CollisionStayAction.Remove(stayToken_);
    resetToken_ = collisionToken_ = stayToken_ = 0;
}

SKY_RECORD(CollissionParticles) {
    t.Field("Particles", &CollissionParticles::Particles);
    t.Field("CollisionLayer", &CollissionParticles::CollisionLayer);
    t.Field("MinMagnitudeCollision", &CollissionParticles::MinMagnitudeCollision);
    t.Field("MaxMagnitudeCollision", &CollissionParticles::MaxMagnitudeCollision);
}

// Only the settings are listed; the pool, the holder and the last collision time are run-time
// state.
SKY_COMPONENT(VehicleVFX, engine::Component) {
    t.Field("MinTimeBetweenCollisions", &VehicleVFX::MinTimeBetweenCollisions);
    t.Field("DefaultCollisionParticles", &VehicleVFX::DefaultCollisionParticles);
    t.Field("CollisionParticlesList", &VehicleVFX::CollisionParticlesList);
    t.Field("TrailRef", &VehicleVFX::TrailRef);
    t.Field("SkidMarkSlip", &VehicleVFX::SkidMarkSlip);
    t.Field("SkidMarkHoldTime", &VehicleVFX::SkidMarkHoldTime);
}

}  // namespace game
