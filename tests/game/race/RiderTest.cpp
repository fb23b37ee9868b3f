// The rider on a race bike: dressed by the selected rider index (body and helmet), seated with its
// hands and feet on the bike, and free to strike its finish pose once let go.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "game/common/PrefKeys.h"
#include "game/race/Rider.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {
namespace {

using engine::GameObject;

TEST(RiderLooks, HelmetIndexByRider) {
    const int helmets[] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 0};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(game::PlayerMeterialHAndler::HelmetIndex(c), helmets[c]) << c;
}

TEST_F(RaceTest, EachRiderWearsItsSuitAndHelmet) {
    std::ifstream in(GameContent() / "race" / "RiderList.json");
    const auto riders = nlohmann::json::parse(in)["riders"];
    ASSERT_EQ(riders.size(), 10u);
    for (int c : {0, 3, 5, 7, 9}) {
        SCOPED_TRACE(c);
        engine::PlayerPrefs::SetInt(game::PrefKeys::UnlockedCharacter, c);
        GameObject* bike = engine::Instantiate(engine::Resources::Load<GameObject>("RaceBike0"));
        GameObject* rider = &bike->transform().GetChild(c > 4 ? 2 : 1)->gameObject();
        auto* dress = rider->GetComponent<game::PlayerMeterialHAndler>();
        ASSERT_NE(dress, nullptr);
        engine::Color suit, helmet;
        ASSERT_TRUE(engine::Color::FromHex(riders[c]["suit_color"].get<std::string>(), suit));
        ASSERT_TRUE(engine::Color::FromHex(riders[c]["helmet_color"].get<std::string>(), helmet));
        EXPECT_EQ(dress->playerskin->sharedMaterial()->color(), suit);
        EXPECT_EQ(dress->helmet->sharedMaterial()->color(), helmet);
        Frames(1);  // the body's other parts and the chin guard follow their leads
        auto* arm = rider->transform().Find("Hips/Spine/Chest/LeftUpperArm/UpperArmMesh");
        EXPECT_EQ(arm->gameObject().GetComponent<engine::Renderer>()->sharedMaterial()->color(), suit);
        auto* chin = rider->transform().Find("Hips/Spine/Chest/Neck/Head/ChinGuard");
        EXPECT_EQ(chin->gameObject().GetComponent<engine::Renderer>()->sharedMaterial()->color(), helmet);
        engine::Object::Destroy(bike);
        Frames(1);
    }
}

TEST_F(RaceTest, SeatedRiderHoldsTheGripsUntilLetGo) {
    GameObject* bike = engine::Instantiate(engine::Resources::Load<GameObject>("RaceBike0"), engine::Vector3(0, 50, 0),
                                           engine::Quaternion::identity);
    bike->GetComponent<engine::Rigidbody>()->setIsKinematic(true);
    GameObject* rider = &bike->transform().GetChild(1)->gameObject();
    auto* seat = rider->GetComponent<game::BikeAnimation>();
    Frames(3);
    auto* hand = rider->transform().Find("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand");
    auto* foot = rider->transform().Find("Hips/RightUpperLeg/RightLowerLeg/RightFoot");
    EXPECT_LT(engine::Vector3::Distance(hand->position(), seat->IKPoints.leftHand->position()), 0.05f);
    EXPECT_LT(engine::Vector3::Distance(foot->position(), seat->IKPoints.rightFoot->position()), 0.05f);
    // Moved off its seat, it is put back the next frame.
    const engine::Vector3 seatPose = rider->transform().localPosition();
    rider->transform().setLocalPosition(seatPose + engine::Vector3(0, 0.5f, 0));
    Frames(1);
    EXPECT_LT(engine::Vector3::Distance(rider->transform().localPosition(), seatPose), 1e-4f);
    // Let go (the finish disables it): the rider stays where its animation puts it.
    seat->setEnabled(false);
    rider->transform().setLocalPosition(seatPose + engine::Vector3(0, 0.5f, 0));
    rider->GetComponent<engine::Animator>()->Play("victory 1");
    Frames(10);
    EXPECT_GT(rider->transform().localPosition().y, seatPose.y + 0.4f);
    EXPECT_TRUE(rider->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("victory 1"));
}

}  // namespace
}  // namespace race_tests
