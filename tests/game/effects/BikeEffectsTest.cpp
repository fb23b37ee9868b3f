// The bike's visual effects on the real template: skid marks and their pool, engine-start puffs,
// engine smoke by health, the impact table.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/effects/EffectsFixture.h"

namespace effects_tests {
namespace {

using engine::TrailRenderer;

// Checks the bike's effects through its CarVFX component, either by calling that component
// directly or by running short stretches of frames. Skid marks are asked for per wheel, so the map
// of active marks, the free list and the list of created ones are read together to follow one mark
// through its life. Those tests switch the component's own frame step off first. The exhaust test
// lets frames run and counts particles, while smoke stages and impact speeds come from static
// functions. One frame counts as 0.02 s throughout.
class BikeEffects : public EffectsTest {
protected:
    // The frame step would end a mark at once (the bike does not slip): the tests lay them.
    game::BikeController* QuietBike() {
        game::BikeController* bike = Bike();
        // Bike() is what fills vfx, so it has to run first. Direct calls such as UpdateTrail still
        // work on the disabled component.
        vfx->setEnabled(false);
        return bike;
    }
};

TEST_F(BikeEffects, AMarkFollowsTheSlippingWheelStaysFadesAndIsReused) {
    game::BikeController* bike = QuietBike();
    game::Wheel& rear = *bike->RearWheel();
    vfx->UpdateTrail(rear, true);
    // The map is keyed by the wheel's address. A released wheel keeps its entry with an empty
    // handle, so at() is still valid after the release below.
    TrailRenderer* mark = vfx->ActiveTrails().at(&rear).get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->gameObject().activeInHierarchy());
    EXPECT_EQ(mark->transform().parent(), &rear.transform());
    // 5 cm above the ground under the wheel, flat on it.
    EXPECT_NEAR(mark->transform().position().y, 0.05f, 0.03f);
    // The dot product of two unit vectors is 1 when they are parallel; the tolerance allows a tilt
    // of about 2.5 degrees.
    EXPECT_NEAR(engine::Vector3::Dot(mark->transform().forward(), engine::Vector3::up), 1.0f, 1e-3f);

    vfx->UpdateTrail(rear, false);
    EXPECT_FALSE(vfx->ActiveTrails().at(&rear));
    // A mark still parented to the wheel would be carried along by the bike, so the release moves
    // it to the vehicle's effects holder.
    EXPECT_EQ(mark->transform().parent(), vfx->ParentForEffects.get()) << "left on the ground";
    EXPECT_TRUE(mark->gameObject().activeInHierarchy());
    // The division turns the lifetime into frames, and the two extra ones cover the truncation: 1
    // s would give 50 + 2 = 52 frames.
    Frames(static_cast<int>(mark->time / 0.02f) + 2);
    EXPECT_FALSE(mark->gameObject().activeInHierarchy()) << "gone after the trail's lifetime";
    ASSERT_EQ(vfx->FreeTrails.size(), 1u);

    vfx->UpdateTrail(rear, true);
    EXPECT_EQ(vfx->ActiveTrails().at(&rear).get(), mark) << "the next skid reuses the mark";
    EXPECT_EQ(vfx->AllTrails().size(), 1u);
    // Points left from the first skid would be joined to the new place by a strip across the
    // ground.
    EXPECT_EQ(mark->positionCount(), 0) << "with its strip cleared";
    game::Wheel& front = *bike->FrontWheel();
    // The rear wheel holds the only mark and the free list is empty, so this call has to create a
    // second one.
    vfx->UpdateTrail(front, true);
    EXPECT_EQ(vfx->AllTrails().size(), 2u) << "the pool grows only when every mark is in use";
}

TEST_F(BikeEffects, ResettingTheVehicleReleasesEveryActiveMark) {
    game::BikeController* bike = QuietBike();
    vfx->UpdateTrail(*bike->FrontWheel(), true);
    vfx->UpdateTrail(*bike->RearWheel(), true);
    // No frame runs between the reset and the checks, so the release has to happen within this
    // call.
    bike->ResetVehicle();
    for (const auto& [wheel, mark] : vfx->ActiveTrails()) EXPECT_FALSE(mark);
    for (const auto& mark : vfx->AllTrails()) EXPECT_EQ(mark->transform().parent(), vfx->ParentForEffects.get());
}

TEST_F(BikeEffects, AMarkRunsOnBrieflyAfterASlideAndNeverOnAWallTheTyreIsPressedAgainst) {
    game::BikeController* bike = QuietBike();
    // A wall leaning back by 10 degrees whose face cuts through the front tyre's tread, short of
    // the body: the wheel's sweep down its strut meets the face before the floor.
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    // The box is 1 m deep, so at the wall's centre height its near face is about 0.92 - 0.5 / cos
    // 10° = 0.41 m ahead of the wheel's position, and closer further down.
    wall->transform().SetPositionAndRotation(engine::Vector3(0, 1, bike->FrontWheel()->transform().position().z + 0.92f),
                                             engine::Quaternion::Euler(10, 0, 0));
    wall->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(4, 2, 1));
    Frames(3);
    game::Wheel& front = *bike->FrontWheel();
    game::Wheel& rear = *bike->RearWheel();
    ASSERT_TRUE(front.IsGrounded());
    // A face 10 degrees off the vertical has a normal with y = sin 10° = 0.17, while the flat
    // floor gives 1.
    ASSERT_LT(front.GetHit().normal.y, 0.3f) << "the front wheel's contact is the wall";
    EXPECT_FALSE(vfx->MarksGround(front, true));

    ASSERT_TRUE(rear.IsGrounded());
    EXPECT_TRUE(vfx->MarksGround(rear, true));
    // The true call above starts the hold time. The two checks fall two frames before and two
    // frames after its end: a hold of 0.1 s is 5 frames, checked after 3 and after 7.
    Frames(static_cast<int>(vfx->SkidMarkHoldTime / 0.02f) - 2);
    EXPECT_TRUE(vfx->MarksGround(rear, false)) << "an anti-lock release does not end the mark";
    Frames(4);
    EXPECT_FALSE(vfx->MarksGround(rear, false));
}

TEST_F(BikeEffects, EachVehicleHasItsHolderUnderTheSharedOne) {
    game::BikeController* bike = Bike();
    ASSERT_NE(game::VehicleVFX::EffectsHolder(), nullptr);
    EXPECT_EQ(game::VehicleVFX::EffectsHolder()->gameObject().name(), "Effects Holder");
    EXPECT_EQ(vfx->ParentForEffects->parent(), game::VehicleVFX::EffectsHolder());
    EXPECT_EQ(vfx->ParentForEffects->gameObject().name(), "Effects for " + bike->gameObject().name());
    EXPECT_FALSE(vfx->TrailRef->gameObject().activeSelf()) << "the template mark is hidden";
}

TEST_F(BikeEffects, AnEngineStartPuffsTheExhaustInTheSecondHalfOfItsDelay) {
    game::BikeController* bike = Bike();
    bike->StopEngine();
    Frames(60);  // old puffs die away
    engine::ParticleSystem* exhaust = vfx->ExhaustParticles.at(0).get();
    ASSERT_EQ(exhaust->particleCount(), 0);
    // With a delay of 1 s the second half starts at 0.5 s, between the checks at 22 frames (0.44
    // s) and 32 frames (0.64 s).
    bike->StartEngineDellay = 1.0f;
    bike->StartEngine();
    Frames(22);  // 0.44 s
    EXPECT_EQ(exhaust->particleCount(), 0);
    Frames(10);  // 0.64 s
    EXPECT_GT(exhaust->particleCount(), 0);
    // This makes 92 frames, or 1.84 s since the start, just past the 1.8 s by which the last puff
    // is gone.
    Frames(60);  // the puffs ended at 1 s and live under 0.8 s; idling makes none
    EXPECT_EQ(exhaust->particleCount(), 0);
}

TEST_F(BikeEffects, EngineSmokeShowsInStagesByHealth) {
    struct Case {
        float health;
        bool s75, s50, s25;
    };
    // Each limit belongs to the lower stage. The 50 stage replaces the 75 one, but the 25 stage is
    // added to the 50 one, which stays on down to 0.
    const Case cases[] = {{1.0f, false, false, false}, {0.75f, true, false, false}, {0.6f, true, false, false},
                          {0.5f, false, true, false},  {0.3f, false, true, false},  {0.25f, false, true, true},
                          {0.2f, false, true, true},   {0.0f, false, true, true}};
    for (const Case& c : cases) {
        const game::CarVFX::SmokeStages s = game::CarVFX::SmokeFor(c.health);
        EXPECT_EQ(s.show75, c.s75) << c.health;
        EXPECT_EQ(s.show50, c.s50) << c.health;
        EXPECT_EQ(s.show25, c.s25) << c.health;
    }
    Bike();
    EXPECT_FALSE(vfx->EngineHealth75Particles->gameObject().activeSelf()) << "hidden at creation";
}

TEST_F(BikeEffects, ImpactsTakeTheRowOfTheirSpeedAlongTheNormal) {
    Bike();
    engine::ParticleSystem* sparks = vfx->DefaultCollisionParticles.get();
    engine::ParticleSystem* scuff = vfx->EngineHealth25Particles.get();  // any other system will do
    // The table is cut to one row, layer 10 with speeds from 0 to 2, so whatever misses it falls
    // back to the default particles.
    vfx->CollisionParticlesList = {{scuff, engine::LayerMask(1u << 10), 0.0f, 2.0f}};
    const engine::Vector3 up = engine::Vector3::up;
    // Along the surface the speed is 0: the row from 0 takes it.
    EXPECT_FLOAT_EQ(game::VehicleVFX::ImpactMagnitude(engine::Vector3(9, 0, 0), up), 0.0f);
    EXPECT_EQ(vfx->GetParticlesForCollision(10, game::VehicleVFX::ImpactMagnitude(engine::Vector3(9, 0, 0), up)), scuff);
    // Only the part along the normal counts, without its sign: 4 here, not the full speed of 5.
    EXPECT_NEAR(game::VehicleVFX::ImpactMagnitude(engine::Vector3(3, -4, 0), up), 4.0f, 1e-5f);
    EXPECT_EQ(vfx->GetParticlesForCollision(10, 4.0f), sparks);
    EXPECT_EQ(vfx->GetParticlesForCollision(8, 1.0f), sparks) << "another layer";
    EXPECT_FLOAT_EQ(game::VehicleVFX::ImpactMagnitude(engine::Vector3(1e-6f, 0, 0), up), 0.0f);
}

TEST_F(BikeEffects, EffectsOutsideAVehicleDisableThemselves) {
    // No frame runs before the checks, so the component has to find out that it has no vehicle
    // while it is being added.
    auto* lone = engine::GameObject::Create("Lone")->AddComponent<game::CarVFX>();
    EXPECT_FALSE(lone->enabled());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Lone] VehicleVFX without VehicleController in parent"));
}

}  // namespace
}  // namespace effects_tests
