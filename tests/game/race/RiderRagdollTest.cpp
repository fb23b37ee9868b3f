// The rider thrown off the game's bike: a crash or a fall starts the ragdoll, hard riding does
// not, the ragdoll goes its own way (never into the deck) and the rider gets back on when the
// bike stands again, is reset or is respawned.
#include <cmath>

#include "tests/game/race/RiderFixture.h"

namespace race_tests {
namespace {

using engine::HumanBodyBones;
using engine::Vector3;

class RiderRagdollTest : public RiderTest {
protected:
    engine::Vector3 Hips() const { return Bone(HumanBodyBones::Hips)->position(); }
    // The fastest forward speed (+z) of the ragdoll's bodies, m/s.
    float RagdollForwardSpeed() const {
        float fastest = -1e9f;
        for (engine::Rigidbody* rb : Bodies()) fastest = std::max(fastest, rb->velocity().z);
        return fastest;
    }
};

TEST_F(RiderRagdollTest, CrashIntoAWallThrowsTheRiderOnIntoItAsARagdoll) {
    constexpr float WallFace = 60.0f;  // the wall's face toward the bike, 4 m tall, 1.5 m thick
    Slab("Deck", Vector3(0, 0, 0), Vector3(60, 1, 400));
    Slab("Wall", Vector3(0, 4, WallFace + 0.75f), Vector3(20, 4, 1.5f));
    SpawnBike(Vector3(0, 0.05f, 0));
    driver->controls.throttle = 1.0f;
    float impactSpeed = 0.0f;
    for (int i = 0; i < 300 && !ragdoll->IsTumbling(); ++i) {
        impactSpeed = bike->CurrentSpeed();
        Frames(1);
    }
    ASSERT_TRUE(ragdoll->IsTumbling()) << "no crash seen";
    EXPECT_GT(impactSpeed, 20.0f) << "hit at speed";
    EXPECT_GT(bike->transform().position().z, WallFace - 3.0f) << "thrown at the wall, not before it";
    EXPECT_TRUE(RagdollOn());
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(bike->BlockControl) << "a bike without its rider takes no orders";
    EXPECT_GT(RagdollForwardSpeed(), 0.8f * impactSpeed) << "the rider flies on as the bike went";

    float lowest = 10.0f, farthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        lowest = std::min(lowest, LowestPart());
        for (engine::Collider* c : Parts()) farthest = std::max(farthest, c->bounds().max().z);
    }
    EXPECT_TRUE(ragdoll->IsTumbling()) << "still down 2 s on";
    EXPECT_GT(lowest, -0.1f) << "no part sinks into the deck beyond contact give";
    EXPECT_LT(farthest, WallFace + 1.5f) << "nor passes through the wall";
    EXPECT_GT(LowestPart(), -0.03f) << "resting on the deck, within contact give";
    EXPECT_LT(Hips().y, 0.5f) << "lying down";
    EXPECT_GT(Vector3::Distance(Hips(), bike->transform().TransformPoint(Vector3(0, 1.06f, -0.16f))), 0.5f)
        << "off the seat, not dragged along by the bike";
}

// Riding hard is not falling off: a bike stopped at full brake, landing a drop, brushing a wall.
TEST_F(RiderRagdollTest, HardRidingWithoutACrashKeepsTheRiderOn) {
    struct Case {
        const char* name;
        float height;    // m the bike starts above the deck
        float speed;     // m/s it reaches before the manoeuvre
        float brake;
        bool wall;       // a wall turned 8 degrees across the lane ahead, met at 65 km/h
    };
    const Case cases[] = {
        {"full brake from 100 km/h", 0.05f, 28.0f, 1.0f, false},
        {"a 3 m drop at speed", 3.0f, 0.0f, 0.0f, false},
        {"brushing a wall", 0.05f, 18.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float x = 30.0f * static_cast<float>(&c - cases);
        Slab("Deck", Vector3(x, 0, 0), Vector3(20, 1, 800));
        if (c.wall) Slab("Wall", Vector3(x + 4.0f, 3.0f, -250.0f), Vector3(0.5f, 3.0f, 80.0f), -8.0f);
        SpawnBike(Vector3(x, c.height, -300));
        if (c.height > 1.0f) bike->RB()->setVelocity(Vector3(0, 0, 20));
        SpeedUpTo(c.speed);
        driver->controls = {};
        driver->controls.throttle = c.brake > 0 ? 0.0f : 0.5f;
        driver->controls.brake = c.brake;
        for (int i = 0; i < 200; ++i) {
            Frames(1);
            ASSERT_FALSE(ragdoll->IsTumbling()) << "at " << i * 0.02f << " s, " << bike->CurrentSpeed() << " m/s";
        }
        EXPECT_LT(LimbError(), 0.003f);
        if (c.wall) {
            EXPECT_LT(bike->transform().position().x, x - 0.3f) << "the wall turned the bike away";
        }
    }
}

TEST_F(RiderRagdollTest, RidingOffTheDeckTumblesTheRiderOnceTheDropIsAFall) {
    Slab("Deck", Vector3(0, 150, 0), Vector3(20, 1, 100));  // ends at z = 50
    SpawnBike(Vector3(0, 150.05f, 0));
    SpeedUpTo(15.0f);
    driver->controls = {};
    float droppedAtTumble = -1.0f;
    for (int i = 0; i < 250 && droppedAtTumble < 0.0f; ++i) {
        Frames(1);
        if (ragdoll->IsTumbling()) droppedAtTumble = 150.0f - bike->transform().position().y;
    }
    ASSERT_GT(droppedAtTumble, 0.0f) << "never tumbled";
    EXPECT_NEAR(droppedAtTumble, 10.0f, 1.5f) << "a drop a jump never makes";
    EXPECT_TRUE(RagdollOn());
    Seconds(2.0f);
    EXPECT_GE(seat->timer, ragdoll->Config.recoverDelay - 0.03f) << "held while the bike is still in the air";
    EXPECT_NEAR(Hips().y, bike->transform().position().y, 5.0f) << "falling with it, free of it";
}

// After a tumble the rider is put straight back on the seat when the bike is reset or moved to
// a respawn point, and on its own once the bike has stood upright for the recovery delay.
TEST_F(RiderRagdollTest, TheRiderGetsBackOnWhenTheBikeStandsIsResetOrRespawns) {
    enum class Back { Stands, Reset, Respawn };
    for (Back how : {Back::Stands, Back::Reset, Back::Respawn}) {
        const float x = 20.0f * static_cast<float>(how);
        SCOPED_TRACE(static_cast<int>(how));
        Slab("Deck", Vector3(x, 0, 0), Vector3(12, 1, 200));
        SpawnBike(Vector3(x, 0.05f, 0));
        Seconds(0.5f);
        ragdoll->Tumble();
        Seconds(1.0f);
        ASSERT_TRUE(ragdoll->IsTumbling());
        ASSERT_TRUE(RagdollOn());
        if (how == Back::Reset) bike->ResetVehicle();
        if (how == Back::Respawn) bike->RB()->setPosition(Vector3(x, 0.05f, 60.0f));
        if (how == Back::Stands) {
            Seconds(ragdoll->Config.recoverDelay - 1.2f);
            EXPECT_TRUE(ragdoll->IsTumbling()) << "not before the delay";
            Seconds(0.4f);
        } else {
            Frames(2);
        }
        EXPECT_FALSE(ragdoll->IsTumbling());
        EXPECT_TRUE(RagdollOff());
        EXPECT_TRUE(animator->enabled());
        EXPECT_FALSE(bike->BlockControl) << "the bike obeys again";
        Frames(1);
        EXPECT_LT(LimbError(), 0.003f) << "hands and feet back on the bike";
    }
}

TEST_F(RiderRagdollTest, ABikeOnItsSideThrowsItsRiderWhoStaysDownWhileItLies) {
    Slab("Deck", Vector3(0, 0, 0), Vector3(20, 1, 20));
    SpawnBike(Vector3(0, 0.05f, 0));
    Seconds(0.5f);
    ASSERT_FALSE(ragdoll->IsTumbling());
    // Laid down on its side and held there.
    bike->RB()->setRotation(engine::Quaternion::Euler(0, 0, 85));
    bike->RB()->setIsKinematic(true);
    Seconds(ragdoll->Config.toppleTime - 0.2f);
    EXPECT_FALSE(ragdoll->IsTumbling()) << "a moment on its side is not a fall";
    Seconds(0.4f);
    ASSERT_TRUE(ragdoll->IsTumbling());
    Seconds(ragdoll->Config.recoverDelay + 1.0f);
    EXPECT_TRUE(ragdoll->IsTumbling()) << "stays down while the bike lies there";
    EXPECT_TRUE(RagdollOn());
}

}  // namespace
}  // namespace race_tests
