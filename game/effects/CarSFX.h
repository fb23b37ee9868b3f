#pragma once
// CarSFX: the sound of an engine-driven vehicle, on top of VehicleSFX's wheels and contacts.
//
// First activation (after the base's): keep the vehicle as a CarController; hook the boost and
// turbo loops when the engine has them; subscribe backfire, engine start and stop; make one
// engine layer per layer clip present (low, medium, high) from EngineSourceRef, which becomes the
// layer whose clip it carries; silence the layers while the engine is off.
//
// Each frame, through the base's UpdateAction, in this order:
//   UpdateBoost: the boost loop plays while the vehicle boosts;
//   UpdateTurbo: whine volume and pitch from the turbo; a blow-off when the throttle lifts or
//     a shift begins with the turbo spooled;
//   UpdateEngine: every layer at one pitch from the normalised RPM, each faded in over 0.2 below
//     its band and out over 0.3 above it; with the engine off the pitch winds down with the RPM
//     and the upper layers fall silent;
//   UpdateWindEffect: the player's vehicle hears the wind rise with speed.
// The engine sound follows the RPM alone, never the load.
#include <vector>

#include "game/effects/VehicleSFX.h"
#include "game/vehicle/CarController.h"

namespace game {

class CarController;

class CarSFX : public VehicleSFX {
public:
    engine::Ref<engine::AudioSource> EngineSourceRef;  // template engine source; its clip may be a layer's
    engine::Ref<engine::AudioClip> StartEngineClip;
    engine::Ref<engine::AudioClip> StopEngineClip;
    engine::Ref<engine::AudioClip> LowEngineClip, MediumEngineClip, HighEngineClip;
    float MinEnginePitch = 0.5f;  // layer pitch at MinRPM
    float MaxEnginePitch = 1.5f;  // layer pitch at MaxRPM

    engine::Ref<engine::AudioSource> TurboSource;  // looping whine
    engine::Ref<engine::AudioClip> TurboBlowOffClip;
    float MaxBlowOffVolume = 0.5f;             // blow-off volume at full turbo
    float MinTimeBetweenBlowOffSounds = 1.0f;  // s of real time between two blow-offs
    float MaxTurboVolume = 0.5f;               // whine volume at full turbo
    float MinTurboPith = 0.5f;                 // whine pitch at no turbo
    float MaxTurboPith = 1.5f;                 // whine pitch at full turbo

    engine::Ref<engine::AudioSource> BoostSource;  // looping boost sound
    std::vector<engine::Ref<engine::AudioClip>> BackFireClips;

    engine::Ref<engine::AudioSource> SpeedWindSource;  // looping wind
    float WindSoundStartSpeed = 20.0f;   // m/s where the wind becomes audible
    float WindSoundMaxSpeed = 100.0f;    // m/s of full wind volume
    float WindSoundStartPitch = 0.4f;    // wind pitch at the start speed
    float WindSoundMaxPitch = 1.5f;      // wind pitch at the maximum speed

    CarController* Car() const { return car_.get(); }
    float LastBlowOffTime = 0.0f;  // s of real time
    std::vector<float> EngineSourcesRanges{1.0f};  // upper band edge of each layer, normalised RPM
    std::vector<engine::Ref<engine::AudioSource>> EngineSources;  // the layers, low to high

    void StartEngine(float startDellay);
    void StopEngine();
    void OnBackFire();
    void UpdateEngine();
    void UpdateTurbo();
    void UpdateBoost();
    void UpdateWindEffect();

    // The layer volume rule: fade in over the 0.2 below the lower band edge, out over the 0.3
    // above the upper one.
    static float LayerVolume(const std::vector<float>& ranges, size_t layer, float normalizedRpm);

    // Wind volume from the speed (0 below the start speed, 1 from the maximum speed).
    static float WindAmount(float speed, float startSpeed, float maxSpeed);

    void OnDestroy() override;

protected:
    bool StartSFX() override;

private:
    void BuildEngineLayers();
    engine::Ref<CarController> car_;
    int backFireToken_ = 0, startToken_ = 0, stopToken_ = 0;
};

}  // namespace game
