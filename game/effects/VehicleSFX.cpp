/*
 * Feeds wheel state and contacts into two kinds of sound: one-shots for knocks, impacts and glass,
 * and loops that each own a source modelled on a template. StartSFX must run first, since it finds
 * the vehicle, subscribes the contact handlers and fills UpdateAction. Loops are created when
 * first needed and kept in WheelSounds by ground type and in FrictionSounds by clip. A lasting
 * contact only starts a scraping loop and stamps its time; UpdateFrictions later reads that stamp
 * to fade and stop it.
 */
#include "game/effects/VehicleSFX.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/common/MaskExtentions.h"
#include "game/common/Presentation.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::AudioClip;
using engine::AudioSource;
using engine::Mathf;
using engine::Vector3;

namespace {
constexpr float kNoKnocksAfterLoad = 0.5f;   // s after a level load without knocks
constexpr float kShardsInterval = 0.5f;      // s of real time between two shards of one strength
constexpr float kFullSoundSpeed = 30.0f;     // m/s at which the ground and scraping loops are full
constexpr float kMaxImpactDivider = 40.0f;   // m/s, the largest full-volume impact speed

bool ActiveSource(const engine::Ref<AudioSource>& s) { return s && s->gameObject().activeInHierarchy(); }
}  // namespace

bool ColissionEvent::Unbounded() const {
    return std::isinf(MaxMagnitudeCollision) || MaxMagnitudeCollision >= std::numeric_limits<float>::max();
}

// The range is half open, so neighbouring rows do not overlap: with rows 0 to 5 and 5 to 10, a
// speed of 5 belongs to the second alone.
bool ColissionEvent::Matches(int layer, float magnitude) const {
    return MaskExtentions::LayerInMask(CollisionMask, layer) && MinMagnitudeCollision <= magnitude &&
           (Unbounded() || magnitude < MaxMagnitudeCollision);
}

// --- first activation -------------------------------------------------------------------------

void VehicleSFX::Start() {
    if (!StartSFX()) setEnabled(false);
}

bool VehicleSFX::StartSFX() {
    vehicle_ = GetComponentInParent<VehicleController>(true);
    if (!vehicle_) {
        engine::Debug::LogError(engine::Format("[{0}] VehicleSFX without VehicleController in parent", gameObject().name()));
        return false;
    }
    if (ActiveSource(OtherEffectsSource)) {
        collisionToken_ = vehicle_->CollisionAction.Add(
            [this](VehicleController* v, const engine::Collision& c) { PlayCollisionSound(v, c); });
    }
    if (ActiveSource(WheelsEffectSourceRef)) {
        WheelsEffectSourceRef->setVolume(0.0f);
        if (AudioClip* clip = WheelsEffectSourceRef->clip()) {
            for (const GroundSound& g : GroundSounds) {
                if (g.IdleGroundClip.get() != clip) continue;
                // A copy goes into WheelSounds, so the running slip and wheel count do not touch
                // the authored table. Using the template itself as the source saves a clone for
                // this ground.
                GroundSound entry = g;
                entry.Source = WheelsEffectSourceRef.get();
                WheelSounds[g.GroundType] = entry;
                break;
            }
        } else {
            WheelsEffectSourceRef->Stop();
        }
        UpdateAction.Add([this] { UpdateWheels(); });
    }
    if (ActiveSource(FrictionEffectSourceRef)) {
        // Keyed by the template's own clip, so a scrape that picks this clip reuses this source
        // instead of adding one.
        FrictionSounds[FrictionEffectSourceRef->clip()] = {FrictionEffectSourceRef.get(), engine::Time::time()};
        FrictionEffectSourceRef->Stop();
        UpdateAction.Add([this] { UpdateFrictions(); });
        stayToken_ = vehicle_->CollisionStayAction.Add(
            [this](VehicleController* v, const engine::Collision& c) { PlayCollisionStayAction(v, c); });
    }
    return true;
}

void VehicleSFX::Update() { UpdateSFX(); }

void VehicleSFX::UpdateSFX() {
    // The voices only set pitches and volumes: with nobody listening there is nothing to set.
    if (!Presentation::Heard()) return;
    if (UpdateAction.HasSubscribers()) UpdateAction.Invoke();
}

// The new source sits on the template's own object. Volume and pitch are not copied, because the
// per-frame steps set them.
AudioSource* VehicleSFX::AddSourceLike(const AudioSource& templ, AudioClip* clip) {
    auto* s = templ.gameObject().AddComponent<AudioSource>();
    s->setPlayOnAwake(templ.playOnAwake());
    s->setSpatialBlend(templ.spatialBlend());
    // A loop that does not loop would restart with a seam every pass; the mix settings follow too.
    s->setLoop(templ.loop());
    s->setMinDistance(templ.minDistance());
    s->setMaxDistance(templ.maxDistance());
    s->setRolloffMode(templ.rolloffMode());
    s->setPriority(templ.priority());
    s->setClip(clip);
    return s;
}

// --- audio listener ---------------------------------------------------------------------------

void VehicleSFX::AddStudioListiner() {
    // This may be called before StartSFX has run, so the vehicle is looked up here too.
    if (!vehicle_) vehicle_ = GetComponentInParent<VehicleController>(true);
    if (!vehicle_) return;
    engine::GameObject& go = vehicle_->gameObject();
    if (auto* listener = go.GetComponent<engine::AudioListener>()) {
        listener->setEnabled(true);
    } else {
        go.AddComponent<engine::AudioListener>();
    }
}

void VehicleSFX::RemoveStudioListiner() {
    if (!vehicle_) vehicle_ = GetComponentInParent<VehicleController>(true);
    if (!vehicle_) return;
    if (auto* listener = vehicle_->gameObject().GetComponent<engine::AudioListener>()) engine::Object::Destroy(listener);
}

// --- suspension knocks ------------------------------------------------------------------------

void VehicleSFX::FixedUpdate() { UpdateSuspension(); }

void VehicleSFX::UpdateSuspension() {
    if (!vehicle_ || !OtherEffectsSource) return;
    if (engine::Time::timeSinceLevelLoad() < kNoKnocksAfterLoad) return;
    if (!LowSuspensionClip && !MediumSuspensionClip && !HighSuspensionClip) return;
    const Wheel* wheel = nullptr;
    for (const auto& w : vehicle_->Wheels) {
        if (!w || w->IsDead) continue;
        if (!wheel || w->SuspensionPosDiff() > wheel->SuspensionPosDiff()) wheel = w.get();
    }
    if (!wheel || !wheel->WheelCollider()) return;
    // A movement of 0.2 on a suspension distance of 0.25 gives f = 0.5, which with the default
    // thresholds is a medium knock at volume 0.9.
    const float f = wheel->SuspensionPosDiff() * wheel->WheelCollider()->suspensionDistance() * 10.0f;
    AudioClip* clip = KnockClipFor(f);
    if (!clip) return;
    const float now = engine::Time::timeSinceLevelLoad();
    auto last = LastPlaySoundTime.find(clip);
    // Each clip has its own time stamp, so a high knock may follow a low one at once, while the
    // same clip must wait until more than the interval has passed.
    if (last != LastPlaySoundTime.end() && last->second >= now - MinTimeBetweenSuspensionSounds) return;
    // Tested before the stamp is written, so a knock that could not sound does not use up the
    // interval.
    if (!ActiveSource(OtherEffectsSource)) return;
    OtherEffectsSource->PlayOneShot(clip, Mathf::Clamp01(f + 0.4f));
    LastPlaySoundTime[clip] = now;
}

// Thresholds are tested from the top, so they should rise from low to high. An unset clip falls
// through to the next lower one: with no high clip, 0.7 plays the medium knock.
AudioClip* VehicleSFX::KnockClipFor(float f) const {
    if (f >= HighSuspensionForce && HighSuspensionClip) return HighSuspensionClip.get();
    if (f >= MediumSuspensionForce && MediumSuspensionClip) return MediumSuspensionClip.get();
    if (f >= LowSuspensionForce && LowSuspensionClip) return LowSuspensionClip.get();
    return nullptr;
}

// --- wheel ground loops -----------------------------------------------------------------------

void VehicleSFX::UpdateWheels() {
    // The table must hold a row, because front() below is the fallback for an unlisted ground.
    if (!vehicle_ || !WheelsEffectSourceRef || GroundSounds.empty()) return;
    for (const auto& w : vehicle_->Wheels) {
        if (!w || w->IsDead) continue;
        const GroundConfig* config = w->CurrentGroundConfig();
        const GroundType g = config ? config->GroundType : GroundType::Default;
        auto it = WheelSounds.find(g);
        if (it == WheelSounds.end()) {
            const GroundSound* pick = &GroundSounds.front();
            for (const GroundSound& s : GroundSounds) {
                if (s.GroundType == g) {
                    pick = &s;
                    break;
                }
            }
            // A ground without a row borrows the first row's clips. The copied GroundType is then
            // the borrowed one, so the map key, not the entry, tells the real ground.
            GroundSound entry = *pick;
            AudioSource* source = AddSourceLike(*WheelsEffectSourceRef, nullptr);
            source->Stop();
            source->setVolume(0.0f);
            entry.Source = source;
            entry.Slip = 0.0f;
            entry.WheelsCount = 0;
            it = WheelSounds.emplace(g, entry).first;
        }
        it->second.WheelsCount += 1;
        // The largest slip decides for the whole ground, so a single skidding wheel switches its
        // loop to the skid clip.
        it->second.Slip = std::max(it->second.Slip, w->SlipNormalized());
    }
    const float s = Mathf::Clamp01(vehicle_->CurrentSpeed() / kFullSoundSpeed);
    // At 0.02 s per frame a fifth of the gap to the target is closed; from 0.1 s on the clamp
    // makes it the whole gap and prevents overshoot.
    const float ease = Mathf::Clamp01(engine::Time::deltaTime() * 10.0f);
    for (auto& [type, entry] : WheelSounds) {
        AudioSource* source = entry.Source.get();
        if (!source) continue;
        AudioClip* clip;
        float target;
        // Skid loudness grows with slip, 0.4 at a slip of 0.9 and full from 1.5, while rolling
        // follows speed: 15 m/s gives 0.5.
        if (entry.Slip >= 0.9f) {
            clip = entry.SlipGroundClip.get();
            target = Mathf::Clamp01(entry.Slip - 0.5f);
        } else {
            clip = entry.IdleGroundClip.get();
            target = s;
        }
        if (clip && clip != source->clip()) source->setClip(clip);
        // A standing vehicle, a ground no wheel is on or a missing clip only lowers the target, so
        // the loop fades out instead of being cut, and its entry stays for the next visit.
        if (s == 0.0f || entry.WheelsCount == 0 || !clip) target = 0.0f;
        const float volume = source->volume() + (target - source->volume()) * ease;
        source->setVolume(volume);
        source->setPitch(0.7f + 0.5f * Mathf::Clamp01(volume));
        // Cleared after use, because the next frame's wheel pass adds and takes maxima on top of
        // these values.
        entry.Slip = 0.0f;
        entry.WheelsCount = 0;
        // Easing only creeps towards zero, hence the approximate test; a later rise in volume
        // starts the source again.
        if (Mathf::Approximately(source->volume(), 0.0f)) {
            if (source->isPlaying()) source->Stop();
        } else if (!source->isPlaying() && source->isActiveAndEnabled()) {
            source->Play();
        }
    }
}

// --- scraping ---------------------------------------------------------------------------------

Vector3 VehicleSFX::OtherVelocity(const engine::Collision& collision) {
    return collision.rigidbody ? collision.rigidbody->velocity() : Vector3::zero;
}

void VehicleSFX::PlayCollisionStayAction(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle || vehicle->CurrentSpeed() < 1.0f) return;
    // Bodies moving along together do not scrape: at 20 and 18 m/s in one direction the difference
    // is 2, and its square 4 is under 25, the square of 5 m/s. A contact without a rigidbody
    // passes on the vehicle's speed alone.
    if (collision.rigidbody && vehicle->RB()) {
        if ((vehicle->RB()->velocity() - OtherVelocity(collision)).sqrMagnitude() <= 25.0f) return;
    }
    PlayFrictionSound(collision, collision.relativeVelocity.magnitude());
}

void VehicleSFX::PlayFrictionSound(const engine::Collision& collision, float magnitude) {
    if (!vehicle_ || vehicle_->CurrentSpeed() < 1.0f || !FrictionEffectSourceRef) return;
    const int layer = collision.gameObject ? collision.gameObject->layer()
                                           : (collision.collider ? collision.collider->gameObject().layer() : 0);
    AudioClip* clip = GetClipForFriction(layer, magnitude);
    CurrentFrictionClip = clip;
    auto it = FrictionSounds.find(clip);
    // One source per clip, made on first use, so their number stays bounded by the distinct clips
    // however many contacts arrive.
    if (it == FrictionSounds.end()) {
        AudioSource* source = AddSourceLike(*FrictionEffectSourceRef, clip);
        it = FrictionSounds.emplace(clip, FrictionSoundData{source, engine::Time::time()}).first;
    }
    AudioSource* source = it->second.Source.get();
    // Contact reports can repeat while a scrape lasts; starting only a silent source keeps them
    // from restarting the loop.
    if (source && !source->isPlaying() && source->isActiveAndEnabled()) source->Play();
    it->second.LastFrictionTime = engine::Time::time();
}

AudioClip* VehicleSFX::GetClipForFriction(int layer, float collisionMagnitude) const {
    // The first matching row wins, so overlapping rows must be listed by priority. A matching row
    // without a clip returns null rather than the default.
    for (const ColissionEvent& row : FrictionEvents) {
        if (row.Matches(layer, collisionMagnitude)) return row.AudioClip.get();
    }
    return DefaultFrictionClip.get();
}

void VehicleSFX::UpdateFrictions() {
    if (!vehicle_) return;
    const float s = Mathf::Clamp01(vehicle_->CurrentSpeed() / kFullSoundSpeed);
    const float p = 0.4f + 0.8f * s;
    const float now = engine::Time::time();
    for (auto& [clip, data] : FrictionSounds) {
        AudioSource* source = data.Source.get();
        if (!source || !source->isPlaying()) continue;
        const float e = now - data.LastFrictionTime;
        if (e > PlayFrictionTime) {
            // Silenced before stopping, so a later restart stays inaudible until this step sets
            // its volume again.
            source->setPitch(0.0f);
            source->setVolume(0.0f);
            source->Stop();
        } else {
            source->setPitch(p);
            // With a fade of 0.5 s, 0.2 s after the last contact at 15 m/s, the volume is 0.5 *
            // 0.6 = 0.3. A fade time of 0 skips the division.
            source->setVolume(PlayFrictionTime > 0.0f ? s * (1.0f - e / PlayFrictionTime) : s);
        }
    }
}

// --- impacts ----------------------------------------------------------------------------------

void VehicleSFX::PlayCollisionSound(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle_ || !vehicle_->VehicleIsVisible()) return;
    const float now = engine::Time::time();
    if (now - LastCollisionTime < MinTimeBetweenCollisions) return;
    // Stamped before a clip is chosen, so an impact that turns out silent also starts a new
    // interval. A vehicle that is not visible returns earlier and leaves the stamp alone.
    LastCollisionTime = now;
    float m;
    if (collision.rigidbody && vehicle && vehicle->RB()) m = (vehicle->RB()->velocity() - OtherVelocity(collision)).magnitude();
    else m = collision.relativeVelocity.magnitude();
    const int layer = collision.gameObject ? collision.gameObject->layer() : 0;
    float divider = DefaultMagnitudeDivider;
    AudioClip* clip = GetClipForCollision(layer, m, divider);
    if (!clip || !ActiveSource(OtherEffectsSource)) return;
    OtherEffectsSource->PlayOneShot(clip, ImpactVolume(m, divider));
}

float VehicleSFX::ImpactVolume(float magnitude, float divider) {
    // At 10 m/s a divider of 20 gives half volume; a divider of 100 is held at 40 and gives 0.25.
    // Negative dividers end as 0.
    const float d = Mathf::Clamp(divider, 0.0f, kMaxImpactDivider);
    // A divider of 0 would divide by zero: any impact is then a full one.
    return d > 0.0f ? Mathf::Clamp01(magnitude / d) : 1.0f;
}

AudioClip* VehicleSFX::GetClipForCollision(int layer, float collisionMagnitude, float& magnitudeDivider) const {
    for (const ColissionEvent& row : CollisionEvents) {
        if (!row.Matches(layer, collisionMagnitude)) continue;
        // The row's upper bound doubles as its full-volume speed: a row from 5 to 15 plays an
        // impact of 12 m/s at 0.8. An unbounded row has no such speed and takes the default.
        magnitudeDivider = row.Unbounded() ? DefaultMagnitudeDivider : row.MaxMagnitudeCollision;
        return row.AudioClip.get();
    }
    magnitudeDivider = DefaultMagnitudeDivider;
    return DefaultCollisionClip.get();
}

// --- glass ------------------------------------------------------------------------------------

void VehicleSFX::PlayGlassShards(GlassShardsType shardsType, const Vector3& position) {
    AudioClip* clip = nullptr;
    float* last = nullptr;
    switch (shardsType) {
        case GlassShardsType::Easy: clip = EasyShardsClip.get(); last = &EasyLastPlayTime; break;
        case GlassShardsType::Medium: clip = MediumShardsClip.get(); last = &MediumLastPlayTime; break;
        case GlassShardsType::Hard: clip = HardShardsClip.get(); last = &HardLastPlayTime; break;
        case GlassShardsType::None: return;
    }
    const float now = engine::Time::realtimeSinceStartup();
    // The first break of a strength always sounds, even right after start-up.
    if (*last > 0.0f && now - *last <= kShardsInterval) return;
    // Plays apart from the vehicle's own sources. The stamp after it is kept above 0, because 0
    // stands for never played, and it is written even when the clip is unset.
    if (clip) AudioSource::PlayClipAtPoint(clip, position);
    *last = std::max(now, 1e-6f);
}

void VehicleSFX::OnDestroy() {
    // The handlers capture this, so they must leave the vehicle's actions before the component is
    // gone.
    if (vehicle_) {
        if (collisionToken_) vehicle_->CollisionAction.Remove(collisionToken_);
        if (stayToken_) vehicle_->CollisionStayAction.Remove(stayToken_);
    }
    collisionToken_ = stayToken_ = 0;
    // The loops sit on the templates' objects, which may outlive this component, so they are
    // stopped here.
    for (auto& [type, entry] : WheelSounds) {
        if (entry.Source) entry.Source->Stop();
    }
    for (auto& [clip, data] : FrictionSounds) {
        if (data.Source) data.Source->Stop();
    }
}

SKY_RECORD(ColissionEvent) {
    t.Field("AudioClip", &ColissionEvent::AudioClip);
    t.Field("CollisionMask", &ColissionEvent::CollisionMask);
    t.Field("MinMagnitudeCollision", &ColissionEvent::MinMagnitudeCollision);
    t.Field("MaxMagnitudeCollision", &ColissionEvent::MaxMagnitudeCollision);
}

// Source, Slip and WheelsCount are left out, being run-time state that StartSFX and UpdateWheels
// fill in.
SKY_RECORD(GroundSound) {
    t.Field("GroundType", &GroundSound::GroundType);
    t.Field("IdleGroundClip", &GroundSound::IdleGroundClip);
    t.Field("SlipGroundClip", &GroundSound::SlipGroundClip);
}

SKY_COMPONENT(VehicleSFX, engine::Component) {
    t.Field("LowSuspensionForce", &VehicleSFX::LowSuspensionForce);
    t.Field("LowSuspensionClip", &VehicleSFX::LowSuspensionClip);
    t.Field("MediumSuspensionForce", &VehicleSFX::MediumSuspensionForce);
    t.Field("MediumSuspensionClip", &VehicleSFX::MediumSuspensionClip);
    t.Field("HighSuspensionForce", &VehicleSFX::HighSuspensionForce);
    t.Field("HighSuspensionClip", &VehicleSFX::HighSuspensionClip);
    t.Field("MinTimeBetweenSuspensionSounds", &VehicleSFX::MinTimeBetweenSuspensionSounds);
    t.Field("WheelsEffectSourceRef", &VehicleSFX::WheelsEffectSourceRef);
    t.Field("GroundSounds", &VehicleSFX::GroundSounds);
    t.Field("MinTimeBetweenCollisions", &VehicleSFX::MinTimeBetweenCollisions);
    t.Field("DefaultMagnitudeDivider", &VehicleSFX::DefaultMagnitudeDivider);
    t.Field("DefaultCollisionClip", &VehicleSFX::DefaultCollisionClip);
    t.Field("CollisionEvents", &VehicleSFX::CollisionEvents);
    t.Field("FrictionEffectSourceRef", &VehicleSFX::FrictionEffectSourceRef);
    t.Field("PlayFrictionTime", &VehicleSFX::PlayFrictionTime);
    t.Field("DefaultFrictionClip", &VehicleSFX::DefaultFrictionClip);
    t.Field("FrictionEvents", &VehicleSFX::FrictionEvents);
    t.Field("EasyShardsClip", &VehicleSFX::EasyShardsClip);
    t.Field("MediumShardsClip", &VehicleSFX::MediumShardsClip);
    t.Field("HardShardsClip", &VehicleSFX::HardShardsClip);
    t.Field("OtherEffectsSource", &VehicleSFX::OtherEffectsSource);
    t.Op("AddStudioListiner", &VehicleSFX::AddStudioListiner);
    t.Op("RemoveStudioListiner", &VehicleSFX::RemoveStudioListiner);
}

}  // namespace game
