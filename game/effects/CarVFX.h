#pragma once
// CarVFX: what an engine-driven vehicle shows on top of VehicleVFX's wheel and impact effects.
//
// Creation (after the base's): keep the vehicle as a CarController; hide the three engine-smoke
// effects; follow the engine part's health, the backfires and the engine starts.
//
// Each frame, after the base step and unless nothing is drawn: one exhaust puff from every exhaust system while the engine
// works under load (EngineLoad >= 0.1); one boost particle from every boost system while the
// vehicle boosts with the throttle open. A backfire emits one flame from every backfire system;
// an engine start puffs the exhausts for the second half of its start delay. Engine damage shows
// smoke in three stages (75, 50 and 25 per cent of health).
#include <vector>

#include "game/effects/VehicleVFX.h"
#include "game/vehicle/CarController.h"

namespace game {

class CarController;

class CarVFX : public VehicleVFX {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> ExhaustParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> BackFireParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> BoostParticles;
    engine::Ref<engine::ParticleSystem> EngineHealth75Particles;  // each on its own scene object
    engine::Ref<engine::ParticleSystem> EngineHealth50Particles;
    engine::Ref<engine::ParticleSystem> EngineHealth25Particles;

    CarController* Car() const { return car_.get(); }

    void OnChangeHealthEngine(float changeValue);
    void OnBackFire();
    void OnStartEngine(float startEngineDellay);
    engine::Routine OnStartEngineSequence(float startEngineDellay);
    // Which smoke stages show at an engine health (0..1): 75, 50, 25.
    struct SmokeStages {
        bool show75 = false, show50 = false, show25 = false;
    };
    static SmokeStages SmokeFor(float healthPercent);

    void OnDestroy() override;

protected:
    bool AwakeVFX() override;
    void UpdateVFX() override;

private:
    engine::Ref<CarController> car_;
    int healthToken_ = 0, backFireToken_ = 0, startToken_ = 0;
};

}  // namespace game
