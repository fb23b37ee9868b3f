// The rider on the game's bike: held on the seat with hands and feet on the grips and pegs through
// a ride, the ragdoll clock, the IK switch, the dress by rider index and the walk after a finish.
#include <cmath>

#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Material.h"
#include "game/common/PrefKeys.h"
#include "game/race/LevelComplete.h"
#include "tests/game/race/RiderFixture.h"

namespace race_tests {
namespace {

using engine::HumanBodyBones;
using engine::Vector3;

// Every test here rides on one wide deck whose top face is at y = 0, so heights read directly as
// metres above the ground. At 3000 m a side it leaves room for a long ride without reaching an
// edge, and a tumble cannot come from a drop off it.
class RiderSeatTest : public RiderTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the deck is built in the world it prepares.
        RiderTest::SetUp();
        Slab("Deck", Vector3(0, 0, 0), Vector3(3000, 1, 3000));
    }
};

TEST_F(RiderSeatTest, SeatHoldsTheRiderAndFeedsItsAnimatorUntilTheFinishLetsGo) {
    SpawnBike(Vector3(0, 0.05f, 0));
    Frames(3);
    EXPECT_EQ(rider->transform().localPosition(), seat->myPosition);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.0f);
    EXPECT_TRUE(animator->GetBool("grounded"));

    // Pushes the rider well off the seat by hand. One frame must undo it, which shows the seat
    // writes the position again each frame and not just at the spawn.
    rider->transform().setLocalPosition(Vector3(1, 2, 3));
    Frames(1);
    EXPECT_EQ(rider->transform().localPosition(), seat->myPosition) << "put back on the seat every frame";

    // The same push with the seat component disabled. The rider must now stay where it was put,
    // which a finish relies on when the rider steps off and walks.
    seat->setEnabled(false);
    rider->transform().setLocalPosition(Vector3(1, 2, 3));
    Frames(3);
    EXPECT_EQ(rider->transform().localPosition(), Vector3(1, 2, 3)) << "let go: no longer pinned";
}

TEST_F(RiderSeatTest, RagdollStaysOnUntilItsTimerRunsOutThenTheRiderIsSeatedAgain) {
    SpawnBike(Vector3(0, 0.05f, 0));
    Frames(2);
    ASSERT_TRUE(RagdollOff());
    ASSERT_TRUE(animator->enabled());

    // Despite the method's name, passing true switches the ragdoll on, as the RagdollOn() check
    // below confirms. The animator is switched off by hand here, and the seat must switch it on
    // again when the timer ends.
    seat->DisableRagdoll(true);
    animator->setEnabled(false);
    seat->timer = 0.5f;
    Seconds(0.3f);
    // 0.5 s less 0.3 s leaves 0.2 s. The tolerance is just over one 0.02 s frame, so the count may
    // be one frame out.
    EXPECT_NEAR(seat->timer, 0.2f, 0.021f);
    EXPECT_TRUE(RagdollOn()) << "left alone while the timer runs";
    EXPECT_FALSE(animator->enabled());

    // Now 0.6 s have passed against a timer of 0.5 s. Without a stop at zero it would read about
    // -0.1, hence the exact comparison.
    Seconds(0.3f);
    EXPECT_EQ(seat->timer, 0.0f) << "runs down to 0, not past it";
    EXPECT_TRUE(RagdollOff());
    EXPECT_TRUE(animator->enabled());
    Frames(2);
    EXPECT_LT(LimbError(), 0.003f) << "back on the bike";
}

// One ride through the poses a race asks for: a drop onto the deck (the airborne pose), hard
// turns both ways, a wheelie, a stoppie and full lock at walking pace.
TEST_F(RiderSeatTest, HandsAndFeetStayOnTheGripsAndPegsThroughARide) {
    SpawnBike(Vector3(0, 1.5f, 0));
    // Steer -1 is full left and +1 full right. Pitch -1 lifts the nose for the wheelie and +1 tips
    // it forward for the stoppie.
    struct Phase {
        const char* name;
        float seconds, throttle, brake, steer, pitch;
    };
    // The phases run on one bike without a respawn, so each starts with the speed and attitude the
    // last one left. Their order matters: the pull-away gives the turns speed to lean with, and
    // the slow-down follows the wheelie before the stoppie.
    const Phase phases[] = {
        {"drop and pull away", 3.0f, 1.0f, 0.0f, 0.0f, 0.0f}, {"hard left", 2.5f, 0.6f, 0.0f, -1.0f, 0.0f},
        {"hard right", 2.5f, 0.6f, 0.0f, 1.0f, 0.0f},        {"wheelie", 0.6f, 1.0f, 0.0f, 0.0f, -1.0f},
        {"slow down", 3.0f, 0.0f, 0.6f, 0.0f, 0.0f},          {"stoppie", 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"full lock", 2.5f, 0.25f, 0.0f, -1.0f, 0.0f},
    };
    // These record that the ride really reached the extreme poses. Without them the limb checks
    // could pass on a bike that merely rolled along upright.
    bool sawAir = false;
    float mostLean = 0.0f, mostPitch = 0.0f, mostNoseUp = 0.0f;
    for (const Phase& p : phases) {
        driver->controls = {};
        driver->controls.throttle = p.throttle;
        driver->controls.brake = p.brake;
        driver->controls.steer = p.steer;
        driver->controls.pitch = p.pitch;
        float worst = 0.0f, lowest = 10.0f;
        for (int i = 0; i < static_cast<int>(p.seconds / 0.02f); ++i) {
            Frames(1);
            // Sampled after each frame, keeping the worst value, so a limb that slips for a single
            // frame fails the phase.
            worst = std::max(worst, LimbError());
            lowest = std::min(lowest, LowestPart());
            sawAir |= !seat->grounded;
            mostLean = std::max(mostLean, std::fabs(bike->Lean()));
            mostPitch = std::max(mostPitch, std::fabs(pose->Pitch()));
            // A level bike's forward axis is 90 degrees from straight down, so the excess over 90
            // is the nose-up angle: 115 degrees means 25 up. Nose-down gives a negative number,
            // which the maximum drops.
            mostNoseUp = std::max(mostNoseUp, Vector3::Angle(bike->transform().forward(), Vector3::down) - 90.0f);
        }
        EXPECT_LT(worst, 0.003f) << p.name;
        EXPECT_GT(lowest, 0.0f) << p.name << ": no part of the rider in the deck";
        // Stops the whole ride, because limb errors in later phases mean nothing once the rider is
        // off.
        ASSERT_FALSE(ragdoll->IsTumbling()) << p.name;
    }
    EXPECT_TRUE(sawAir) << "the drop showed the airborne pose";
    EXPECT_GT(mostLean, 30.0f) << "the turns leaned the bike";
    EXPECT_GT(mostPitch, 0.95f) << "the wheelie and the stoppie bent the rider";
    EXPECT_GT(mostNoseUp, 20.0f) << "the wheelie lifted the front wheel";
}

TEST_F(RiderSeatTest, WithIkOffNoLimbIsPlacedAndTheRightHandLetsGo) {
    SpawnBike(Vector3(0, 0.05f, 0));
    Frames(3);
    ASSERT_LT(LimbError(), 0.003f);
    seat->ikActive = false;
    Frames(2);
    for (auto goal : {engine::AvatarIKGoal::LeftHand, engine::AvatarIKGoal::RightHand, engine::AvatarIKGoal::LeftFoot,
                      engine::AvatarIKGoal::RightFoot}) {
        EXPECT_EQ(animator->GetIKPositionWeight(goal), 0.0f);
        EXPECT_EQ(animator->GetIKRotationWeight(goal), 0.0f);
    }
    // The weights alone don't show that the pose changed. With no pull towards the grip, the hand
    // follows the animation and ends more than 2 cm away.
    EXPECT_GT(Vector3::Distance(Bone(HumanBodyBones::RightHand)->position(), seat->IKPoints.rightHand->position()), 0.02f);
}

// Rider index c wears suit c and helmet h: c up to 4, c - 5 for 5 to 8, 4 for 9, 0 past 9.
TEST_F(RiderSeatTest, SuitAndHelmetFollowTheRiderIndex) {
    struct Case {
        int character, helmet;
    };
    // The cases sit on both sides of each change in the rule: 4 is the last direct match, 5 starts
    // again at helmet 0, 9 has its own entry, and 12 lies past the last suit.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{4, 4}, Case{5, 0}, Case{7, 2}, Case{8, 3}, Case{9, 4}, Case{12, 0}}) {
        // Stored before the spawn, so that the new rider is dressed from it.
        engine::PlayerPrefs::SetInt(game::PrefKeys::UnlockedCharacter, c.character);
        // Each index gets its own spot, 4 m per step, so index 3 stands at x = 12 and index 4 at x
        // = 16.
        SpawnBike(Vector3(4.0f * c.character, 0.05f, 0));
        Frames(1);
        EXPECT_EQ(game::PlayerMeterialHAndler::HelmetIndex(c.character), c.helmet);
        auto* dress = rider->GetComponent<game::PlayerMeterialHAndler>();
        ASSERT_NE(dress, nullptr);
        // Compares colours and not material objects, so the check holds even if a renderer keeps
        // its own copy. The path must exist, as the result of Find is used directly.
        auto colourOf = [&](const char* path) { return rider->transform().Find(path)->gameObject().GetComponent<engine::Renderer>()->material()->color(); };
        const engine::Color helmet = dress->playerHelmetMat[static_cast<size_t>(c.helmet)]->color();
        EXPECT_EQ(colourOf("Hips/Spine/Chest/Neck/Head/Helmet"), helmet) << c.character;
        EXPECT_EQ(colourOf("Hips/Spine/Chest/Neck/Head/ChinGuard"), helmet) << c.character << ": the chin guard goes with it";
        // There are ten suits, 0 to 9. Index 12 has no entry to compare with, so only its helmet
        // is checked.
        if (c.character < 10) {
            const engine::Color suit = dress->playerBodyMat[static_cast<size_t>(c.character)]->color();
            EXPECT_EQ(colourOf("Hips/Spine/Chest/Torso"), suit) << c.character;
            EXPECT_EQ(colourOf("Hips/LeftUpperLeg/UpperLegMesh"), suit) << c.character << ": the whole suit";
        }
        EXPECT_TRUE(log->Contains(engine::LogLevel::Info, engine::Format("Character Index is ;{0}", c.character)));
    }
}

TEST_F(RiderSeatTest, WalkMovesAlongWorldXBesideTheFinishingRider) {
    // The finish line gets its component while inactive and is switched on afterwards, so it
    // starts up fully built.
    engine::GameObject* line = Object("Finish", false);
    auto* finish = line->AddComponent<game::LevelComplete>();
    line->SetActive(true);
    engine::GameObject* walker = Object("Walker");
    walker->transform().setPosition(Vector3(2, 150, 7));
    auto* walk = walker->AddComponent<game::CharacterWalk>();
    Frames(2);
    EXPECT_EQ(walker->transform().position(), Vector3(2, 150, 7)) << "idle until switched on";

    // Switching the walk on is not enough: while the finish line holds no rider in _cha, the
    // walker must stay exactly where it is.
    walk->Walk();
    Seconds(1.0f);
    EXPECT_EQ(walker->transform().position(), Vector3(2, 150, 7)) << "no finishing rider to walk beside";

    finish->_cha = walker;
    Seconds(2.0f);
    // 0.45 m/s for 2 s takes x from 2.0 to 2.9. One frame moves it 0.009 m, so the tolerance
    // allows about two frames either way. The non-zero y and z would show a walk that overwrote
    // them.
    EXPECT_NEAR(walker->transform().position().x, 2.0f + 0.45f * 2.0f, 0.02f) << "0.3 x 1.5 m/s";
    EXPECT_FLOAT_EQ(walker->transform().position().y, 150.0f);
    EXPECT_FLOAT_EQ(walker->transform().position().z, 7.0f);

    walk->OffWalk();
    const Vector3 stopped = walker->transform().position();
    Seconds(1.0f);
    EXPECT_EQ(walker->transform().position(), stopped);
}

// Not a check: pictures of the rider on the bike from its side, for a person to look at, drawn
// offscreen: seated, leaning through a turn (from behind), in a wheelie and in a stoppie. Run it with
//   SKYRAMP_PHOTOS=<folder> test_game_race --gtest_also_run_disabled_tests --gtest_filter=*RiderSeatTest*Photos*
TEST_F(RiderSeatTest, DISABLED_Photos) {
    const char* folder = std::getenv("SKYRAMP_PHOTOS");
    const std::filesystem::path out = folder ? folder : ".";
    std::string error;
    auto display = engine::Display::Open({engine::DisplayMode::Offscreen, 1280, 720, "photos"}, error);
    ASSERT_TRUE(display) << error;
    engine::GameObject* sun = Object("Sun");
    sun->transform().setRotation(engine::Quaternion::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>()->setType(engine::LightType::Directional);
    engine::GameObject* cam = Object("Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>()->setFieldOfView(40);
    SpawnBike(Vector3(0, 0.05f, 0));
    // The camera is placed in the bike's own space, so the same offsets frame it wherever it has
    // ridden and however it leans. The frame run after the request is the one that gets drawn.
    auto shoot = [&](const char* name, const Vector3& from, const Vector3& at) {
        cam->transform().setPosition(bike->transform().TransformPoint(from));
        cam->transform().LookAt(bike->transform().TransformPoint(at));
        engine::RenderSystem::Get().RequestScreenshot((out / name).string());
        Frames(1);
    };
    const Vector3 side(3.2f, 1.1f, 0.2f), middle(0, 0.9f, 0.1f);
    Frames(30);
    shoot("rider-seated.png", side, middle);
    SpeedUpTo(14.0f);
    driver->controls.steer = -1.0f;
    driver->controls.throttle = 0.5f;
    Seconds(1.2f);
    shoot("rider-turning.png", Vector3(0.4f, 1.6f, -4.5f), middle);
    driver->controls = {};
    driver->controls.throttle = 1.0f;
    driver->controls.pitch = -1.0f;
    Seconds(0.5f);
    shoot("rider-wheelie.png", side, middle);
    // Letting go of throttle and pitch for a second ends the wheelie before the brake and forward
    // pitch set up the stoppie.
    driver->controls = {};
    driver->controls.pitch = 0.0f;
    Seconds(1.0f);
    driver->controls.brake = 1.0f;
    driver->controls.pitch = 1.0f;
    Seconds(0.4f);
    shoot("rider-stoppie.png", side, middle);
    EXPECT_TRUE(engine::RenderSystem::Get().lastScreenshotOk());
}

}  // namespace
}  // namespace race_tests
