// A seeded race of a mid level in the race scene, headless: the autopilot and the three
// opponents, each ridden by the racing AI, all finish within par, every crossing counted; and
// each opponent's pace for the race, drawn from the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/RaceRun.h"
#include "game/ai/AIManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ai/AIRespawn.h"
#include "game/ai/RaceAIControl.h"
#include "game/race/GameManager.h"
#include "game/menus/TutorialManager.h"
#include "game/race/RacingStats.h"
#include "tests/support/EngineFixture.h"

namespace ai_tests {
namespace {

class RaceWithOpponents : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("..") / ".." / "content"; }
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::ResetInMemory();
    }
    void TearDown() override {
        engine::PlayerPrefs::ResetInMemory();
        engine::Time::setTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // Level 10's race from `seed`, run until every rider has set off (8 s); the opponents' paces.
    std::vector<float> OpponentPaces(uint32_t seed) {
        app::CliOptions options;
        options.level = 10;
        options.headless = true;
        options.autopilot = true;
        options.seed = seed;
        engine::Random::InitState(seed);
        std::vector<float> paces;
        if (!engine->LoadSceneNow(app::PrepareRace(options))) {
            ADD_FAILURE() << log->Dump();
            return paces;
        }
        std::string error;
        if (!app::AttachAutopilot(error)) ADD_FAILURE() << error;
        Frames(400);
        game::GameManager* gm = game::GameManager::Instance();
        // The autopilot's tuning has no spread: it rides as tuned whatever the seed.
        EXPECT_EQ(gm->currentbike->GetComponent<game::RaceAIControl>()->Pace(), 1.0f);
        for (const auto& o : gm->_racingStats->opponents) {
            const auto* driver = o->GetComponent<game::RaceAIControl>();
            const auto* manager = o->GetComponent<game::AIManager>();
            EXPECT_TRUE(driver->farward) << o->name();
            EXPECT_EQ(driver->LevelPace, manager->PaceByLevel.at(10)) << o->name();
            const float spread = driver->RaceConfig().PaceSpread;
            EXPECT_GT(spread, 0.0f) << o->name();
            EXPECT_LE(spread, 0.05f) << o->name() << ": a rider should still ride like its band";
            EXPECT_GE(driver->Pace(), driver->LevelPace * (1.0f - spread) - 1e-5f) << o->name();
            EXPECT_LE(driver->Pace(), driver->LevelPace * (1.0f + spread) + 1e-5f) << o->name();
            paces.push_back(driver->Pace());
        }
        return paces;
    }
};

TEST_F(RaceWithOpponents, TheSeedDrawsEachOpponentsPaceWithinItsBand) {
    const std::vector<float> first = OpponentPaces(7);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(OpponentPaces(7), first);
    const std::vector<float> other = OpponentPaces(8);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_NE(other, first);
    // Riders of one race differ from each other too.
    EXPECT_FALSE(first[0] == first[1] && first[1] == first[2]);
}

TEST_F(RaceWithOpponents, EveryRiderOfASeededMidLevelRaceFinishes) {
    app::CliOptions options;
    options.level = 10;
    options.headless = true;
    options.autopilot = true;
    options.allFinish = true;
    options.seed = 7;
    options.seconds = 400;
    engine::Random::InitState(*options.seed);
    ASSERT_TRUE(engine->LoadSceneNow(app::PrepareRace(options))) << log->Dump();
    std::string error;
    ASSERT_TRUE(app::AttachAutopilot(error)) << error;
    game::GameManager* gm = game::GameManager::Instance();
    ASSERT_EQ(gm->_racingStats->opponents.size(), 3u);
    app::RaceReport report;
    // The autopilot sets off at the countdown's end (4 s), the opponents 2 s later.
    // It rides as a returning player: the first-race tutorial, due 1 s in, is over at once.
    bool pilotOff = false, opponentsWaiting = true, noTutorial = false;
    ASSERT_TRUE(app::RunRaceToResult(*engine, options, report, error, [&](int frame) {
        if (frame != 225) return;  // 4.5 s
        pilotOff = gm->currentbike->GetComponent<game::RaceAIControl>()->farward;
        const game::TutorialManager* tutorial = game::TutorialManager::Instance();
        noTutorial = tutorial && tutorial->isTutorialCompleted;
        for (const auto& o : gm->_racingStats->opponents) {
            opponentsWaiting = opponentsWaiting && !o->GetComponent<game::RaceAIControl>()->farward;
        }
    })) << error;
    EXPECT_TRUE(pilotOff);
    EXPECT_TRUE(opponentsWaiting);
    EXPECT_TRUE(noTutorial);

    // Every rider rode with the racing AI, bound as its bike's driver, on level 10's route.
    for (const auto& o : gm->_racingStats->opponents) {
        auto* driver = o->GetComponent<game::RaceAIControl>();
        ASSERT_NE(driver, nullptr) << o->name();
        EXPECT_EQ(driver->Car()->CarControl(), driver) << o->name();
        EXPECT_EQ(driver->AIPath->gameObject().name(), "Route 10") << o->name();
        EXPECT_NE(o->GetComponent<game::AIRespawn>(), nullptr);
    }
    auto* pilot = gm->currentbike->GetComponent<game::RaceAIControl>();
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(pilot->Car()->CarControl(), pilot);

    // All four over the line, each counted once, within the level's par (about 250 s).
    ASSERT_EQ(report.riders.size(), 4u);
    std::set<std::string> names;
    for (const app::RaceRider& r : report.riders) {
        names.insert(r.name);
        ASSERT_TRUE(r.finishTimeS.has_value()) << r.name << " did not finish";
        EXPECT_GT(*r.finishTimeS, 60.0f) << r.name;
        EXPECT_LT(*r.finishTimeS, 250.0f) << r.name;
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(report.finishOrder.size(), 4u);
    EXPECT_TRUE(report.result == "win" || report.result == "loss") << report.result;
}

}  // namespace
}  // namespace ai_tests
