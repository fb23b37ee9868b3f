// The GamePlay scene with the game's own content: every level loads and lays out its race, an
// autopilot race of level 0 is won and paid, and a fall before the first gate ends the race.
#include "app/RaceRun.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "game/common/PrefKeys.h"
#include "game/race/LevelComplete.h"
#include "game/race/LevelContent.h"
#include "game/vehicle/CarControllerInput.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {
namespace {

using engine::PlayerPrefs;
using engine::Vector3;
namespace Keys = game::PrefKeys;

class RaceScene : public RaceTest {
protected:
    // Loads the race scene at `level` with the options a --level run would have.
    game::GameManager* Race(int level) {
        options.level = level;
        options.headless = true;
        const int index = app::PrepareRace(options);
        EXPECT_TRUE(engine->LoadSceneNow(index)) << log->Dump();
        return game::GameManager::Instance();
    }
    static bool OnDeck(const Vector3& p) {
        engine::RaycastHit hit;
        return engine::Physics::Raycast(p + Vector3::up * 2, Vector3::down, hit, 4,
                                        1u << engine::LayerMask::NameToLayer("Track"), engine::QueryTriggerInteraction::Ignore);
    }
    app::CliOptions options;
};

TEST_F(RaceScene, EveryLevelLoadsWithItsRouteOpponentsAndFinish) {
    for (int level = 0; level < 20; ++level) {
        SCOPED_TRACE(level);
        if (level > 0) {
            TearDown();
            SetUp();
        }
        game::GameManager* gm = Race(level);
        ASSERT_NE(gm, nullptr);
        Frames(2);
        EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
        EXPECT_EQ(gm->levelno, level);
        // Only the raced level is built.
        for (int i = 0; i < gm->levels->childCount(); ++i) {
            auto* content = gm->levels->GetChild(i)->gameObject().GetComponent<game::LevelContent>();
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(content->Level() != nullptr, i == level) << i;
        }
        EXPECT_NE(game::LevelComplete::Instance(), nullptr) << "the level's finish line runs";
        EXPECT_GT(gm->_racingStats->waypoints.size(), 20u);
        const size_t woken = level == 0 ? 0 : level < 5 ? 1 : level < 10 ? 2 : 3;
        EXPECT_EQ(gm->_racingStats->opponents.size(), woken);
        // The player and the woken opponents stand on the level's start deck, held by the intro.
        EXPECT_TRUE(OnDeck(gm->currentbike->transform().position()));
        EXPECT_TRUE(gm->currentbike->GetComponent<engine::Rigidbody>()->isKinematic());
        for (const auto& o : gm->_racingStats->opponents) EXPECT_TRUE(OnDeck(o->transform().position())) << o->name();
    }
}

TEST_F(RaceScene, AutopilotWinsLevelZeroIsPaidAndOpensLevelOne) {
    PlayerPrefs::SetInt(Keys::Coins, 100);
    Race(0);
    std::string error;
    ASSERT_TRUE(app::AttachAutopilot(error)) << error;
    app::RaceReport report;
    ASSERT_TRUE(app::RunRaceToResult(*engine, options, report, error)) << error;
    EXPECT_EQ(report.result, "win");
    ASSERT_EQ(report.finishOrder.size(), 1u);
    EXPECT_EQ(report.finishOrder[0].first, "player");
    // Paid the play time of the crossing, in tenths of a second.
    EXPECT_EQ(report.score, static_cast<int>(report.finishOrder[0].second * 10.0f));
    EXPECT_GT(report.score, 150);
    EXPECT_EQ(report.coinsBefore, 100);
    EXPECT_EQ(report.coinsAfter, 100 + report.score);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::UnlockedLevel), 1);
    EXPECT_EQ(report.falls, 0);
    EXPECT_GT(report.riders[0].distanceM, 500.0f);
    // The rider celebrates, then steps off the bike to walk away.
    game::GameManager* gm = game::GameManager::Instance();
    EXPECT_TRUE(gm->currentbike->transform().GetChild(0)->gameObject().activeSelf());
    auto* animator = gm->_currentPlayer->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(state.IsName("victory 1") || state.IsName("Dismount") || state.IsName("WalkAway"));
}

TEST_F(RaceScene, FallBeforeTheFirstGateIsAGameOverThatCostsTheScore) {
    PlayerPrefs::SetInt(Keys::Coins, 1000);
    game::GameManager* gm = Race(0);
    Seconds(9.0f);  // the intro and a few seconds of standing at the start
    engine::Rigidbody* rb = gm->currentbike->GetComponent<engine::Rigidbody>();
    ASSERT_FALSE(rb->isKinematic());
    // Off the side of the deck, rolling.
    rb->setPosition(gm->currentbike->transform().position() + Vector3(30, 0, 0));
    rb->setVelocity(Vector3(0, 0, 10));
    Seconds(6.0f);  // 60 m down into the fall band, then the result stops time
    EXPECT_TRUE(gm->IsGameOver());
    EXPECT_TRUE(gm->gameOverPanel->activeSelf());
    EXPECT_FALSE(gm->bikeFallPanel->activeSelf());
    EXPECT_GT(gm->score, 90);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Coins), 1000 - gm->score);
    EXPECT_EQ(gm->Falls(), 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace race_tests
