// The AI drivers on the game's bike on a flat floor: finding the start distance, advancing the
// progress, the start errors, the 6 s wait, riding the path and stopping at the end of an open
// one, a vehicle ahead, being stuck against a wall, boost zones, the player binding and AIManager.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PlayerPrefs.h"
#include "game/ai/AIManager.h"
#include "game/ai/AIRespawn.h"
#include "game/ai/PositioningAIControl.h"
#include "game/common/PrefKeys.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "game/vehicle/Wheel.h"
#include "tests/game/ai/AIFloorFixture.h"

namespace ai_tests {
namespace {

using engine::Vector3;
using game::PositioningAIControl;
using game::RaceAIControl;

using PositioningTest = AIFloorTest;

TEST_F(PositioningTest, StartsAtTheNearestHalfMetreOfThePath) {
    Floor();
    game::AIPath* path = Straight();
    PositioningAIControl* ai = Rider<PositioningAIControl>(Vector3(3, 0.02f, 140), path);
    Frames(1);
    EXPECT_NEAR(ai->ProgressDistance(), 140.0f, 0.5f);
    EXPECT_EQ(ai->Car(), BikeOf(ai));
    EXPECT_EQ(BikeOf(ai)->CarControl(), ai);
    EXPECT_FLOAT_EQ(ai->SpeedLimit(), 20.0f);
    EXPECT_FALSE(ai->Finished());
}

TEST_F(PositioningTest, ProgressCatchesUpWithinOneStepInStridesOfTheStepsTravelOrHalfAMetre) {
    Floor();
    game::AIPath* path = Straight();
    struct Case {
        float speed, stride;
    } cases[] = {{0, 0.5f}, {20, 0.5f}, {40, 0.8f}};  // 20 m/s x 0.02 s = 0.4: below half a metre
    for (const Case& c : cases) {
        PositioningAIControl* ai = Rider<PositioningAIControl>(Vector3(0, 0.02f, 100), path);
        Frames(1);
        ASSERT_NEAR(ai->ProgressDistance(), 100.0f, 1e-4f);
        // Three metres on, moving at the case's speed: one step puts the progress point ahead again.
        game::BikeController* bike = BikeOf(ai);
        bike->RB()->setPosition(Vector3(0, 0.02f, 103.0f));
        bike->RB()->setVelocity(Vector3(0, 0, c.speed));
        Frames(1);
        const float advanced = ai->ProgressDistance() - 100.0f;
        const float strides = advanced / c.stride;
        EXPECT_NEAR(strides, std::round(strides), 1e-3f) << c.speed;
        EXPECT_GE(advanced, 3.0f) << c.speed;
        EXPECT_LT(advanced, 3.0f + c.stride + 1e-3f) << c.speed;
        engine::Object::Destroy(&ai->gameObject());
        Frames(1);
    }
}

TEST_F(PositioningTest, StartErrorsDisableTheDriverAndAPathLendsItsTuning) {
    Floor();
    // No path anywhere.
    PositioningAIControl* lost = Rider<PositioningAIControl>(Vector3(0, 0.02f, 0), nullptr);
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "AIPath not found"));
    EXPECT_FALSE(lost->enabled());
    // A path without tuning and a driver without: nothing to drive by.
    game::AIPath* path = Straight();
    PositioningAIControl* untuned = Rider<PositioningAIControl>(Vector3(5, 0.02f, 0), path, false);
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "AIConfig not found"));
    EXPECT_FALSE(untuned->enabled());
    // The path's tuning serves a driver without its own; the registry's first path one without a path.
    path->AIConfigAsset = tuning.get();
    tuning->AIConfig.MaxSpeed = 33;
    PositioningAIControl* borrower = Rider<PositioningAIControl>(Vector3(-5, 0.02f, 0), nullptr, false);
    Frames(1);
    EXPECT_TRUE(borrower->enabled());
    EXPECT_EQ(borrower->AIPath.get(), path);
    EXPECT_EQ(borrower->AIConfigAsset.get(), tuning.get());
    EXPECT_FLOAT_EQ(borrower->MaxSpeed(), 33.0f);
}

TEST_F(PositioningTest, ThePlayersInputLeavesAPositioningDriverInPlace) {
    Floor();
    PositioningAIControl* ai = Rider<PositioningAIControl>(Vector3(0, 0.02f, 0), Straight());
    Frames(1);
    auto* input = engine::GameObject::Create("Input")->AddComponent<game::CarControllerInput>();
    EXPECT_TRUE(ai->KeepsCarWhenPlayerBinds());
    EXPECT_TRUE(input->Initialize(BikeOf(ai)));
    EXPECT_EQ(BikeOf(ai)->CarControl(), ai);
}

using RacingTest = AIFloorTest;

TEST_F(RacingTest, WaitsSixSecondsThenRidesThePathAndStopsAtItsEnd) {
    Floor();
    game::AIPath* path = Straight(0, 300);
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 0.02f, 0), path);
    game::BikeController* bike = BikeOf(ai);
    Seconds(5.9f);
    EXPECT_FALSE(ai->farward);
    EXPECT_EQ(ai->Car(), nullptr);  // not bound yet
    EXPECT_FLOAT_EQ(ai->Acceleration(), 0.0f);
    EXPECT_FLOAT_EQ(ai->BrakeReverse(), 0.0f);
    EXPECT_FLOAT_EQ(ai->Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(ai->LastMainHitsTime, 0.0f);  // no rays cast
    EXPECT_LT(bike->CurrentSpeed(), 0.1f);
    Seconds(0.3f);
    EXPECT_TRUE(ai->farward);
    EXPECT_EQ(bike->CarControl(), ai);
    EXPECT_GT(ai->Acceleration(), 0.5f);
    EXPECT_GT(ai->LastMainHitsTime, 5.9f);
    // It rides the line, up toward the speed limit.
    float widest = 0, fastest = 0;
    while (!ai->Finished() && engine::Time::time() < 40) {
        Frames(1);
        widest = std::max(widest, std::fabs(bike->transform().position().x));
        fastest = std::max(fastest, bike->CurrentSpeed());
        EXPECT_FALSE(ai->HandBrake());
    }
    ASSERT_TRUE(ai->Finished());
    EXPECT_LT(widest, 0.5f);
    // Throttle in proportion to the gap: it closes on the limit against the drag, never above it.
    EXPECT_GT(fastest, 16.0f);
    EXPECT_LT(fastest, 20.5f);
    // Past the end of an open path: hand brake, no throttle, no steering; it comes to rest.
    Seconds(8);
    EXPECT_TRUE(ai->HandBrake());
    EXPECT_FLOAT_EQ(ai->Acceleration(), 0.0f);
    EXPECT_FLOAT_EQ(ai->BrakeReverse(), 0.0f);
    EXPECT_FLOAT_EQ(ai->Horizontal(), 0.0f);
    EXPECT_LT(bike->CurrentSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(ai->ProgressDistance(), path->Length());
}

TEST_F(RacingTest, SlowsForTurnsItSeesComing) {
    Floor();
    // 80 m straight, then a right angle of 25 m radius, both at a limit of 25 m/s.
    std::vector<Vector3> points;
    for (float z = 0; z < 80; z += 10) points.emplace_back(0, 0, z);
    for (int i = 0; i <= 10; ++i) {
        const float a = 1.5707963f * static_cast<float>(i) / 10.0f;
        points.emplace_back(25 - 25 * std::cos(a), 0, 80 + 25 * std::sin(a));
    }
    for (float x = 35; x < 120; x += 10) points.emplace_back(x, 0, 105);
    tuning->AIConfig.MaxSpeed = 25;
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 0.02f, 0), Path(points, false, 3, 25));
    game::BikeController* bike = BikeOf(ai);
    float straight = 0, turn = 1e9f;
    for (int f = 0; f < 1200 && !ai->Finished(); ++f) {
        Frames(1);
        const Vector3 p = bike->transform().position();
        if (p.z > 50 && p.z < 70 && p.x < 1) straight = std::max(straight, bike->CurrentSpeed());
        if (p.x > 10 && p.x < 20) turn = std::min(turn, bike->CurrentSpeed());
    }
    EXPECT_TRUE(ai->Finished());
    EXPECT_GT(straight, 20.0f);
    EXPECT_LT(turn, straight - 5.0f) << "no slow-down for the turn";
    EXPECT_NEAR(bike->transform().position().z, 105.0f, 1.5f) << "off the line after the turn";
}

TEST_F(RacingTest, OvertakesASlowerBikeThroughTheZoneAndComesBackToTheLine) {
    Floor();
    game::AIPath* path = Straight(0, 500, 3.0f, 22.0f);
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 0.02f, 0), path);
    // A bike ahead on the line, held at about 10 m/s by its own scripted rider.
    engine::GameObject* slow = engine::Instantiate(engine::Resources::Load<engine::GameObject>("BikeSport"),
                                                   Vector3(0, 0.02f, 90), engine::Quaternion::identity);
    auto* script = slow->AddComponent<game::ScriptedCarControl>();
    auto* slowBike = slow->GetComponent<game::BikeController>();
    slowBike->SetCarControl(script);
    game::BikeController* bike = BikeOf(ai);
    float widest = 0;
    bool sawAhead = false, passed = false;
    float passedAt = 0, offsetAtPass = 0;
    while (engine::Time::time() < 40) {
        script->controls.throttle = slowBike->CurrentSpeed() < 10 ? 0.4f : 0.0f;
        Frames(1);
        sawAhead = sawAhead || ai->AheadRB.get() == slowBike->RB();
        widest = std::max(widest, std::fabs(ai->CurrentHorizontalOffset()));
        if (!passed && bike->transform().position().z > slow->transform().position().z + 12) {
            passed = true;
            passedAt = engine::Time::time();
            offsetAtPass = std::fabs(ai->CurrentHorizontalOffset());
        }
        if (passed && engine::Time::time() > passedAt + 1.0f) break;
    }
    EXPECT_TRUE(sawAhead);
    ASSERT_TRUE(passed) << "never got by";
    EXPECT_NEAR(widest, 3.0f, 0.01f) << "swerves to the zone's edge";
    // Back toward the line at 0.2 x ChangeHorizontalOffsetSpeed (0.6 m/s) once the lane beside is clear.
    const float back = offsetAtPass - std::fabs(ai->CurrentHorizontalOffset());
    EXPECT_GT(back, 0.3f);
    EXPECT_LT(back, 0.65f);
    // They touched or not, neither fell.
    EXPECT_LT(std::fabs(bike->Lean()), 45.0f);
    EXPECT_LT(std::fabs(slowBike->Lean()), 45.0f);
}

TEST_F(RacingTest, TwoRidersHeadingBackToTheLineFromEitherSideStopShortOfEachOther) {
    Floor();
    tuning->RaceAIConfig.BesideClearance = 1.0f;
    game::AIPath* path = Straight(0, 500, 4.0f, 20.0f);
    // Level on either side of the line, as from the grid: each starts on its own lane.
    RaceAIControl* left = Rider<RaceAIControl>(Vector3(-3.5f, 0.02f, 0), path);
    RaceAIControl* right = Rider<RaceAIControl>(Vector3(3.5f, 0.02f, 0), path);
    game::BikeController* a = BikeOf(left);
    game::BikeController* b = BikeOf(right);
    Seconds(6.5f);
    float closest = 10.0f;
    while (engine::Time::time() < 30.0f) {
        Frames(1);
        closest = std::min(closest, std::fabs(a->transform().position().x - b->transform().position().x));
    }
    EXPECT_GT(closest, 2.0f) << "met on the line";
    EXPECT_LT(std::fabs(a->Lean()), 45.0f);
    EXPECT_LT(std::fabs(b->Lean()), 45.0f);
}

TEST_F(RacingTest, StuckAgainstAWallItBacksUpWithMirroredSteeringThenResetsIfStuckAgainSoon) {
    Floor();
    // A pocket open behind: walls left and right, and ahead, 5 m on, a wall the line runs
    // through (slightly to the right, so the driver steers a little). Slowly, so the bike leans
    // on the wall rather than bouncing off it. The walls are parked bodies (a truck's sides),
    // which the tyres do not climb.
    game::AIPath* path = Path({Vector3(0, 0, 0), Vector3(0.5f, 0, 20), Vector3(1, 0, 40)}, false, 3, 4);
    tuning->AIConfig.MinSpeed = 2;
    auto wall = [](const Vector3& at, const Vector3& size) {
        engine::GameObject* w = engine::GameObject::Create("Wall");
        w->transform().setPosition(at);
        w->AddComponent<engine::BoxCollider>()->setSize(size);
        w->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
    };
    wall(Vector3(0, 1, 5.5f), Vector3(4, 2, 1));
    wall(Vector3(-0.85f, 1, 0), Vector3(0.2f, 2, 12));
    wall(Vector3(0.85f, 1, 0), Vector3(0.2f, 2, 12));
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 0.02f, 0), path);
    int resets = 0;
    BikeOf(ai)->BeforeResetVehicleAction += [&] { ++resets; };
    float backUpAt = -1, backUpEnd = -1, steerBefore = 0, steerDuring = 0, brakeDuring = 0;
    float lastHorizontal = 0;
    int backUps = 0;
    while (engine::Time::time() < 30 && resets == 0) {
        lastHorizontal = ai->Horizontal();
        Frames(1);
            std::printf("t %.2f z %.2f v %.2f acc %.2f brk %.2f h %.2f rev %d timer %.2f lean %.1f\n", engine::Time::time(),
                        BikeOf(ai)->transform().position().z, BikeOf(ai)->CurrentSpeed(), ai->Acceleration(), ai->BrakeReverse(),
                        ai->Horizontal(), ai->Reverse, ai->ReverseTimer, BikeOf(ai)->Lean());
        if (ai->Reverse && backUpAt < 0) {
            backUpAt = engine::Time::time();
            steerBefore = lastHorizontal;
            steerDuring = ai->Horizontal();
            brakeDuring = ai->BrakeReverse();
            ++backUps;
        }
        if (!ai->Reverse && backUpAt > 0 && backUpEnd < 0) backUpEnd = engine::Time::time();
        if (ai->Reverse) {
            EXPECT_FLOAT_EQ(ai->Acceleration(), 0.0f);
        }
    }
    ASSERT_GT(backUpAt, 0) << "never backed up";
    // It reached the wall 1.5 s after its start, and backed up once stuck there for 2 s.
    EXPECT_GT(backUpAt, 9.4f);
    // Mirrored: the steering of the step it gave up on, turned the other way (a step earlier it
    // steered about the same).
    EXPECT_GT(std::fabs(steerBefore), 0.02f);
    EXPECT_LT(steerDuring * steerBefore, 0.0f);
    EXPECT_NEAR(steerDuring, -steerBefore, 0.05f);
    EXPECT_GT(brakeDuring, 0.1f);
    EXPECT_NEAR(backUpEnd - backUpAt, 2.0f, 0.05f);
    // Stuck at the wall again within 6 s of the back-up: a reset instead of a second back-up.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(ai->Resets(), 1);
    EXPECT_EQ(backUps, 1);
    EXPECT_LT(engine::Time::time() - backUpEnd, 6.0f);
    EXPECT_FALSE(ai->Reverse);
}

TEST_F(RacingTest, RidingThroughABoostZoneBoostsUntilItLeaves) {
    Floor();
    game::AIPath* path = Straight(0, 200);
    engine::GameObject* zoneObject = engine::GameObject::Create("Zone");
    zoneObject->setLayer(engine::LayerMask::NameToLayer("Props"));
    zoneObject->transform().setPosition(Vector3(0, 1.5f, 60));
    auto* box = zoneObject->AddComponent<engine::BoxCollider>();
    box->setSize(Vector3(10, 3, 30));
    box->setIsTrigger(true);
    zoneObject->AddComponent<game::AITrigger>()->BoostProbability = 1;
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 0.02f, 0), path);
    game::BikeController* bike = BikeOf(ai);
    float firstIn = -1, lastIn = -1;
    bool boostedInside = true, boostedOutside = false;
    while (engine::Time::time() < 25 && bike->transform().position().z < 120) {
        Frames(1);
        const float z = bike->transform().position().z;
        const bool inside = z > 46 && z < 74;  // well inside the box, given the bike's length
        const bool outside = z < 43 || z > 77;
        if (inside) {
            boostedInside = boostedInside && ai->Boost();
            if (firstIn < 0) firstIn = z;
            lastIn = z;
        }
        if (outside) boostedOutside = boostedOutside || ai->Boost();
        if (ai->Boost()) {
            EXPECT_EQ(ai->ActiveTrigger(), zoneObject->GetComponent<game::AITrigger>());
        }
    }
    EXPECT_GT(firstIn, 0);
    EXPECT_GT(lastIn, 70);
    EXPECT_TRUE(boostedInside);
    EXPECT_FALSE(boostedOutside);
    EXPECT_EQ(ai->ActiveTrigger(), nullptr);
}

using RespawnTest = AIFloorTest;

TEST_F(RespawnTest, ARiderThatDropsOffTheDeckComesBackOnTheRouteBehindWhereItFellOrPastTheGap) {
    // A 60 m deck standing 20 m high, the route running on beyond its end: into the void, or
    // over a 15 m gap (no ramp: the rider cannot clear it) onto a second deck.
    struct Case {
        bool landing;
        float zMin, zMax;
    } cases[] = {{false, 45.0f, 60.0f}, {true, 75.0f, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landing ? "gap and landing" : "void");
        TearDown();
        SetUp();
        auto deck = [](float z0, float z1) {
            engine::GameObject* d = engine::GameObject::Create("Deck");
            d->setLayer(engine::LayerMask::NameToLayer("Track"));
            d->transform().setPosition(Vector3(0, 19.5f, (z0 + z1) / 2));
            d->AddComponent<engine::BoxCollider>()->setSize(Vector3(12, 1, z1 - z0));
        };
        deck(0, 60);
        if (c.landing) deck(75, 250);
        Floor();
        game::AIPath* path = Straight(0, 240);
        for (game::WaypointData& w : path->Waypoints) w.Point->setPosition(w.Point->position() + Vector3(0, 20, 0));
        path->CachePositionsAndDistances();
        RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 20.02f, 5), path);
        auto* respawn = ai->gameObject().AddComponent<game::AIRespawn>();
        game::BikeController* bike = BikeOf(ai);
        while (respawn->Falls() == 0 && engine::Time::time() < 30) Frames(1);
        ASSERT_EQ(respawn->Falls(), 1) << "never fell";
        EXPECT_EQ(respawn->Respawns(), 0);
        const float fellAt = engine::Time::time();
        while (respawn->Respawns() == 0 && engine::Time::time() < fellAt + 3) Frames(1);
        ASSERT_EQ(respawn->Respawns(), 1);
        EXPECT_NEAR(engine::Time::time() - fellAt, respawn->RespawnDelay, 0.05f);
        // Back on a deck, on the line, heading along it, at rest.
        Frames(1);
        const Vector3 at = bike->transform().position();
        EXPECT_NEAR(at.x, 0.0f, 0.1f);
        EXPECT_NEAR(at.y, 20.0f, 0.2f);
        EXPECT_GT(at.z, c.zMin);
        EXPECT_LT(at.z, c.zMax);
        EXPECT_GT(bike->transform().forward().z, 0.99f);
        EXPECT_LT(bike->CurrentSpeed(), 1.0f);
        EXPECT_NEAR(ai->ProgressDistance(), at.z, 1.0f);
    }
}

TEST_F(RespawnTest, ARiderWithAWornWheelComesBackRepaired) {
    engine::GameObject* deck = engine::GameObject::Create("Deck");
    deck->setLayer(engine::LayerMask::NameToLayer("Track"));
    deck->transform().setPosition(Vector3(0, 19.5f, 30));
    deck->AddComponent<engine::BoxCollider>()->setSize(Vector3(12, 1, 60));
    Floor();
    game::AIPath* path = Straight(0, 240);
    for (game::WaypointData& w : path->Waypoints) w.Point->setPosition(w.Point->position() + Vector3(0, 20, 0));
    path->CachePositionsAndDistances();
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 20.02f, 5), path);
    auto* respawn = ai->gameObject().AddComponent<game::AIRespawn>();
    game::Wheel* rear = BikeOf(ai)->RearWheel();
    Seconds(7);
    rear->SetDamage(rear->InitHealth() * 0.8f);  // worn down by brushes with other bikes
    while (respawn->Respawns() == 0 && engine::Time::time() < 30) Frames(1);
    ASSERT_EQ(respawn->Respawns(), 1);
    // The repair lifts the bike and sets it down on the deck.
    bool landed = false, repaired = false;
    for (int f = 0; f < 150 && !(landed && repaired); ++f) {
        Frames(1);
        landed = landed || (BikeOf(ai)->VehicleIsGrounded && std::fabs(BikeOf(ai)->transform().position().y - 20.0f) < 0.3f);
        repaired = repaired || (rear->HealthPercent() == 1.0f && rear->enabled());
    }
    EXPECT_TRUE(landed) << "never back on the deck";
    EXPECT_TRUE(repaired) << "wheel health " << rear->HealthPercent();
}

TEST_F(RespawnTest, ARiderThatMakesNoProgressIsPutBack) {
    Floor();
    RaceAIControl* ai = Rider<RaceAIControl>(Vector3(0, 0.02f, 0), Straight(0, 300));
    auto* respawn = ai->gameObject().AddComponent<game::AIRespawn>();
    Seconds(9);
    EXPECT_GT(ai->ProgressDistance(), 20.0f);
    // Held where it is (as by a wreck it cannot get round): 10 s later it is put back.
    BikeOf(ai)->RB()->setIsKinematic(true);
    const float held = ai->ProgressDistance();
    Seconds(8);
    EXPECT_EQ(respawn->Respawns(), 0);
    Seconds(13);
    EXPECT_EQ(respawn->Respawns(), 1);
    EXPECT_EQ(respawn->Falls(), 0);
    EXPECT_LT(ai->ProgressDistance(), held);
}

using AIManagerTest = AIFloorTest;

TEST_F(AIManagerTest, SwitchesOnTheStoredLevelsPathForTheDriver) {
    engine::PlayerPrefs::ResetInMemory();
    engine::PlayerPrefs::SetInt(game::PrefKeys::SelectedLevel, 1);
    std::vector<game::AIPath*> paths;
    for (int i = 0; i < 3; ++i) {
        game::AIPath* p = Straight(0, 50);
        p->gameObject().SetActive(false);
        paths.push_back(p);
    }
    engine::GameObject* bike = engine::GameObject::Create("Opponent");
    bike->SetActive(false);
    auto* driver = bike->AddComponent<RaceAIControl>();
    auto* manager = bike->AddComponent<game::AIManager>();
    manager->_racecontrol = driver;
    for (game::AIPath* p : paths) manager->_aiPaths.emplace_back(p);
    manager->PaceByLevel = {0.9f, 0.95f};
    bike->SetActive(true);
    EXPECT_EQ(game::AIManager::Instance(), manager);
    EXPECT_EQ(manager->index, 1);
    EXPECT_EQ(driver->AIPath.get(), paths[1]);
    EXPECT_FLOAT_EQ(driver->LevelPace, 0.95f);
    EXPECT_TRUE(paths[1]->gameObject().activeSelf());
    EXPECT_FALSE(paths[0]->gameObject().activeSelf());
    EXPECT_FALSE(paths[2]->gameObject().activeSelf());
    // A level it has no path for is named in the log; the driver keeps its path.
    manager->index = 5;
    manager->waitt();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Opponent] AIManager has no AI path for level 5"));
    EXPECT_EQ(driver->AIPath.get(), paths[1]);
    // A level past the pace table rides at the tuning's own pace.
    manager->index = 2;
    manager->waitt();
    EXPECT_FLOAT_EQ(driver->LevelPace, 1.0f);
    engine::PlayerPrefs::ResetInMemory();
}

}  // namespace
}  // namespace ai_tests
