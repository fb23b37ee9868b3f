// The rider in a race: a win plays the victory, then the rider steps off and walks away along
// world x; a loss plays the losing pose and stays put; riding off the track tumbles the rider
// before the race calls the fall.
#include "game/race/LevelComplete.h"
#include "tests/game/race/RiderFixture.h"

namespace race_tests {
namespace {

using engine::GameObject;
using engine::Vector3;

class RiderRaceTest : public RaceRigTest {
protected:
    static constexpr float LineZ = 30.0f;

    void SetUp() override {
        RaceRigTest::SetUp();
        Build(1, 1);
        GameObject* line = TriggerBox("Finish", Vector3(0, Deck + 2, LineZ), Vector3(20, 4, 1));
        finish = line->AddComponent<game::LevelComplete>();
        line->SetActive(true);
        player = gm->currentbike;
        TagBody(player, "Player");
        opponent = gm->_opponentsBike[0];
        TagBody(opponent, "AIBike");
        opponent->SetActive(true);
        rider = gm->_currentPlayer;
        animator = rider->GetComponent<engine::Animator>();
        walk = rider->GetComponent<game::CharacterWalk>();
        ASSERT_TRUE(animator && walk && rider->GetComponent<game::RiderRagdoll>());
        Seconds(4.2f);  // past the intro and the finish line's pick-up of the rider
        ASSERT_EQ(finish->_cha.get(), rider);
    }
    // Sends a bike at the line from 4 m before it, at 12 m/s.
    void Send(GameObject* bike, float x = 0.0f) {
        engine::Rigidbody* rb = Body(bike);
        rb->setPosition(Vector3(x, Deck + 0.1f, LineZ - 4.0f));
        rb->setVelocity(Vector3(0, 0, 12));
    }
    // Seconds until the rider's animator reaches `state`, or -1 within `limit`.
    float Until(const char* state, float limit) {
        for (int i = 0; i < static_cast<int>(limit / 0.02f); ++i) {
            if (animator->GetCurrentAnimatorStateInfo().IsName(state)) return static_cast<float>(i) * 0.02f;
            Frames(1);
        }
        return -1.0f;
    }
    // The rider's root as seen from the bike.
    Vector3 OnBike() const { return player->transform().InverseTransformPoint(rider->transform().position()); }
    // The lowest point of the rider's meshes, world y.
    float Feet() const {
        float low = 1e9f;
        for (engine::MeshFilter* f : rider->GetComponentsInChildren<engine::MeshFilter>(true)) {
            const engine::Matrix4x4& m = f->transform().localToWorldMatrix();
            for (const Vector3& v : f->sharedMesh()->vertices()) low = std::min(low, m.MultiplyPoint3x4(v).y);
        }
        return low;
    }

    game::LevelComplete* finish = nullptr;
    GameObject* player = nullptr;
    GameObject* opponent = nullptr;
    GameObject* rider = nullptr;
    engine::Animator* animator = nullptr;
    game::CharacterWalk* walk = nullptr;
};

TEST_F(RiderRaceTest, AWinPlaysTheVictoryThenTheRiderStepsOffAndWalksAlongX) {
    Send(player);
    ASSERT_GE(Until("victory 1", 1.0f), 0.0f);
    EXPECT_FALSE(rider->GetComponent<game::BikeAnimation>()->enabled()) << "let go of the seat";
    const Vector3 seated = OnBike();
    Seconds(1.2f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("victory 1")) << "arms up for a while first";
    EXPECT_FALSE(walk->onWalk);

    ASSERT_GE(Until("WalkAway", 2.5f), 0.0f) << "stepped off and walking";
    EXPECT_TRUE(walk->onWalk) << "the walk clip switched the walk on";
    Frames(1);
    const Vector3 from = rider->transform().position(), bikeFrom = player->transform().position();
    Seconds(1.0f);
    const Vector3 walked = rider->transform().position() - from - (player->transform().position() - bikeFrom);
    EXPECT_NEAR(walked.x, 0.45f, 0.03f) << "0.45 m/s along world x";
    EXPECT_NEAR(walked.z, 0.0f, 0.01f);
    EXPECT_GT(OnBike().x - seated.x, 0.4f) << "walking away to the bike's right";
    const engine::Transform* hips = animator->GetBoneTransform(engine::HumanBodyBones::Hips);
    EXPECT_GT(player->transform().InverseTransformPoint(hips->position()).x, 0.9f) << "clear of the bike";
    EXPECT_NEAR(Feet(), Deck, 0.06f) << "on its feet on the deck";
}

TEST_F(RiderRaceTest, ALossPlaysTheLosingPoseAndTheRiderStaysOnTheBike) {
    Send(opponent, 4.0f);
    Seconds(0.6f);
    Send(player);
    ASSERT_GE(Until("Armature|lossing 3", 1.0f), 0.0f);
    const Vector3 seated = OnBike();
    Seconds(3.3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Armature|lossing 3"));
    EXPECT_FALSE(walk->onWalk);
    EXPECT_LT(Vector3::Distance(OnBike(), seated), 0.01f);
}

TEST_F(RiderRaceTest, RidingOffTheTrackTumblesTheRiderBeforeTheRaceCallsTheFall) {
    auto* ragdoll = rider->GetComponent<game::RiderRagdoll>();
    // Heading +x, 5 m from the deck's edge.
    Body(player)->setRotation(engine::Quaternion::Euler(0, 90, 0));
    Body(player)->setPosition(Vector3(195, Deck + 0.1f, 0));
    Body(player)->setVelocity(Vector3(15, 0, 0));
    float tumbledAt = 0.0f;
    for (int i = 0; i < 300 && !gm->gameOverPanel->activeSelf(); ++i) {
        Frames(1);
        if (ragdoll->IsTumbling() && tumbledAt == 0.0f) tumbledAt = player->transform().position().y;
    }
    EXPECT_TRUE(gm->gameOverPanel->activeSelf()) << "no checkpoint yet: the fall ends the race";
    EXPECT_GT(tumbledAt, Deck - 15.0f) << "the rider let go soon after the bike left the deck";
    EXPECT_TRUE(ragdoll->IsTumbling());
}

}  // namespace
}  // namespace race_tests
