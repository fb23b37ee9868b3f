/*
 * Turns the car's state into particles in two ways: engine load and boost are polled in each
 * visible frame, while backfires, engine starts and health changes arrive as callbacks. AwakeVFX
 * sets car_ and keeps one token per subscription, and OnDestroy uses those tokens to take the
 * callbacks off again. Smoke is switched by activating whole scene objects; the other effects emit
 * single particles.
 */
#include "game/effects/CarVFX.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "game/common/Presentation.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {
// One particle per system and call, so an effect called each frame grows denser with the frame
// rate.
void EmitOne(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    for (const auto& ps : systems) {
        if (ps && ps->gameObject().activeInHierarchy()) ps->Emit(1);
    }
}
void Show(const engine::Ref<engine::ParticleSystem>& ps, bool show) {
    if (ps) ps->gameObject().SetActive(show);
}
}  // namespace

bool CarVFX::AwakeVFX() {
    if (!VehicleVFX::AwakeVFX()) return false;
    car_ = dynamic_cast<CarController*>(Vehicle());
    if (!car_) {
        engine::Debug::LogError(engine::Format("[{0}] VehicleVFX without VehicleController in parent", gameObject().name()));
        return false;
    }
    Show(EngineHealth75Particles, false);
    Show(EngineHealth50Particles, false);
    Show(EngineHealth25Particles, false);
    // The engine part is optional: without it the token stays 0 and the smoke stays hidden.
    if (car_->EngineDamageableObject) {
        healthToken_ = car_->EngineDamageableObject->OnChangeHealthAction.Add([this](float c) { OnChangeHealthEngine(c); });
    }
    backFireToken_ = car_->BackFireAction.Add([this] { OnBackFire(); });
    startToken_ = car_->OnStartEngineAction.Add([this](float delay) { OnStartEngine(delay); });
    return true;
}

void CarVFX::UpdateVFX() {
    VehicleVFX::UpdateVFX();
    if (!car_ || !Presentation::Seen()) return;
    if (car_->EngineLoad() >= 0.1f) EmitOne(ExhaustParticles);
    if (car_->InBoost() && car_->CurrentAcceleration() > 0.0f) EmitOne(BoostParticles);
}

// Stage 75 gives way to stage 50, but stage 25 adds to it: 0.6 shows only the first, 0.4 only the
// second, 0.2 the second and third together, and 0.8 none.
CarVFX::SmokeStages CarVFX::SmokeFor(float h) {
    SmokeStages s;
    s.show75 = h > 0.5f && h <= 0.75f;
    s.show50 = h <= 0.5f;
    s.show25 = h <= 0.25f;
    return s;
}

void CarVFX::OnChangeHealthEngine(float) {
    if (!car_ || !car_->EngineDamageableObject) return;
    // The reported value is ignored and the current level read anew, so the stages also go back
    // when health rises.
    const SmokeStages s = SmokeFor(car_->EngineDamageableObject->HealthPercent());
    Show(EngineHealth75Particles, s.show75);
    Show(EngineHealth50Particles, s.show50);
    Show(EngineHealth25Particles, s.show25);
}

void CarVFX::OnBackFire() { EmitOne(BackFireParticles); }

void CarVFX::OnStartEngine(float startEngineDellay) {
    if (!ExhaustParticles.empty()) StartCoroutine(OnStartEngineSequence(startEngineDellay));
}

engine::Routine CarVFX::OnStartEngineSequence(float startEngineDellay) {
    // With a delay of 2 s the first second is only waited out, then each frame puffs until another
    // second of frame time has added up. A delay of 0 emits nothing.
    const float half = startEngineDellay * 0.5f;
    co_await engine::Wait(half);
    float elapsed = 0.0f;
    while (elapsed < half) {
        EmitOne(ExhaustParticles);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
}

void CarVFX::OnDestroy() {
    VehicleVFX::OnDestroy();
    if (!car_) return;
    if (healthToken_ && car_->EngineDamageableObject) car_->EngineDamageableObject->OnChangeHealthAction.Remove(healthToken_);
    if (backFireToken_) car_->BackFireAction.Remove(backFireToken_);
    if (startToken_) car_->OnStartEngineAction.Remove(startToken_);
    healthToken_ = backFireToken_ = startToken_ = 0;
}

SKY_COMPONENT(CarVFX, game::VehicleVFX) {
    t.Field("ExhaustParticles", &CarVFX::ExhaustParticles);
    t.Field("BackFireParticles", &CarVFX::BackFireParticles);
    t.Field("BoostParticles", &CarVFX::BoostParticles);
    t.Field("EngineHealth75Particles", &CarVFX::EngineHealth75Particles);
    t.Field("EngineHealth50Particles", &CarVFX::EngineHealth50Particles);
    t.Field("EngineHealth25Particles", &CarVFX::EngineHealth25Particles);
}

}  // namespace game
