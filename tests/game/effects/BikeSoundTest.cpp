// The bike's sound set-up on the real template: engine layers, engine off and on, ground loops,
// scrapes, impacts and glass, with the audio system running silently.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "game/vehicle/GroundTypes.h"
#include "tests/game/effects/EffectsFixture.h"

namespace effects_tests {
namespace {

using engine::AudioSource;

// Checks the bike's CarSFX component by reading the audio sources it controls: which clip they
// carry, whether they play, and at what volume and pitch. Some tests work through the throttle,
// the engine state and a number of frames, so the sound follows the simulated bike. Others hand
// the component a made-up collision or a glass event and count what starts. The bike has to be
// spawned before sfx is used, and frames have to run before a source shows a new state.
class BikeSound : public EffectsTest {
protected:
    // Each glass sound gets a temporary object of this name. Objects already waiting to be
    // destroyed are left out, as they still exist but are finished.
    int OneShotObjects() const {
        int n = 0;
        engine::Engine::Get().ForEachObject([&](engine::GameObject& go) { n += go.name() == "One shot audio" && !go.IsPendingDestroy(); });
        return n;
    }
};

TEST_F(BikeSound, ThreeLayerClipsMakeThreeLayersAndTheTemplateIsTheMediumOne) {
    Bike();
    // An ASSERT leaves the test at once, which protects the indexing below from a shorter list.
    ASSERT_EQ(sfx->EngineSources.size(), 3u);
    // Each value is the upper end of a layer's band, as a share of the way from the lowest to the
    // highest RPM.
    EXPECT_EQ(sfx->EngineSourcesRanges, (std::vector<float>{0.3f, 0.6f, 1.0f}));
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(sfx->EngineSources[i]);
        EXPECT_EQ(sfx->EngineSources[i]->gameObject().name(), engine::Format("Engine source ({0})", i));
    }
    // The template carried the medium clip: it is that layer and lives on.
    EXPECT_EQ(sfx->EngineSources[1].get(), sfx->EngineSourceRef.get());
    EXPECT_EQ(sfx->EngineSources[0]->clip(), sfx->LowEngineClip.get());
    EXPECT_EQ(sfx->EngineSources[2]->clip(), sfx->HighEngineClip.get());
    // At idle only the low layer sounds, every layer at the idle pitch.
    Frames(2);
    EXPECT_TRUE(sfx->EngineSources[0]->isPlaying());
    EXPECT_FALSE(sfx->EngineSources[1]->isPlaying());
    EXPECT_FALSE(sfx->EngineSources[2]->isPlaying());
    // The layers are blended by volume alone; with different pitches they would sound like
    // separate engines.
    for (const auto& layer : sfx->EngineSources) EXPECT_FLOAT_EQ(layer->pitch(), sfx->MinEnginePitch);
}

TEST_F(BikeSound, PitchFollowsTheRpmAndAStoppedEngineWindsDown) {
    game::BikeController* bike = Bike();
    driver->controls.throttle = 1.0f;
    Frames(40);
    const float rpm = bike->EngineRPM();
    const float n = (rpm - bike->MinRPM()) / (bike->MaxRPM() - bike->MinRPM());
    Frames(1);
    // The RPM still changes from frame to frame, so the share is taken again after the last frame,
    // the one that set the pitch being read.
    const float n1 = (bike->EngineRPM() - bike->MinRPM()) / (bike->MaxRPM() - bike->MinRPM());
    // Near idle the pitch would hardly differ from its minimum, and the check below would prove
    // little.
    ASSERT_GT(n, 0.2f);
    const float p = sfx->EngineSources[0]->pitch();
    EXPECT_NEAR(p, sfx->MinEnginePitch + (sfx->MaxEnginePitch - sfx->MinEnginePitch) * n1, 1e-3f);
    for (const auto& layer : sfx->EngineSources) EXPECT_FLOAT_EQ(layer->pitch(), p);

    driver->controls.throttle = 0.0f;
    bike->StopEngine();
    EXPECT_TRUE(sfx->OtherEffectsSource->isPlaying()) << "the stop clip";
    float last = sfx->EngineSources[0]->pitch();
    // At 0.02 per frame, 60 frames can bring the pitch down by 1.2 in all, which has to be enough
    // to reach 0 from where it starts.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float now = sfx->EngineSources[0]->pitch();
        EXPECT_LE(last - now, 0.02f + 1e-5f) << "at most one pitch unit per second";
        last = now;
        // The upper layers are silent from the first frame after the stop, although the pitch is
        // still high; only the low layer is left to wind down.
        EXPECT_FALSE(sfx->EngineSources[1]->isPlaying());
        EXPECT_FALSE(sfx->EngineSources[2]->isPlaying());
    }
    EXPECT_FLOAT_EQ(last, 0.0f) << "the RPM is 0, so the pitch winds down to 0";
}

TEST_F(BikeSound, GroundLoopsAreSilentAtRestAndRollAtSpeed) {
    game::BikeController* bike = Bike();
    Frames(20);
    ASSERT_TRUE(sfx->WheelsEffectSourceRef);
    // Standing on its wheels the bike still settles by a few mm/s: inaudible.
    for (const auto& [type, entry] : sfx->WheelSounds) {
        ASSERT_TRUE(entry.Source);
        EXPECT_LT(entry.Source->volume(), 0.005f);
    }
    driver->controls.throttle = 1.0f;
    // That is 3 s at full throttle. The speed is in metres per second, so the 15 required below is
    // 54 km/h.
    Frames(150);
    ASSERT_GT(bike->CurrentSpeed(), 15.0f);
    // The floor has no ground entity: the default ground, asphalt, rolls with the template.
    ASSERT_EQ(sfx->WheelSounds.count(game::GroundType::Asphalt), 1u);
    const game::GroundSound& asphalt = sfx->WheelSounds.at(game::GroundType::Asphalt);
    EXPECT_EQ(asphalt.Source.get(), sfx->WheelsEffectSourceRef.get());
    EXPECT_TRUE(asphalt.Source->isPlaying());
    EXPECT_GT(asphalt.Source->volume(), 0.3f);
    // Pitch is derived from volume: a volume of 0.3 gives 0.85 and full volume gives 1.2.
    EXPECT_NEAR(asphalt.Source->pitch(), 0.7f + 0.5f * asphalt.Source->volume(), 1e-5f);
}

TEST_F(BikeSound, AnUnlistedGroundBorrowsTheFirstEntryWithASourceOfItsOwn) {
    engine::GameObject* floor = Floor();
    floor->AddComponent<game::ObjectGroundEntity>()->GroundType = game::GroundType::Gravel;
    // Bike() is not used because it runs two frames before returning, and the list of grounds has
    // to be cut before that. So sfx is fetched by hand here.
    game::BikeController* bike = SpawnBike();
    sfx = bike->GetComponentInChildren<game::CarSFX>();
    // Only asphalt is listed now.
    sfx->GroundSounds.resize(1);
    driver->controls.throttle = 1.0f;
    Frames(100);
    ASSERT_EQ(sfx->WheelSounds.count(game::GroundType::Gravel), 1u);
    const game::GroundSound& gravel = sfx->WheelSounds.at(game::GroundType::Gravel);
    // The missing ground gets its own entry on demand, with the clips of the first listed one. The
    // template source stays with asphalt, so the new entry needs another source to play on.
    EXPECT_EQ(gravel.IdleGroundClip.get(), sfx->GroundSounds[0].IdleGroundClip.get());
    EXPECT_NE(gravel.Source.get(), sfx->WheelsEffectSourceRef.get());
    EXPECT_TRUE(gravel.Source->isPlaying());
    EXPECT_TRUE(gravel.Source->loop()) << "a ground loop loops";
}

TEST_F(BikeSound, AScrapeReportedOnceFadesOverHalfASecondThenStops) {
    game::BikeController* bike = Bike();
    driver->controls.throttle = 1.0f;
    Frames(60);
    ASSERT_GT(bike->CurrentSpeed(), 5.0f);
    engine::Collision wall;
    wall.relativeVelocity = engine::Vector3(0, 0, 8);
    sfx->PlayFrictionSound(wall, 8.0f);
    // Scrapes are kept by clip, and this collision ends up on the default one.
    AudioSource* scrape = sfx->FrictionSounds.at(sfx->DefaultFrictionClip.get()).Source.get();
    ASSERT_NE(scrape, nullptr);
    EXPECT_TRUE(scrape->isPlaying());
    // The scrape is reported only once, so from here it can only fade. The checks come 0.12 s,
    // 0.36 s and 0.56 s after the report, the last one past the half second.
    Frames(6);
    const float early = scrape->volume();
    Frames(12);
    const float late = scrape->volume();
    EXPECT_GT(early, late);
    EXPECT_GT(late, 0.0f);
    EXPECT_TRUE(scrape->isPlaying());
    Frames(10);  // past 0.5 s
    EXPECT_FALSE(scrape->isPlaying());
}

TEST_F(BikeSound, ImpactsAndShardsAreRateLimited) {
    game::BikeController* bike = Bike();
    // A camera on the bike, so it counts as visible.
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPositionAndRotation(engine::Vector3(0, 2, -6), engine::Quaternion::identity);
    Frames(30);
    ASSERT_TRUE(bike->VehicleIsVisible());
    engine::Collision hit;
    hit.relativeVelocity = engine::Vector3(0, -10, 0);
    engine::AudioSystem& audio = engine::AudioSystem::Get();
    // The bike's own loops may hold voices too, so the test compares counts instead of expecting a
    // fixed number.
    const int before = audio.voiceCount();
    sfx->PlayCollisionSound(bike, hit);
    EXPECT_EQ(audio.voiceCount(), before + 1);
    Frames(2);  // 0.04 s later
    // Counted again because other voices may have ended during the two frames.
    const int after = audio.voiceCount();
    sfx->PlayCollisionSound(bike, hit);
    EXPECT_EQ(audio.voiceCount(), after) << "a second impact within 0.1 s plays nothing";
    // Now 7 frames, or 0.14 s, have passed since the first impact, so the limit of 0.1 s is over.
    Frames(5);
    sfx->PlayCollisionSound(bike, hit);
    EXPECT_EQ(audio.voiceCount(), after + 1);

    sfx->PlayGlassShards(game::GlassShardsType::Medium, engine::Vector3(0, 1, 0));
    // No frame runs between the two calls, so the second comes at the same moment as the first and
    // is refused.
    sfx->PlayGlassShards(game::GlassShardsType::Medium, engine::Vector3(0, 1, 0));
    EXPECT_EQ(OneShotObjects(), 1);
    sfx->PlayGlassShards(game::GlassShardsType::Hard, engine::Vector3(0, 1, 0));
    sfx->PlayGlassShards(game::GlassShardsType::None, engine::Vector3(0, 1, 0));
    EXPECT_EQ(OneShotObjects(), 2) << "each strength has its own rate limit; None plays nothing";
    Frames(30);
    sfx->PlayGlassShards(game::GlassShardsType::Medium, engine::Vector3(0, 1, 0));
    // The earlier shards may or may not have finished by now, so only a lower bound is certain.
    EXPECT_GE(OneShotObjects(), 1);
}

TEST_F(BikeSound, TheListenerRidesOnThePlayersVehicle) {
    game::BikeController* bike = Bike();
    sfx->AddStudioListiner();
    // The second call has to find the listener already there and add nothing.
    sfx->AddStudioListiner();
    EXPECT_EQ(bike->gameObject().GetComponents<engine::AudioListener>().size(), 1u);
    EXPECT_EQ(engine::AudioListener::active(), bike->gameObject().GetComponent<engine::AudioListener>());
    sfx->RemoveStudioListiner();
    // The removed component is gone only once a frame has run.
    Frames(1);
    EXPECT_EQ(bike->gameObject().GetComponent<engine::AudioListener>(), nullptr);
}

TEST_F(BikeSound, SoundOutsideAVehicleDisablesItself) {
    auto* lone = engine::GameObject::Create("Lone")->AddComponent<game::CarSFX>();
    Frames(1);
    EXPECT_FALSE(lone->enabled());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Lone] VehicleSFX without VehicleController in parent"));
}

}  // namespace
}  // namespace effects_tests
