// The finish line (win, loss, each bike once, the score of the crossing), the unlock rule and
// the race position.
#include <cmath>

#include "engine/core/Time.h"
#include "game/common/PrefKeys.h"
#include "game/race/LevelComplete.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Vector3;
using game::PrefKeys::Coins;

// Each test drives rigidbodies over a trigger line, lets simulated time pass, then reads the
// outcome from the line's record, the controller's panels and labels, and the stored coins. SetUp
// stores the coins, builds the race, puts the line in place and wakes the opponents; Send gives a
// bike its run-up, and the Seconds call after it carries the bike across. The line's record lasts
// as long as the fixture, so a test that wants a second result has to rebuild the fixture. The
// tests of unlocking and of the route position need no line and build their few objects on the
// plain race fixture.
class FinishTest : public RaceRigTest {
protected:
    // Send measures its run-up back from here, so with the line at z = 30 a bike starts at z = 26.
    static constexpr float LineZ = 30.0f;

    // The 1000 coins are the base that the payout and deduction checks add to or subtract from.
    // The line is switched on only once LevelComplete is attached.
    void SetUp() override {
        RaceRigTest::SetUp();
        PlayerPrefs::SetInt(Coins, 1000);
        Build(3, 2);
        GameObject* line = TriggerBox("Finish", Vector3(0, Deck + 2, LineZ), Vector3(20, 4, 1));
        finish = line->AddComponent<game::LevelComplete>();
        line->SetActive(true);
        player = gm->currentbike;
        TagBody(player, "Player");
        // The opponents are woken by hand, so a test can send either of them whatever number the
        // level itself wakes.
        for (const auto& o : gm->_opponentsBike) {
            TagBody(o, "AIBike");
            o->SetActive(true);
        }
        Frames(2);
    }
    // Sends a bike at the line from 4 m before it, at 12 m/s.
    void Send(GameObject* bike, float x = 0.0f) {
        // At 12 m/s the 4 m run-up takes about a third of a second, which is why the tests wait
        // 0.5 or 0.6 s after a Send. The x offset keeps bikes sent together from colliding.
        engine::Rigidbody* rb = Body(bike);
        rb->setPosition(Vector3(x, Deck + 0.1f, LineZ - 4.0f));
        rb->setVelocity(Vector3(0, 0, 12));
    }
    // Build(3, 2) makes two opponents, so i is 0 or 1.
    GameObject* Opponent(int i) { return gm->_opponentsBike[static_cast<size_t>(i)]; }

    game::LevelComplete* finish = nullptr;
    GameObject* player = nullptr;
};

TEST_F(FinishTest, PlayerFirstWinsAndIsPaidTheTimeItCrossedIn) {
    Seconds(4.2f);  // past the rider pick-up at 4 s
    Send(player);
    Seconds(0.5f);
    ASSERT_EQ(finish->PlayerPlace(), 1);
    // The first entry is the player's, because the place was just asserted to be 1.
    const float crossedAt = finish->Crossings().front().time;
    const int expected = static_cast<int>(crossedAt * 10.0f);
    EXPECT_GT(expected, 40);
    EXPECT_EQ(gm->score, expected) << "fixed at the crossing";
    EXPECT_TRUE(player->transform().GetChild(0)->gameObject().activeSelf()) << "celebration shown";
    EXPECT_EQ(finish->_cha.get(), gm->_currentPlayer.get());

    Send(Opponent(0), 4.0f);  // an opponent after the player only counts
    // Together with the half second above, this is 3.9 s after the player was sent, by which time
    // the result panel must be up. Time itself stops only within the further 1.6 s below.
    Seconds(3.4f);
    EXPECT_EQ(finish->count, 2);
    EXPECT_TRUE(gm->levelCompletePanel->activeSelf());
    EXPECT_FALSE(gm->gameOverPanel->activeSelf());
    EXPECT_EQ(gm->scoreText->text(), "Coins:" + std::to_string(expected));
    EXPECT_EQ(gm->playTimeText->text(), "Play Time: " + game::GameManager::FormatPlayTime(crossedAt));
    EXPECT_EQ(PlayerPrefs::GetInt(Coins), 1000 + expected);
    Seconds(1.6f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// Rank() goes by the route alone, while the label must hold on to the finishing place once the
// player has crossed.
TEST_F(FinishTest, OverTheLineThePositionIsThePlaceCrossedIn) {
    stats->_playerpos = Label("Position");
    // Twenty points 5 m apart cover z = 0 to 95, so the opponent moved to z = 90 has a point of
    // its own well beyond the line at 30.
    for (int i = 0; i < 20; ++i) {
        GameObject* point = Object("Route" + std::to_string(i));
        point->transform().setPosition(Vector3(0, Deck, 5.0f * static_cast<float>(i)));
        stats->waypoints.emplace_back(&point->transform());
    }
    stats->player = player;
    stats->opponents = {Opponent(0)};
    stats->isRaceStar = true;
    Seconds(4.2f);
    Send(player);
    Seconds(0.5f);
    ASSERT_EQ(finish->PlayerPlace(), 1);
    // An opponent running on past the finish is further along the route than the stopped winner.
    Body(Opponent(0))->setPosition(Vector3(4, Deck + 0.1f, 90.0f));
    Frames(1);
    EXPECT_EQ(stats->_playerpos->text(), "1");
    EXPECT_EQ(stats->Rank(), 2) << "the route alone would put the opponent ahead";
}

// With one opponent ahead the player comes second, with two third; both count as a loss, and the
// score is taken from the coins instead of added.
TEST_F(FinishTest, CrossingBehindOpponentsLosesAndDeductsTheScore) {
    for (int ahead : {1, 2}) {
        SCOPED_TRACE(ahead);
        // A bike counts only once per line, so each round needs a fresh fixture. The loop leaves
        // the last one standing for the framework's own TearDown.
        TearDown();
        SetUp();
        // The opponents go at x = -4 and x = 4, either side of the lane at x = 0 that the player
        // uses afterwards.
        for (int i = 0; i < ahead; ++i) Send(Opponent(i), -4.0f + 8.0f * i);
        Seconds(0.6f);
        EXPECT_EQ(finish->count, ahead);
        Send(player);
        Seconds(0.6f);
        EXPECT_EQ(finish->PlayerPlace(), ahead + 1);
        // Read before the result panel appears, so the checks below also show that the score did
        // not change while waiting.
        const int expected = gm->score;
        EXPECT_GT(expected, 0);
        Seconds(3.2f);
        EXPECT_TRUE(gm->gameOverPanel->activeSelf());
        EXPECT_FALSE(gm->levelCompletePanel->activeSelf());
        EXPECT_EQ(gm->scoreText->text(), "Score: " + std::to_string(expected));
        EXPECT_EQ(PlayerPrefs::GetInt(Coins), 1000 - expected);
    }
}

TEST_F(FinishTest, ABikeRollingBackOverTheLineChangesNothing) {
    Send(player);
    Seconds(0.6f);
    ASSERT_EQ(finish->PlayerPlace(), 1);
    // Two more full passes over the line: a repeated crossing must neither raise the count nor
    // turn first place into second or third.
    for (int pass = 0; pass < 2; ++pass) {
        Send(player);
        Seconds(0.6f);
    }
    EXPECT_EQ(finish->count, 1);
    EXPECT_EQ(finish->PlayerPlace(), 1);
    // Long enough for the result of the first crossing to appear, and for a wrong second result to
    // appear on top of it.
    Seconds(3.5f);
    EXPECT_TRUE(gm->levelCompletePanel->activeSelf());
    EXPECT_FALSE(gm->gameOverPanel->activeSelf()) << "a win is not followed by a loss";
    EXPECT_EQ(PlayerPrefs::GetInt(Coins), 1000 + gm->score);
}

// Only finishing the level that equals the stored unlocked one opens another: 3 of 3 gives 4,
// while replaying 2 of 3 leaves 3. Level 19 is the last, so 19 stays 19.
TEST_F(RaceTest, FinishingTheHighestOpenLevelOpensTheNext) {
    struct Case {
        int selected, unlocked, after;
    } cases[] = {{0, 0, 1}, {3, 3, 4}, {2, 3, 3}, {18, 18, 19}, {19, 19, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " of " + std::to_string(c.unlocked));
        PlayerPrefs::SetInt(game::PrefKeys::SelectedLevel, c.selected);
        PlayerPrefs::SetInt(game::PrefKeys::UnlockedLevel, c.unlocked);
        // The panel starts hidden because showing it is what triggers the unlock; the frame run
        // before SetActive proves that merely existing does nothing.
        GameObject* panel = Object("LevelCompletePanel", false);
        panel->AddComponent<game::LevelCompleteUnlock>();
        Frames(1);
        EXPECT_EQ(PlayerPrefs::GetInt(game::PrefKeys::UnlockedLevel), c.unlocked) << "nothing before the panel shows";
        panel->SetActive(true);
        Frames(1);
        EXPECT_EQ(PlayerPrefs::GetInt(game::PrefKeys::UnlockedLevel), c.after);
    }
}

// The label is one plus the number of opponents whose route position is equal to or higher than
// the player's. Update is called directly, so no frames or physics are involved.
TEST_F(RaceTest, PositionCountsTheOpponentsAheadOnTheRoute) {
    auto* stats = Object("Stats")->AddComponent<game::RacingStats>();
    stats->_playerpos = Label("Position");
    auto at = [&](const std::string& name, float z) {
        GameObject* go = Object(name);
        go->transform().setPosition(Vector3(1, 0, z));
        return go;
    };
    stats->player = at("Player", 200);
    stats->opponents = {at("Behind", 100), at("Ahead", 300)};
    stats->Update();
    EXPECT_EQ(stats->_playerpos->text(), "") << "idle until started";
    stats->isRaceStar = true;
    stats->Update();
    EXPECT_EQ(stats->_playerpos->text(), "3") << "no route: everybody at 0, opponents count as ahead";

    // Points lie at z = 0, 10, up to 390, and positions count from 1, so the player at z = 200 is
    // at position 21. They are added after Update has already run without a route, so the lookup
    // has to take in the new points.
    for (int i = 0; i < 40; ++i) stats->waypoints.emplace_back(&at("P" + std::to_string(i), 10.0f * i)->transform());
    struct Case {
        float first, second;  // the two opponents' z (the player is at 200)
        int rank;
    } cases[] = {{100, 300, 2}, {100, 150, 1}, {200, 100, 2}, {250, 300, 3}};
    // In {200, 100, 2} the first opponent is level with the player and counts as ahead, which
    // gives rank 2. In {250, 300, 3} the opponents are at positions 26 and 31 against 21.
    for (const Case& c : cases) {
        stats->opponents[0]->transform().setPosition(Vector3(1, 0, c.first));
        stats->opponents[1]->transform().setPosition(Vector3(1, 0, c.second));
        stats->Update();
        EXPECT_EQ(stats->_playerpos->text(), std::to_string(c.rank)) << c.first << " " << c.second;
    }
    // z = 14 is nearest to the point at 10, the second in the list. z = 15 is equally far from 10
    // and 20, and the earlier point must win.
    EXPECT_EQ(stats->GetPosition(Vector3(0, 0, 14)), 2);
    EXPECT_EQ(stats->GetPosition(Vector3(0, 0, 15)), 2) << "the first of two equally near points";
}

// The position is the nearest route point, the first of equally near ones, wherever the rider
// is: on a winding route that doubles back and repeats points, beside it, far off, and past its
// ends, against every point tried in turn.
TEST_F(RaceTest, PositionIsTheFirstNearestRoutePointAnywhere) {
    // An exhaustive search over the same list serves as the reference, so any shortcut inside
    // GetPosition has to agree with it exactly, ties included.
    auto* stats = Object("Stats")->AddComponent<game::RacingStats>();
    std::vector<Vector3> route;
    for (int i = 0; i < 60; ++i) {
        const float a = 0.21f * static_cast<float>(i);
        // Between points z gains 3 but also swings by up to about 5 through the cosine term, so on
        // part of each turn the route runs backwards. The height repeats every seven points.
        route.emplace_back(40.0f * std::sin(a), 150.0f + 0.5f * static_cast<float>(i % 7), 3.0f * static_cast<float>(i) - 25.0f * std::cos(a));
    }
    route.push_back(route[10]);  // a repeated point: the earlier one wins
    route.push_back(route[33]);
    for (size_t i = 0; i < route.size(); ++i) {
        GameObject* go = Object("P" + std::to_string(i));
        go->transform().setPosition(route[i]);
        stats->waypoints.emplace_back(&go->transform());
    }
    // The gap keeps its place in the numbering: route[33] moves to list index 34 and therefore has
    // position 35.
    stats->waypoints.insert(stats->waypoints.begin() + 20, engine::Ref<engine::Transform>());  // a missing point
    // Positions count from 1, so 0 can mean that nothing has been found yet. The strict comparison
    // keeps the earlier of two equal points, and with a NaN distance no later point can replace
    // the first one.
    auto firstNearest = [&](const Vector3& v) {
        int best = 0;
        float bestDistance = 0.0f;
        for (size_t i = 0; i < stats->waypoints.size(); ++i) {
            if (!stats->waypoints[i]) continue;
            const float d = (v - stats->waypoints[i]->position()).sqrMagnitude();
            if (best == 0 || d < bestDistance) {
                best = static_cast<int>(i) + 1;
                bestDistance = d;
            }
        }
        return best;
    };
    std::vector<Vector3> riders;
    // Each point is tried exactly, where repeated points tie, and again from slightly beside it.
    for (const Vector3& p : route) {
        riders.push_back(p);
        riders.push_back(p + Vector3(0.37f, 1.0f, -0.8f));
    }
    // A sweep from z = -60 to about 199, swinging up to 60 m sideways, which passes both ends of
    // the route and leaves it on either side.
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i);
        riders.emplace_back(60.0f * std::sin(0.37f * t), 140.0f + std::fmod(t, 30.0f), -60.0f + 1.3f * t);
    }
    riders.emplace_back(0.0f, 150.0f, -5000.0f);
    riders.emplace_back(9000.0f, -300.0f, 9000.0f);
    for (const Vector3& v : riders) {
        ASSERT_EQ(stats->GetPosition(v), firstNearest(v)) << v.x << " " << v.y << " " << v.z;
    }
    // Index 10 lies before the gap at 20, so its position is still 11; the copy appended at the
    // end must not be chosen.
    EXPECT_EQ(stats->GetPosition(route[10]), 11) << "the earlier of a repeated point";
    EXPECT_EQ(stats->GetPosition(Vector3(NAN, 0, 0)), 1) << "a position gone wrong meets the first point";
}

}  // namespace
}  // namespace race_tests
