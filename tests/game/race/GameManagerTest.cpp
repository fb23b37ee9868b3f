// The race controller: spawning the chosen bike and rider, the opponents a level wakes, the
// route for the position display, falls and the respawn rules, the score, pause and leaving.
#include "engine/audio/AudioSource.h"
#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemEvents.h"
#include "game/common/PrefKeys.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Vector3;
namespace Keys = game::PrefKeys;

// The tests store the player's choices, build a race from them, call the controller or let frames
// pass, and then compare panels, labels, time scale and stored coins. Choices that shape the race
// must be stored before Build, since the bike, rider, level and opponents are settled there. A
// race yields one result only, so loops over several cases tear the fixture down and set it up
// again for each round. The respawn tests add a checkpoint pose and a way to make the bike fall.
class GameManagerTest : public RaceRigTest {};

TEST_F(GameManagerTest, SpawnsTheChosenBikeAtTheStartForTheCarsAndTheCamera) {
    // Level 1 rather than 0, so that a controller which simply took the first level or the first
    // route would fail the checks below.
    PlayerPrefs::SetInt(Keys::SelectedLevel, 1);
    Build(3, 0);
    Frames(1);
    GameObject* bike = gm->currentbike;
    ASSERT_NE(bike, nullptr);
    EXPECT_TRUE(bike->activeInHierarchy());
    // The bike is placed 5 cm above the deck and has had a frame to move, hence the loose
    // tolerance.
    EXPECT_LT((bike->transform().position() - Vector3(0, Deck + 0.05f, 0)).magnitude(), 0.2f);
    ASSERT_FALSE(controller->AllCars.empty());
    EXPECT_EQ(controller->AllCars.front().get(), bike->GetComponent<game::CarController>()) << "the player's car comes first";
    EXPECT_EQ(follow->target.get(), &bike->transform());
    EXPECT_FALSE(Body(bike)->isKinematic());
    // The level's geometry wakes, and the route's points (the inactive one too) feed the position display.
    EXPECT_TRUE(gm->levels->GetChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(gm->levels->GetChild(0)->gameObject().activeSelf());
    ASSERT_EQ(stats->waypoints.size(), 5u);
    // The points must keep the child order of the route, since a rider's position is an index into
    // this list.
    EXPECT_EQ(stats->waypoints[2].get(), gm->aiPath->GetChild(1)->GetChild(2));
    EXPECT_EQ(stats->player.get(), bike);
}

// The stored values may not fit the lists of the race that is built: level 20 does not exist among
// three. The controller must still produce a bike and level 0, and log an error naming each
// rejected value.
TEST_F(GameManagerTest, StoredChoicesOutsideTheListsFallBackToTheFirst) {
    PlayerPrefs::SetInt(Keys::UnlockedBike, 4);
    PlayerPrefs::SetInt(Keys::SelectedLevel, 20);
    Build(3, 0);
    EXPECT_NE(gm->currentbike.get(), nullptr);
    EXPECT_EQ(gm->levelno, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "stored bike 4"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "stored level 20"));
}

TEST_F(GameManagerTest, RiderIndexPicksTheRiderModel) {
    // Riders 0 to 4 use model A and higher ones model B; 4 and 5 are the two sides of that
    // boundary.
    for (int rider : {0, 4, 5, 9}) {
        SCOPED_TRACE(rider);
        TearDown();
        SetUp();
        PlayerPrefs::SetInt(Keys::UnlockedCharacter, rider);
        Build(1, 0);
        GameObject* bike = gm->currentbike;
        EXPECT_EQ(gm->_currentPlayer->name(), rider > 4 ? "RiderModelB" : "RiderModelA");
        EXPECT_TRUE(gm->_currentPlayer->activeSelf());
        // The other model leaves at once, so the later children have moved up already.
        EXPECT_EQ(bike->transform().Find(rider > 4 ? "RiderModelA" : "RiderModelB"), nullptr);
        // The rider is child 1 and the camera point child 2 whichever model was kept. Removing the
        // other model late would shift these indices.
        EXPECT_EQ(bike->transform().GetChild(1)->gameObject().name(), gm->_currentPlayer->name());
        EXPECT_EQ(bike->transform().GetChild(2)->gameObject().name(), "CameraPoint");
    }
}

// No opponent wakes on level 0, one on levels 1 to 4, two on 5 to 9 and three from 10 on. The
// cases sit mostly on the edges of these bands.
TEST_F(GameManagerTest, OpponentsByLevel) {
    struct Case {
        int level;
        int woken;
    } cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {7, 2}, {9, 2}, {10, 3}, {15, 3}, {19, 3}};
    for (const Case& c : cases) {
        // Below three, which opponents wake is drawn at random, so several seeds are tried for
        // each level.
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            TearDown();
            SetUp();
            // Seeded after SetUp and before Build, because the draw happens while the race is
            // built.
            engine::Random::InitState(seed);
            PlayerPrefs::SetInt(Keys::SelectedLevel, c.level);
            Build(20, 3);
            ASSERT_EQ(static_cast<int>(stats->opponents.size()), c.woken);
            for (size_t i = 0; i < stats->opponents.size(); ++i) {
                EXPECT_TRUE(stats->opponents[i]->activeSelf());
                // Compares every pair, since a draw that picked the same opponent twice would
                // still give the right count.
                for (size_t k = 0; k < i; ++k) EXPECT_NE(stats->opponents[i].get(), stats->opponents[k].get());
                if (c.woken == 3) {
                    EXPECT_EQ(stats->opponents[i].get(), gm->_opponentsBike[i].get()) << "in list order";
                }
            }
            int active = 0;
            // Counts the awake bikes in the controller's own list as well, so that none is awake
            // without being known to the position display.
            for (const auto& o : gm->_opponentsBike) active += o->activeSelf() ? 1 : 0;
            EXPECT_EQ(active, c.woken);
            if (c.woken == 3) break;  // no draw: one seed says it all
        }
    }
}

// Builds a one-level race without opponents and prepares a respawn pose at z = 120. The pose is
// not handed to the controller here; each test decides whether a checkpoint has been passed by
// setting LastchekPoint.
class RespawnTest : public RaceRigTest {
protected:
    void SetUp() override {
        RaceRigTest::SetUp();
        Build(1, 0);
        checkpointPose = &Object("GateRespawn")->transform();
        checkpointPose->SetPositionAndRotation(Vector3(0, Deck + 0.5f, 120), engine::Quaternion::Euler(0, 0, 0));
        Frames(2);
    }
    // The bike drops off the deck: airborne inside the fall band.
    void Fall() {
        engine::Rigidbody* rb = Body(gm->currentbike);
        // x = 300 is far to the side of the deck, so nothing catches the bike. At 20 m/s the three
        // frames take it down a little over a metre, enough for the fall to be noticed.
        rb->setPosition(Vector3(300, 60, 0));
        rb->setVelocity(Vector3(0, -20, 0));
        Frames(3);
    }
    engine::Transform* checkpointPose = nullptr;
};

TEST_F(RespawnTest, FallWithoutACheckpointIsOneGameOver) {
    PlayerPrefs::SetInt(Keys::Coins, 1000);
    // Ten coins per second makes 420. The clock runs on for the few frames before the fall is
    // noticed, but 42.06 s still cuts to 420.
    gm->timeElapsed = 42.0f;
    Fall();
    Seconds(0.5f);  // many frames in the band
    EXPECT_EQ(gm->Falls(), 1);
    EXPECT_TRUE(gm->gameOverPanel->activeSelf());
    EXPECT_FALSE(gm->bikeFallPanel->activeSelf());
    EXPECT_EQ(gm->score, 420);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Coins), 1000 - 420) << "deducted once";
    Seconds(1.2f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Asks for a second result after the first has been settled; the coins must stay at 580.
    gm->GameOver();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Coins), 1000 - 420) << "a race has one result";
}

// The first two presses are free, the next two cost 500 each, and after that pressing is free
// again. With 1200 coins the paid presses leave 700 and then 200. A refused press still uses up
// its turn: with 400 coins the third and fourth are refused and the fifth works.
TEST_F(RespawnTest, TwoFreeThenTwoPaidThenFreeForGood) {
    struct Case {
        int coins;
        // per press: respawned?, coins after
        bool respawned[5];
        int coinsAfter[5];
    } cases[] = {
        {400, {true, true, false, false, true}, {400, 400, 400, 400, 400}},
        {1200, {true, true, true, true, true}, {1200, 1200, 700, 200, 200}},
        {600, {true, true, true, false, true}, {600, 600, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        TearDown();
        SetUp();
        // Stored after the race is built, so the price is checked against the coins held at the
        // moment of the press.
        PlayerPrefs::SetInt(Keys::Coins, c.coins);
        gm->LastchekPoint = checkpointPose;
        Fall();
        EXPECT_TRUE(gm->bikeFallPanel->activeSelf());
        EXPECT_FALSE(gm->gameOverPanel->activeSelf());
        for (int press = 0; press < 5; ++press) {
            SCOPED_TRACE("press " + std::to_string(press + 1));
            gm->Respawn();
            EXPECT_EQ(!gm->isBikeFallen, c.respawned[press]);
            EXPECT_EQ(gm->bikeFallPanel->activeSelf(), !c.respawned[press]);
            EXPECT_EQ(PlayerPrefs::GetInt(Keys::Coins), c.coinsAfter[press]);
            if (c.respawned[press]) {
                EXPECT_LT((gm->currentbike->transform().position() - checkpointPose->position()).magnitude(), 0.01f);
                EXPECT_TRUE(Body(gm->currentbike)->isKinematic()) << "settles at the checkpoint first";
                // The bike is held kinematic for about a second after a respawn. The wait must
                // outlast that, because the next Fall sets a velocity that a kinematic body would
                // not follow.
                Seconds(1.1f);
                EXPECT_FALSE(Body(gm->currentbike)->isKinematic());
                // Only a respawned bike can fall again; after a refusal it is still fallen and the
                // next press acts on the same fall. No fall follows the fifth press, so the final
                // checks see the bike back in the race.
                if (press < 4) Fall();
            }
        }
        EXPECT_EQ(gm->respawnMethod, 2);
        EXPECT_FALSE(gm->gameOverPanel->activeSelf());
    }
}

// Without a checkpoint the bike returns to the starting point, with one to its pose. Unlike
// Respawn, this leaves both counters at their initial values.
TEST_F(RespawnTest, ResetGoesToTheCheckpointOrTheStartWithoutSpendingAChance) {
    Body(gm->currentbike)->setPosition(Vector3(5, Deck + 0.1f, 60));
    gm->ResetBike();
    EXPECT_LT((gm->currentbike->transform().position() - gm->StartingPoint->position()).magnitude(), 0.01f);
    gm->LastchekPoint = checkpointPose;
    gm->ResetBike();
    EXPECT_LT((gm->currentbike->transform().position() - checkpointPose->position()).magnitude(), 0.01f);
    EXPECT_EQ(gm->playerChance, 2);
    EXPECT_EQ(gm->respawnMethod, 0);
}

// The format is minutes, seconds and milliseconds: 75.5 s is 1 min 15 s 500 ms. 59.999 must stay
// within its minute instead of rounding up to 01:00:000.
TEST(RaceClock, PlayTimeFormat) {
    struct Case {
        float t;
        const char* text;
    } cases[] = {{0.0f, "00:00:000"}, {75.5f, "01:15:500"}, {59.999f, "00:59:999"}, {600.25f, "10:00:250"},
                 {3599.5f, "59:59:500"}};
    for (const Case& c : cases) EXPECT_EQ(game::GameManager::FormatPlayTime(c.t), c.text) << c.t;
}

// A moving bike scores ten per second, so 75.5 s costs 755 of the 1000 coins and leaves 245. A
// standing one scores 0 and loses nothing, yet the play time is shown in both cases.
TEST_F(GameManagerTest, GameOverScoresTheMovingBikesPlayTime) {
    for (bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "moving" : "standing");
        TearDown();
        SetUp();
        PlayerPrefs::SetInt(Keys::Coins, 1000);
        Build(1, 0);
        Frames(20);  // settled on the deck
        // Standing is held still, as the intro holds it: a resting body is never exactly at rest.
        if (moving) Body(gm->currentbike)->setVelocity(Vector3(0, 0, 8));
        else {
            Body(gm->currentbike)->setVelocity(Vector3::zero);
            Body(gm->currentbike)->setIsKinematic(true);
        }
        Frames(1);
        // Set after the last frame, so the clock has not advanced when the score and the text are
        // taken from it.
        gm->timeElapsed = 75.5f;
        gm->GameOver();
        EXPECT_EQ(gm->score, moving ? 755 : 0);
        EXPECT_EQ(gm->scoreText->text(), moving ? "Score: 755" : "Score: 0");
        EXPECT_EQ(gm->playTimeText->text(), "Play Time: 01:15:500");
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::Coins), moving ? 245 : 1000);
    }
}

// Pause, resume and a game over reach the race scene's own sources only: the sound service, kept
// across scenes, keeps the volume the player set for the music.
TEST_F(GameManagerTest, TheSoundServiceKeepsThePlayersVolumeThroughPauseAndResults) {
    Build(1, 0);
    auto* engineSound = Object("EngineSound")->AddComponent<engine::AudioSource>();
    engine::GameObject* service = Object("Service");
    // Moves the service out of the race scene, which is what separates its source from the engine
    // sound when the controller gathers its sources.
    engine::Object::DontDestroyOnLoad(service);
    auto* music = service->AddComponent<engine::AudioSource>();
    music->setVolume(0.4f);
    // Gathers the sources now that both exist; the ones made in this test were not there when the
    // race was built.
    gm->GeTAudioSource();
    gm->pause();
    EXPECT_TRUE(engineSound->mute());
    EXPECT_FALSE(music->mute());
    gm->Resume();
    // Resume sets the sources it holds to full volume. Had the music been gathered too, its 0.4
    // would be lost here.
    EXPECT_EQ(engineSound->volume(), 1.0f);
    EXPECT_EQ(music->volume(), 0.4f);
    gm->GameOver();
    EXPECT_TRUE(engineSound->mute());
    EXPECT_FALSE(music->mute());
    EXPECT_EQ(music->volume(), 0.4f);
}

TEST_F(GameManagerTest, PauseStopsTimeAfterASecondAndResumeRestoresFullVolume) {
    Build(1, 0);
    auto* source = Object("Music")->AddComponent<engine::AudioSource>();
    // A volume below 1 lets the check after Resume show that full volume is set, not the earlier
    // value restored.
    source->setVolume(0.3f);
    gm->audioSources = {source};
    gm->pause();
    EXPECT_TRUE(gm->pausePanel->activeSelf());
    EXPECT_TRUE(source->mute());
    // The sound is muted at once, but time stops only a second after the pause: still running at
    // 0.9 s, stopped at 1.1 s.
    Seconds(0.9f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Seconds(0.2f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    gm->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(gm->pausePanel->activeSelf());
    EXPECT_FALSE(source->mute());
    EXPECT_EQ(source->volume(), 1.0f);

    // Resumed inside the first second: the pause's time stop must not follow.
    gm->pause();
    // Together with the wait after Resume this makes 1.5 s since the pause, beyond the moment at
    // which a stop left pending would have struck.
    Seconds(0.5f);
    gm->Resume();
    Seconds(1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, EscapePausesAndResumesButNotOverAResultOrAFall) {
    // The key travels the real path from SDL event to controller, so this test needs the input
    // module.
    engine->AddModule(std::make_unique<engine::InputSystem>());
    Build(1, 0);
    Frames(1);
    // The press and the release each get a frame of their own, so the next call counts as a new
    // press and not as a key still held.
    auto escape = [this] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        engine::SystemEvents::Dispatch(e);
        Frames(1);
        e.type = SDL_KEYUP;
        engine::SystemEvents::Dispatch(e);
        Frames(1);
    };
    escape();
    EXPECT_TRUE(gm->pausePanel->activeSelf());
    Seconds(1.2f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    escape();  // at time scale 0
    EXPECT_FALSE(gm->pausePanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    gm->isBikeFallen = true;  // the fall panel is up: its own buttons decide
    escape();
    EXPECT_FALSE(gm->pausePanel->activeSelf());
    // Cleared so that the result alone has to block the key in the last check.
    gm->isBikeFallen = false;
    gm->GameOver();
    escape();
    EXPECT_FALSE(gm->pausePanel->activeSelf());
}

TEST_F(GameManagerTest, NextLevelAdvancesTheStoredLevelButNotPastTheLast) {
    PlayerPrefs::SetInt(Keys::SelectedLevel, 5);
    Build(20, 0);
    gm->NextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::SelectedLevel), 6);
    // Changes the store after the race was built, so the limit is tested against the stored level.
    // With twenty levels the last index is 19.
    PlayerPrefs::SetInt(Keys::SelectedLevel, 19);
    gm->NextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::SelectedLevel), 19);
}

TEST_F(GameManagerTest, SchemeChoiceMovesTheTick) {
    Build(1, 0);
    // The ticks are created visible, so the choice must hide three of them as well as show its
    // own.
    for (int i = 0; i < 4; ++i) gm->tick.emplace_back(Object("Tick" + std::to_string(i)));
    gm->SelectBikeControls(2);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::MobileControlsIndex), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gm->tick[static_cast<size_t>(i)]->activeSelf(), i == 2);
}

}  // namespace
}  // namespace race_tests
