// The rider in the game's race scene: the chosen rider rides in its model and colours with its
// hands and feet on the race bike, a won race ends with the victory and the walk, and a fall off
// the track tumbles the rider.
#include <cstdlib>
#include <set>

#include "app/RaceRun.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "game/common/PrefKeys.h"
#include "game/race/LevelComplete.h"
#include "tests/game/race/RiderFixture.h"

namespace race_tests {
namespace {

using engine::PlayerPrefs;
using engine::Vector3;
namespace Keys = game::PrefKeys;

class RiderInTheRace : public RiderTest {
protected:
    game::GameManager* Race(int level) {
        options.level = level;
        options.headless = true;
        EXPECT_TRUE(engine->LoadSceneNow(app::PrepareRace(options))) << log->Dump();
        game::GameManager* gm = game::GameManager::Instance();
        if (gm) AdoptRider(gm->_currentPlayer);
        return gm;
    }
    // Watches the player's kept rider model (child 1 of the bike once the other is gone).
    void AdoptRider(engine::GameObject* model) {
        rider = model;
        bike = rider->GetComponentInParent<game::BikeController>();
        seat = rider->GetComponent<game::BikeAnimation>();
        ragdoll = rider->GetComponent<game::RiderRagdoll>();
        pose = rider->GetComponent<game::RiderPose>();
        animator = rider->GetComponent<engine::Animator>();
        ASSERT_TRUE(bike && seat && ragdoll && pose && animator);
    }
    app::CliOptions options;
};

TEST_F(RiderInTheRace, TheChosenRiderRidesInItsModelAndColours) {
    struct Case {
        int rider;
        bool second;  // rides the second build
        int helmet;
    };
    std::set<std::string> suits;
    for (const Case& c : {Case{0, false, 0}, Case{4, false, 4}, Case{5, true, 0}, Case{7, true, 2}, Case{9, true, 4}}) {
        SCOPED_TRACE(c.rider);
        TearDown();
        SetUp();
        PlayerPrefs::SetInt(Keys::UnlockedCharacter, c.rider);
        game::GameManager* gm = Race(0);
        ASSERT_NE(gm, nullptr);
        Frames(2);
        EXPECT_EQ(rider->name(), c.second ? "RiderModelB" : "RiderModelA");
        EXPECT_EQ(rider->transform().Find("Hips/Spine/Chest/Neck/Head/Peak") != nullptr, c.second) << "the second build's peak";
        EXPECT_EQ(bike->GetComponentsInChildren<game::BikeAnimation>(true).size(), 1u) << "one rider on the bike";
        auto* dress = rider->GetComponent<game::PlayerMeterialHAndler>();
        auto colourOf = [&](const char* path) {
            return rider->transform().Find(path)->gameObject().GetComponent<engine::Renderer>()->material()->color();
        };
        EXPECT_EQ(colourOf("Hips/Spine/Chest/Torso"), dress->playerBodyMat[static_cast<size_t>(c.rider)]->color());
        EXPECT_EQ(colourOf("Hips/Spine/Chest/Neck/Head/Helmet"), dress->playerHelmetMat[static_cast<size_t>(c.helmet)]->color());
        if (c.second) {
            EXPECT_EQ(colourOf("Hips/Spine/Chest/Neck/Head/Peak"), colourOf("Hips/Spine/Chest/Neck/Head/Helmet"));
        }
        for (const auto& m : dress->playerBodyMat) suits.insert(engine::ToText(m->color()));
        Seconds(1.0f);
        EXPECT_LT(LimbError(), 0.003f) << "hands and feet on the race bike's grips and pegs";
    }
    EXPECT_EQ(suits.size(), 10u) << "ten riders, ten suits";
}

// A race won by the autopilot, from the crossing to the result and the stop of time: the victory,
// stepping off, then walking along world x until time stops.
TEST_F(RiderInTheRace, AWonRaceEndsWithTheVictoryThenTheWalk) {
    Race(0);
    std::string error;
    ASSERT_TRUE(app::AttachAutopilot(error)) << error;
    app::RaceReport report;
    bool crossed = false;
    std::vector<std::string> states;  // in the order they came
    float walkedFrom = 0.0f, walkedTo = 0.0f, bikeFrom = 0.0f, bikeTo = 0.0f;
    ASSERT_TRUE(app::RunRaceToResult(*engine, options, report, error, [&](int) {
        game::LevelComplete* finish = game::LevelComplete::Instance();
        crossed |= finish && finish->PlayerPlace() > 0;
        if (!crossed) return;
        const std::string state(animator->currentStateName());
        if (states.empty() || states.back() != state) {
            states.push_back(state);
            if (state == "WalkAway") {
                walkedFrom = rider->transform().position().x;
                bikeFrom = bike->transform().position().x;
            }
        }
        walkedTo = rider->transform().position().x;
        bikeTo = bike->transform().position().x;
    })) << error;
    ASSERT_EQ(report.result, "win");
    EXPECT_EQ(states, (std::vector<std::string>{"victory 1", "Dismount", "WalkAway"}));
    EXPECT_TRUE(rider->GetComponent<game::CharacterWalk>()->onWalk);
    EXPECT_GT((walkedTo - walkedFrom) - (bikeTo - bikeFrom), 0.3f) << "walked along world x before time stopped";
}

TEST_F(RiderInTheRace, RidingOffTheDeckTumblesTheRider) {
    game::GameManager* gm = Race(0);
    Seconds(9.0f);  // the intro, then standing at the start
    engine::Rigidbody* rb = gm->currentbike->GetComponent<engine::Rigidbody>();
    rb->setPosition(gm->currentbike->transform().position() + Vector3(30, 0, 0));  // beside the deck
    rb->setVelocity(Vector3(0, 0, 10));
    Seconds(2.5f);
    EXPECT_TRUE(ragdoll->IsTumbling());
    EXPECT_TRUE(RagdollOn());
    EXPECT_GT(Vector3::Distance(Bone(engine::HumanBodyBones::Hips)->position(), bike->transform().position()), 0.5f)
        << "falling on its own, off the seat";
}

// Not a check: pictures of a won race's finish for a person to look at, drawn offscreen. Run it with
//   SKYRAMP_PHOTOS=<folder> test_game_race --gtest_also_run_disabled_tests --gtest_filter=*RiderInTheRace*Photos*
// It writes finish-<tenths of a second after the crossing>.png, up to the result and beyond.
TEST_F(RiderInTheRace, DISABLED_Photos) {
    const char* folder = std::getenv("SKYRAMP_PHOTOS");
    const std::filesystem::path out = folder ? folder : ".";
    std::string error;
    auto display = engine::Display::Open({engine::DisplayMode::Offscreen, 1280, 720, "photos"}, error);
    ASSERT_TRUE(display) << error;
    Race(0);
    ASSERT_TRUE(app::AttachAutopilot(error)) << error;
    app::RaceReport report;
    int crossed = -1;
    auto shoot = [&](int frame) {
        game::LevelComplete* finish = game::LevelComplete::Instance();
        if (crossed < 0 && finish && finish->PlayerPlace() > 0) crossed = frame;
        if (crossed < 0) return;
        const int since = frame - crossed;
        if (since % 25 == 0 && since <= 250) {
            engine::RenderSystem::Get().RequestScreenshot((out / ("finish-" + std::to_string(since / 5) + ".png")).string());
        }
    };
    ASSERT_TRUE(app::RunRaceToResult(*engine, options, report, error, shoot)) << error;
    ASSERT_GE(crossed, 0);
    for (int i = 0; i <= 100; ++i) {
        if (i % 25 == 0) engine::RenderSystem::Get().RequestScreenshot((out / ("finish-result-plus-" + std::to_string(i / 5) + ".png")).string());
        Frames(1);
    }
    EXPECT_TRUE(engine::RenderSystem::Get().lastScreenshotOk());
}

}  // namespace
}  // namespace race_tests
