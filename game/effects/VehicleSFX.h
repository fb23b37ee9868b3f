#pragma once
// VehicleSFX: the sound of a vehicle's wheels, suspension and contacts.
//
// First activation: find the vehicle among the parents; subscribe the impact sound to the
// vehicle's contacts when the one-shot source is there; adopt the wheel-loop template for the
// ground whose rolling clip it carries and add UpdateWheels to UpdateAction; make the scraping
// template its clip's first loop, add UpdateFrictions and subscribe to lasting contacts.
//
// Each physics step: one suspension knock at most, from the live wheel whose suspension moved
// furthest (none in the first 0.5 s after a level load), rate-limited per clip.
//
// Each frame, unless nobody hears the run, the steps of UpdateAction in the order they were added:
//   UpdateWheels: one loop per ground type the live wheels are on, rolling clip by speed or
//     skidding clip by slip, easing to its target volume, pitch rising with volume;
//   UpdateFrictions: scraping loops fade out over PlayFrictionTime after their last contact;
//   (CarSFX adds the engine's steps after these).
// Impacts pick a clip and loudness from CollisionEvents by the other object's layer and the
// impact speed; glass shards play free-standing at the broken part, rate-limited per strength.
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/damage/DamageLinks.h"
#include "game/vehicle/GroundTypes.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleLinks.h"

namespace game {

class VehicleController;

// One row of an impact or scraping table. JSON has no infinity: a MaxMagnitudeCollision of
// 3.4028235e38 (the largest float) or more stands for "no upper bound".
struct ColissionEvent {
    engine::Ref<engine::AudioClip> AudioClip;
    engine::LayerMask CollisionMask;            // layers of the other object this row applies to
    float MinMagnitudeCollision = 0.0f;         // m/s, inclusive
    float MaxMagnitudeCollision = std::numeric_limits<float>::infinity();  // m/s, exclusive

    bool Unbounded() const;
    bool Matches(int layer, float magnitude) const;
};

// A scraping loop in use.
struct FrictionSoundData {
    engine::Ref<engine::AudioSource> Source;
    float LastFrictionTime = 0.0f;  // s of game time of the last contact report for this clip
};

// The loops of one ground type (scene data gives the type and the clips).
struct GroundSound {
    game::GroundType GroundType = game::GroundType::Default;
    engine::Ref<engine::AudioClip> IdleGroundClip;  // rolling loop
    engine::Ref<engine::AudioClip> SlipGroundClip;  // skidding loop
    engine::Ref<engine::AudioSource> Source;        // the source playing this entry
    float Slip = 0.0f;                              // largest wheel slip on this ground this frame
    int WheelsCount = 0;                            // live wheels on this ground this frame
};

class VehicleSFX : public engine::Component, public IVehicleSFX, public IGlassShardsSFX {
public:
    // --- suspension knocks ---
    float LowSuspensionForce = 0.2f;     // scaled suspension movement of the low knock
    engine::Ref<engine::AudioClip> LowSuspensionClip;
    float MediumSuspensionForce = 0.4f;  // ... of the medium knock
    engine::Ref<engine::AudioClip> MediumSuspensionClip;
    float HighSuspensionForce = 0.6f;    // ... of the high knock
    engine::Ref<engine::AudioClip> HighSuspensionClip;
    float MinTimeBetweenSuspensionSounds = 0.2f;  // s between two plays of one knock clip

    // --- wheels on the ground ---
    engine::Ref<engine::AudioSource> WheelsEffectSourceRef;  // template of the ground loops
    std::vector<GroundSound> GroundSounds;

    // --- impacts ---
    float MinTimeBetweenCollisions = 0.1f;  // s of game time between two impact sounds
    float DefaultMagnitudeDivider = 20.0f;  // m/s of full volume when no row gives one
    engine::Ref<engine::AudioClip> DefaultCollisionClip;
    std::vector<ColissionEvent> CollisionEvents;

    // --- scraping ---
    engine::Ref<engine::AudioSource> FrictionEffectSourceRef;  // template of the scraping loops
    float PlayFrictionTime = 0.5f;  // s a scrape sounds on after its last contact report
    engine::Ref<engine::AudioClip> DefaultFrictionClip;
    std::vector<ColissionEvent> FrictionEvents;

    // --- glass and one-shots ---
    engine::Ref<engine::AudioClip> EasyShardsClip, MediumShardsClip, HardShardsClip;
    engine::Ref<engine::AudioSource> OtherEffectsSource;  // every one-shot of the vehicle

    // --- state ---
    // Each ground type has an entry of its own, also when it borrows another type's clips.
    std::map<game::GroundType, GroundSound> WheelSounds;
    std::map<const engine::AudioClip*, FrictionSoundData> FrictionSounds;
    engine::Ref<engine::AudioClip> CurrentFrictionClip;
    float LastCollisionTime = 0.0f;  // s of game time
    engine::Action<> UpdateAction;
    std::map<const engine::AudioClip*, float> LastPlaySoundTime;  // s since level load, per knock clip
    float EasyLastPlayTime = 0.0f, MediumLastPlayTime = 0.0f, HardLastPlayTime = 0.0f;  // s of real time

    VehicleController* Vehicle() const { return vehicle_.get(); }

    // IVehicleSFX: the audio listener rides on the player's vehicle.
    void AddStudioListiner() override;
    void RemoveStudioListiner() override;

    // IGlassShardsSFX: a glass part of the vehicle broke.
    void PlayGlassShards(GlassShardsType shardsType, const engine::Vector3& position) override;
    void PlayCollisionSound(VehicleController* vehicle, const engine::Collision& collision);
    void PlayCollisionStayAction(VehicleController* vehicle, const engine::Collision& collision);
    void PlayFrictionSound(const engine::Collision& collision, float magnitude);
    engine::AudioClip* GetClipForCollision(int layer, float collisionMagnitude, float& magnitudeDivider) const;
    engine::AudioClip* GetClipForFriction(int layer, float collisionMagnitude) const;
    void UpdateWheels();
    void UpdateFrictions();
    // The knock of this physics step (FixedUpdate).
    void UpdateSuspension();
    // The knock clip for a scaled suspension movement f: the highest set clip whose threshold f
    // reaches; null when f reaches none.
    engine::AudioClip* KnockClipFor(float f) const;
    // Impact volume: the impact speed over the row's divider, the divider held within 0..40.
    static float ImpactVolume(float magnitude, float divider);

    void Start() final;
    void Update() final;
    void FixedUpdate() override;
    void OnDestroy() override;

protected:
    // First activation; CarSFX extends it (base first). False when the component gave up.
    virtual bool StartSFX();
    // Per-frame step: runs UpdateAction.
    virtual void UpdateSFX();
    // The velocity of the other body of a contact, zero without one.
    static engine::Vector3 OtherVelocity(const engine::Collision& collision);
    engine::AudioSource* AddSourceLike(const engine::AudioSource& templ, engine::AudioClip* clip);

private:
    engine::Ref<VehicleController> vehicle_;
    int collisionToken_ = 0;
    int stayToken_ = 0;
};

}  // namespace game
