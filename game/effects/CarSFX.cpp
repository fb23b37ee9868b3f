/*
 * Turns the state of a CarController into engine, turbo, boost, wind and one-shot sounds. StartSFX
 * finds the car, hooks an updater into UpdateAction for each source usable at that moment and
 * subscribes to the car's events. The updaters poll the car and write pitch, volume and play state
 * to their own sources, while the events and the turbo blow-off play through the shared
 * OtherEffectsSource. BuildEngineLayers must run before UpdateEngine, which walks the layer and
 * range lists it fills by the same index. OnDestroy gives the subscriptions back.
 */
#include "game/effects/CarSFX.h"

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
#include "game/vehicle/CarController.h"

namespace game {

using engine::AudioClip;
using engine::AudioSource;
using engine::Mathf;

namespace {
// Looks at the object's active state in the hierarchy, not at whether the source component itself
// is enabled.
bool ActiveSource(const engine::Ref<AudioSource>& s) { return s && s->gameObject().activeInHierarchy(); }
}  // namespace

// A false return leaves this class with no updater and no subscription, because both failure exits
// come before the first Add.
bool CarSFX::StartSFX() {
    if (!VehicleSFX::StartSFX()) return false;
    car_ = dynamic_cast<CarController*>(Vehicle());
    if (!car_) {
        engine::Debug::LogError(engine::Format("[{0}] CarSFX without CarController in parent", gameObject().name()));
        return false;
    }
    // This choice is made once: a boost source inactive now gets no updater, even if it is
    // activated later. The turbo below follows the same rule.
    if (BoostSource) {
        if (!car_->Engine.EnableBoost || !ActiveSource(BoostSource)) BoostSource->Stop();
        else UpdateAction.Add([this] { UpdateBoost(); });
    }
    if (TurboSource) {
        if (!car_->Engine.EnableTurbo || !ActiveSource(TurboSource)) TurboSource->Stop();
        else UpdateAction.Add([this] { UpdateTurbo(); });
    }
    // The tokens are kept because OnDestroy needs them to remove exactly these callbacks, which
    // capture this.
    backFireToken_ = car_->BackFireAction.Add([this] { OnBackFire(); });
    startToken_ = car_->OnStartEngineAction.Add([this](float delay) { StartEngine(delay); });
    stopToken_ = car_->OnStopEngineAction.Add([this] { StopEngine(); });
    if (ActiveSource(EngineSourceRef)) {
        BuildEngineLayers();
        UpdateAction.Add([this] { UpdateEngine(); });
    }
    if (ActiveSource(SpeedWindSource)) UpdateAction.Add([this] { UpdateWindEffect(); });
    return true;
}

void CarSFX::BuildEngineLayers() {
    // Absent clips are skipped, so a layer's index is its rank among the clips present: with only
    // medium and high set, medium becomes layer 0.
    std::vector<AudioClip*> clips;
    for (const auto& c : {LowEngineClip, MediumEngineClip, HighEngineClip}) {
        if (c) clips.push_back(c.get());
    }
    // The bands depend on how many clips there are, not on which ones. With no clip the layer list
    // stays empty and the template sounds alone.
    if (clips.size() == 3) EngineSourcesRanges = {0.3f, 0.6f, 1.0f};
    else if (clips.size() == 2) EngineSourcesRanges = {0.3f, 1.0f};
    else EngineSourcesRanges = {1.0f};

    bool templateIsLayer = false;
    engine::Transform* parent = EngineSourceRef->transform().parent();
    for (size_t i = 0; i < clips.size(); ++i) {
        AudioSource* layer;
        // The template serves as the layer for its own clip, so that clip is not doubled by a
        // copy.
        if (EngineSourceRef->clip() == clips[i]) {
            layer = EngineSourceRef.get();
            layer->transform().SetAsLastSibling();
            templateIsLayer = true;
        } else {
            layer = engine::Instantiate(EngineSourceRef.get(), parent, false);
            layer->setClip(clips[i]);
            layer->Play();
        }
        layer->gameObject().setName(engine::Format("Engine source ({0})", i));
        EngineSources.emplace_back(layer);
    }
    // A template whose clip belongs to no layer would sound on top of them, so it goes. From here
    // on EngineSourceRef may be null while EngineSources is filled.
    if (!templateIsLayer && !clips.empty()) {
        engine::Object::Destroy(EngineSourceRef.get());
        EngineSourceRef = nullptr;
    }
    if (!car_->EngineIsOn()) {
        // An empty layer list means there were no clips, so the template was not destroyed above
        // and can be used here.
        if (EngineSources.empty()) EngineSourceRef->setPitch(0.0f);
        for (const auto& layer : EngineSources) layer->setPitch(0.0f);
    }
}

// With ranges 0.3, 0.6, 1.0 and n = 0.5, layer 0 is 0.2 past its edge and gets about 0.33, layer 1
// is inside its band and gets 1, and layer 2 is 0.1 short of its band and gets 0.5. Layer 0 has no
// lower fade, and an index without a range is silent.
float CarSFX::LayerVolume(const std::vector<float>& ranges, size_t i, float n) {
    if (i >= ranges.size()) return 0.0f;
    if (i > 0 && n < ranges[i - 1]) return Mathf::Clamp01(1.0f - (ranges[i - 1] - n) / 0.2f);
    if (n > ranges[i]) return Mathf::Clamp01(1.0f - (n - ranges[i]) / 0.3f);
    return 1.0f;
}

void CarSFX::UpdateEngine() {
    if (!car_) return;
    // One layer is pitched like a lone template: a layer that never changed pitch would drone.
    AudioSource* single = nullptr;
    if (EngineSources.size() == 1) single = EngineSources[0].get();
    else if (EngineSources.empty() && ActiveSource(EngineSourceRef)) single = EngineSourceRef.get();
    const float rpm = car_->EngineRPM();
    if (car_->EngineIsOn()) {
        const float span = car_->MaxRPM() - car_->MinRPM();
        // An empty or inverted RPM span counts as idle instead of dividing by zero. With limits
        // 1000 and 7000, 4000 RPM gives n = 0.5 and, at the default pitches, p = 1.0.
        const float n = span > 0.0f ? Mathf::Clamp01((rpm - car_->MinRPM()) / span) : 0.0f;
        const float p = MinEnginePitch + (MaxEnginePitch - MinEnginePitch) * n;
        // A lone source returns before the crossfade, so its volume stays as it was set up.
        if (single) {
            single->setPitch(p);
            return;
        }
        for (size_t i = 0; i < EngineSources.size(); ++i) {
            AudioSource* layer = EngineSources[i].get();
            if (!layer) continue;
            layer->setPitch(p);
            const float volume = LayerVolume(EngineSourcesRanges, i, n);
            layer->setVolume(volume);
            // Inaudible layers are stopped rather than played at volume 0. The volume is written
            // first, so a layer that restarts comes in at its faded level.
            if (Mathf::Approximately(volume, 0.0f)) {
                if (layer->isPlaying()) layer->Stop();
            } else if (!layer->isPlaying() && layer->isActiveAndEnabled()) {
                layer->Play();
            }
        }
        return;
    }
    // At half of MinRPM the default pitch target is 0.25. At or above MinRPM it is MinEnginePitch,
    // and a MinRPM of 0 gives 0.
    const float q = MinEnginePitch * (car_->MinRPM() > 0.0f ? Mathf::Clamp01(rpm / car_->MinRPM()) : 0.0f);
    const float dt = engine::Time::deltaTime();
    if (single) {
        // The step is limited to dt, so the pitch moves by at most 1 per second: from 1.5 down to
        // 0.5 takes a second instead of a jump.
        single->setPitch(Mathf::MoveTowards(single->pitch(), q, dt));
        return;
    }
    for (size_t i = 0; i < EngineSources.size(); ++i) {
        AudioSource* layer = EngineSources[i].get();
        if (!layer) continue;
        // Only the lowest layer carries the wind-down. The stopped ones are started again by the
        // running branch once their volume rises above 0.
        if (i == 0) {
            layer->setPitch(Mathf::MoveTowards(layer->pitch(), q, dt));
        } else {
            layer->setPitch(q);
            if (layer->isPlaying()) layer->Stop();
        }
    }
}

void CarSFX::UpdateTurbo() {
    if (!car_ || !car_->Engine.EnableTurbo || !ActiveSource(TurboSource)) return;
    // Only the whine uses the clamped value; the blow-off test and its volume read the turbo
    // directly. A turbo of 0.5 gives, by default, volume 0.25 and pitch 1.0.
    const float t = Mathf::Clamp01(car_->CurrentTurbo());
    TurboSource->setVolume(t * MaxTurboVolume);
    TurboSource->setPitch(MinTurboPith + t * (MaxTurboPith - MinTurboPith));
    const float now = engine::Time::realtimeSinceStartup();
    // The trigger can hold for many frames in a row, so the time gap is what keeps one throttle
    // lift from sounding on each of them.
    if (car_->CurrentTurbo() > 0.2f && (car_->CurrentAcceleration() < 0.2f || car_->ChangeGearTimer > 0.0f) &&
        now - LastBlowOffTime > MinTimeBetweenBlowOffSounds) {
        if (TurboBlowOffClip && ActiveSource(OtherEffectsSource)) {
            OtherEffectsSource->PlayOneShot(TurboBlowOffClip.get(), MaxBlowOffVolume * car_->CurrentTurbo());
        }
        // The gap restarts even when no clip could be played.
        LastBlowOffTime = now;
    }
}

void CarSFX::UpdateBoost() {
    if (!car_ || !car_->Engine.EnableBoost || !ActiveSource(BoostSource)) return;
    // Acts only when playback and boost state disagree, so a running loop is not told to play
    // again every frame.
    const bool playing = BoostSource->isPlaying();
    if (car_->InBoost() && !playing) BoostSource->Play();
    else if (!car_->InBoost() && playing) BoostSource->Stop();
}

void CarSFX::UpdateWindEffect() {
    if (!car_ || !ActiveSource(SpeedWindSource)) return;
    // Tested every frame, so the wind follows a vehicle that gains or loses the player.
    if (!car_->IsPlayerVehicle()) {
        if (SpeedWindSource->isPlaying()) SpeedWindSource->Stop();
        return;
    }
    // By default, 60 m/s gives (60 - 20) / 80 = 0.5, hence volume 0.5 and pitch 0.95.
    const float a = WindAmount(car_->CurrentSpeed(), WindSoundStartSpeed, WindSoundMaxSpeed);
    // It is started as the wind rises and never stopped as it falls: it plays on at volume 0.
    if (a > 0.0f && !SpeedWindSource->isPlaying()) SpeedWindSource->Play();
    SpeedWindSource->setVolume(a);
    SpeedWindSource->setPitch(WindSoundStartPitch + a * (WindSoundMaxPitch - WindSoundStartPitch));
}

float CarSFX::WindAmount(float speed, float startSpeed, float maxSpeed) {
    // Equal speeds would divide by zero, so they mean no wind at all.
    if (startSpeed == maxSpeed) return 0.0f;
    return Mathf::Clamp01((speed - startSpeed) / (maxSpeed - startSpeed));
}

// The delay is ignored: the clip plays as soon as the event arrives.
void CarSFX::StartEngine(float) {
    if (StartEngineClip && ActiveSource(OtherEffectsSource)) OtherEffectsSource->PlayOneShot(StartEngineClip.get());
}

void CarSFX::StopEngine() {
    if (StopEngineClip && ActiveSource(OtherEffectsSource)) OtherEffectsSource->PlayOneShot(StopEngineClip.get());
}

void CarSFX::OnBackFire() {
    // The empty check must come before the draw, since no index is valid for an empty list.
    if (BackFireClips.empty() || !ActiveSource(OtherEffectsSource)) return;
    // Every clip of the list can sound (the upper bound of the int range is exclusive).
    const int index = engine::Random::Range(0, static_cast<int>(BackFireClips.size()));
    // An empty slot in the list can be drawn too, and that backfire is then silent.
    if (AudioClip* clip = BackFireClips[static_cast<size_t>(index)].get()) OtherEffectsSource->PlayOneShot(clip);
}

void CarSFX::OnDestroy() {
    VehicleSFX::OnDestroy();
    // The actions belong to the car, which could otherwise call into this component after it is
    // gone. A token of 0 means never subscribed, as when StartSFX gave up early.
    if (car_) {
        if (backFireToken_) car_->BackFireAction.Remove(backFireToken_);
        if (startToken_) car_->OnStartEngineAction.Remove(startToken_);
        if (stopToken_) car_->OnStopEngineAction.Remove(stopToken_);
    }
    backFireToken_ = startToken_ = stopToken_ = 0;
}

// The layer lists and LastBlowOffTime are left out because they are runtime state, built or
// updated by the code above.
SKY_COMPONENT(CarSFX, game::VehicleSFX) {
    t.Field("EngineSourceRef", &CarSFX::EngineSourceRef);
    t.Field("StartEngineClip", &CarSFX::StartEngineClip);
    t.Field("StopEngineClip", &CarSFX::StopEngineClip);
    t.Field("LowEngineClip", &CarSFX::LowEngineClip);
    t.Field("MediumEngineClip", &CarSFX::MediumEngineClip);
    t.Field("HighEngineClip", &CarSFX::HighEngineClip);
    t.Field("MinEnginePitch", &CarSFX::MinEnginePitch);
    t.Field("MaxEnginePitch", &CarSFX::MaxEnginePitch);
    t.Field("TurboSource", &CarSFX::TurboSource);
    t.Field("TurboBlowOffClip", &CarSFX::TurboBlowOffClip);
    t.Field("MaxBlowOffVolume", &CarSFX::MaxBlowOffVolume);
    t.Field("MinTimeBetweenBlowOffSounds", &CarSFX::MinTimeBetweenBlowOffSounds);
    t.Field("MaxTurboVolume", &CarSFX::MaxTurboVolume);
    t.Field("MinTurboPith", &CarSFX::MinTurboPith);
    t.Field("MaxTurboPith", &CarSFX::MaxTurboPith);
    t.Field("BoostSource", &CarSFX::BoostSource);
    t.Field("BackFireClips", &CarSFX::BackFireClips);
    t.Field("SpeedWindSource", &CarSFX::SpeedWindSource);
    t.Field("WindSoundStartSpeed", &CarSFX::WindSoundStartSpeed);
    t.Field("WindSoundMaxSpeed", &CarSFX::WindSoundMaxSpeed);
    t.Field("WindSoundStartPitch", &CarSFX::WindSoundStartPitch);
    t.Field("WindSoundMaxPitch", &CarSFX::WindSoundMaxPitch);
}

}  // namespace game
