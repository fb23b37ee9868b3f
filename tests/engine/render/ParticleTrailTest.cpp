// Particle systems (emission by rate, bursts and Emit, lifetimes, limits, spaces, gravity,
// colour over lifetime) and trails (points by distance, expiry, Clear), stepped by the render
// system once per frame of 0.02 s.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Checks particle systems and trails by letting a known number of frames pass and counting what is
// alive. Make returns a quiet system with one second of life, no speed, no rate and no shape, so a
// test switches on just the feature it is about. Particles then come from Emit, from Play or from
// moving the object, and the expected counts follow from rate and elapsed time. Trails are handled
// the same way, with points in place of particles.
class Particles : public testing_support::EngineTest {
protected:
    // With playOnAwake set, the system is left running from the moment it was added; otherwise it
    // is stopped and emptied before the settings change.
    ParticleSystem* Make(bool playOnAwake = false) {
        auto* go = GameObject::Create("Fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        // Added in code it plays at once (play on awake); the tests start it themselves.
        if (!playOnAwake) ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->main.playOnAwake = playOnAwake;
        ps->main.startLifetime = 1.0f;
        ps->main.startSpeed = 0.0f;
        ps->emission.rateOverTime = 0.0f;
        ps->shape.enabled = false;  // particles start at the origin, flying along +z
        return ps;
    }
};

TEST_F(Particles, EmittedParticlesLiveTheirLifetime) {
    ParticleSystem* ps = Make();
    // Emit works on a system that is not playing, and its particles still age with the frames.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 10);
    Frames(49);  // 0.98 s
    EXPECT_EQ(ps->particleCount(), 10);
    // That makes 51 frames, or 1.02 s, just past the one-second lifetime.
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 0);
    // Explicit start values win over the system's.
    ParticleSystem::EmitParams params;
    params.startLifetime = 0.1f;
    params.position = Vector3(1, 2, 3);
    params.startColor = Color::red;
    ps->Emit(params, 3);
    EXPECT_EQ(ps->particles()[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(ps->particles()[0].startColor, Color::red);
    // Six frames are 0.12 s, past the 0.1 s given here but far short of the system's own lifetime.
    Frames(6);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, RateBurstsAndTheLimit) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = 10.0f;
    ps->emission.rateOverTime = 20.0f;
    // The second burst fires twice, at 0.5 s and 0.7 s, 7 particles each time; the long lifetime
    // keeps all of them alive for the count.
    ps->emission.bursts = {{0.0f, 5, 1, 0.01f}, {0.5f, 7, 2, 0.2f}};
    ps->Play();
    Frames(50);  // 1 s: 20 from the rate, 5 + 7 + 7 from the bursts
    EXPECT_NEAR(ps->particleCount(), 39, 1);
    const int before = ps->particleCount();
    // The limit drops below the 39 or so alive. Those stay, and new ones are refused until the
    // count falls under it.
    ps->main.maxParticles = 30;
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), before) << "nothing beyond the limit";
    ps->Clear();
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 30);
    // Quality levels scale the limit.
    ps->Clear();
    // The quality level is global, so it is remembered here and put back at the end for the tests
    // that follow.
    const int level = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(0);
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), ps->maxParticlesNow());
    EXPECT_LT(ps->particleCount(), 30);
    QualitySettings::SetQualityLevel(level);
}

TEST_F(Particles, StopEndsEmissionThenPlayingOnceTheLastOneDies) {
    ParticleSystem* ps = Make(true);
    // One particle per frame of 0.02 s.
    ps->emission.rateOverTime = 50.0f;
    Frames(1);
    EXPECT_TRUE(ps->isPlaying()) << "playOnAwake";
    Frames(10);
    const int alive = ps->particleCount();
    EXPECT_GT(alive, 0);
    // A plain Stop ends emission but lets living particles finish, so the system still counts as
    // playing until the last one is gone.
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    Frames(10);
    EXPECT_LE(ps->particleCount(), alive);
    EXPECT_TRUE(ps->isPlaying());
    // Sixty frames since Stop are 1.2 s, longer than any particle can live.
    Frames(50);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    // This behaviour removes the particles as well, so the system is stopped at once with nothing
    // to wait for.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, NonLoopingSystemsEmitForTheirDurationOnly) {
    ParticleSystem* ps = Make();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 5.0f;
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    // Two seconds pass, but emission lasts 0.5 s: 10 per second gives 5. The 5 s lifetime ensures
    // none has died by the count.
    Frames(100);
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(Particles, LocalParticlesMoveWithTheirObjectWorldOnesStay) {
    ParticleSystem* local = Make();
    ParticleSystem* world = Make();
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    local->Emit(1);
    world->Emit(1);
    // No frame runs after the move, so the difference comes entirely from how WorldPosition treats
    // the two spaces.
    local->transform().setPosition({5, 0, 0});
    world->transform().setPosition({5, 0, 0});
    EXPECT_EQ(local->WorldPosition(local->particles()[0]).x, 5.0f);
    EXPECT_EQ(world->WorldPosition(world->particles()[0]).x, 0.0f);
}

TEST_F(Particles, GravityAndColourOverLifetime) {
    ParticleSystem* ps = Make();
    ps->main.gravityModifier = 1.0f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->colorOverLifetime.enabled = true;
    // Colour keys run from white to red and alpha keys from 1 to 0 over the lifetime. Halfway
    // through, green and alpha are both 0.5.
    ps->colorOverLifetime.color.SetKeys({{Color::white, 0}, {Color::red, 1}}, {{1, 0}, {0, 1}});
    ps->Emit(1);
    Frames(25);  // 0.5 s
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.01f);
    // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.23 m.
    EXPECT_LT(p.position.y, -1.0f);
    const Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.g, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST_F(Particles, RateOverDistanceFollowsMovement) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = 10.0f;
    ps->emission.rateOverDistance = 2.0f;
    ps->Play();
    Frames(1);
    for (int i = 0; i < 50; ++i) {
        // Each step of 0.1 m is worth 0.2 of a particle, so the fraction has to carry over between
        // frames or nothing would ever be emitted.
        ps->transform().setPosition({0.1f * static_cast<float>(i + 1), 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(ps->particleCount(), 10, 1);  // 5 m at 2 per metre
}

class Trails : public testing_support::EngineTest {};

TEST_F(Trails, PointsFollowTheObjectAndExpire) {
    auto* trail = GameObject::Create("Skid")->AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 0.5f;
    Frames(1);
    // The first frame drops a point where the object stands, before it has moved at all.
    EXPECT_EQ(trail->positionCount(), 1);
    for (int i = 1; i <= 10; ++i) {
        trail->transform().setPosition({0.25f * static_cast<float>(i), 0, 0});
        Frames(1);
    }
    // 2.5 m in steps of 0.25 m: a point every 0.5 m.
    EXPECT_EQ(trail->positionCount(), 6);
    // Points are ordered oldest first, so index 5 of 6 is the newest.
    EXPECT_EQ(trail->GetPosition(5), Vector3(2.5f, 0, 0));
    // Switched off before the jump to x = 10, so that the jump leaves no point.
    trail->emitting = false;
    trail->transform().setPosition({10, 0, 0});
    // The oldest point is now about 0.8 s old, still within the trail's 1 s.
    Frames(30);
    EXPECT_EQ(trail->positionCount(), 6) << "no points while not emitting";
    Frames(30);  // everything older than 1 s is gone
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

// WidthAt and ColorAt take a point's age in seconds, and the trail's time turns that into a
// position between head and tail.
TEST_F(Trails, WidthAndColourRunFromHeadToTail) {
    auto* trail = GameObject::Create("Streak")->AddComponent<TrailRenderer>();
    trail->time = 2.0f;
    trail->startWidth = 1.0f;
    trail->endWidth = 0.0f;
    EXPECT_FLOAT_EQ(trail->WidthAt(0.0f), 1.0f);
    // One second of two is halfway, so the width is between 1 and 0; an age past the end stays at
    // the end width.
    EXPECT_FLOAT_EQ(trail->WidthAt(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(trail->WidthAt(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(trail->ColorAt(1.0f).a, 0.5f);
    // The curve runs from 2 to 4 over the normalised length and takes the place of the start and
    // end widths: halfway gives 3.
    trail->widthCurve = AnimationCurve::Linear(0, 2, 1, 4);
    EXPECT_FLOAT_EQ(trail->WidthAt(1.0f), 3.0f);
}

}  // namespace
