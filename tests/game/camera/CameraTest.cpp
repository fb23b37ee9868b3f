// The race's chase camera, the start-of-race intro and the finger-orbit view.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/CameraTargetOrientationScript.h"
#include "game/common/IRaceSession.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"
#include "tests/support/EngineFixture.h"

namespace camera_tests {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The path climbs out of the test data folder to the shared content folder, so the intro test can
// load the BikeSport prefab from it.
std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

class CameraTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }
    // Pass active = false when components need their fields wired first: they wake at the later
    // SetActive(true), not when they are added.
    static GameObject* Object(const std::string& name, bool active = true) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(active);
        return go;
    }
    static float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }
};

// The step is signed and wraps at 360: from 270 to 45 the plain difference is -225, and adding 360
// gives 135. The exact half turn, 0 to 180, is expected as +180.
TEST(ChaseYaw, ShortestWayRound) {
    struct Case {
        float current, wanted, step;
    } cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {90, 80, -10}, {0, 0, 0}, {270, 45, 135}};
    for (const Case& c : cases) EXPECT_NEAR(game::CameraFollow::ShortestYaw(c.current, c.wanted), c.step, 1e-3f);
}

TEST_F(CameraTest, ChaseCameraDampsYawAndHeightButKeepsItsDistance) {
    GameObject* target = Object("Bike");
    // Headings 350 and 10 lie either side of north. Damping the plain difference of 340 would turn
    // the camera to 30.4 degrees instead of 8.8.
    target->transform().SetPositionAndRotation(Vector3(0, 150, 0), Quaternion::Euler(0, 350, 0));
    GameObject* cam = Object("Camera");
    cam->transform().SetPositionAndRotation(Vector3(0, 140, -10), Quaternion::Euler(0, 10, 0));
    auto* follow = cam->AddComponent<game::CameraFollow>();
    follow->target = &target->transform();
    Frames(1);
    // Through north the short way: 10 - 20 x (3 x 0.02).
    const float yaw = 10.0f - 20.0f * 0.06f;
    // The wanted height is 5 m above the target's 150. One 0.02 s frame closes 0.04 of the 15 m
    // gap, which gives 140.6.
    const float height = 140.0f + (155.0f - 140.0f) * 0.04f;
    const float rad = yaw * engine::Mathf::Deg2Rad;
    // The camera stands 10 m behind the target along the damped yaw, not the target's own: at 8.8
    // degrees that is about x -1.53, z -9.88.
    const Vector3 want = Vector3(0, 150, 0) - Vector3(std::sin(rad), 0, std::cos(rad)) * 10.0f;
    const Vector3 p = cam->transform().position();
    EXPECT_NEAR(p.x, want.x, 1e-3f);
    EXPECT_NEAR(p.z, want.z, 1e-3f);
    EXPECT_NEAR(p.y, height, 1e-3f) << "the height lags";
    EXPECT_NEAR(Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(0, 0, 0)), 10.0f, 1e-3f) << "the distance does not";
    // The aim is exact from the lagging position; the damping delays where the camera stands, not
    // what it looks at.
    EXPECT_LT(Vector3::Angle(cam->transform().forward(), (target->transform().position() - p).normalized()), 0.1f);

    // A damping that covers the whole gap in one frame snaps.
    follow->rotationDamping = 100;
    // 100 x 0.02 s is twice the gap, so the fraction has to stop at 1. Unclamped, the height would
    // go from 140.6 to 169.4 instead of 155.
    follow->heightDamping = 100;
    Frames(1);
    // Compared as an angle difference, since 350 and -10 are the same heading.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(Yaw(cam->transform()), 350.0f), 0.0f, 0.05f);
    EXPECT_NEAR(cam->transform().position().y, 155.0f, 1e-3f);

    // Without a target the camera stays where it is.
    follow->target = nullptr;
    const Vector3 before = cam->transform().position();
    target->transform().setPosition(Vector3(50, 150, 50));
    Frames(3);
    EXPECT_EQ(cam->transform().position(), before);
}

// A race with one bike: the session the intro reaches the bike through.
class FakeRace : public engine::Component, public game::IRaceSession {
public:
    engine::Ref<GameObject> bike;
    bool WantsUpdates() const override { return false; }
    // Publishing happens on waking, so the bike is set while the object is still inactive.
    void Awake() override { Publish(this); }
    // Withdrawing keeps a destroyed session from staying published for later tests.
    void OnDestroy() override { Withdraw(this); }
    GameObject* CurrentBike() const override { return bike.get(); }
    void joystickTrue() override {}
    void joystickFalse() override {}
};

// At 0.02 s a frame the four seconds are 200 frames, with a change every 50. The steps look a
// frame before and a frame after a change, so an early or late one shows up.
TEST_F(CameraTest, IntroCountsDownFourSecondsThenHandsOverTheBike) {
    GameObject* floor = Object("Deck");
    // The box is 1 m thick, so its top lies at y = 0, just under the bike's start at 0.05.
    floor->transform().setPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<engine::BoxCollider>()->setSize(Vector3(100, 1, 100));
    auto* controller = Object("GameController")->AddComponent<game::GameController>();
    GameObject* bike = engine::Instantiate(engine::Resources::Load<GameObject>("BikeSport"), Vector3(0, 0.05f, 0),
                                           Quaternion::identity);
    controller->AllCars.emplace_back(bike->GetComponent<game::CarController>());
    GameObject* race = Object("Race", false);
    race->AddComponent<FakeRace>()->bike = bike;
    race->SetActive(true);

    GameObject* cam = Object("RaceCamera", false);
    auto* follow = cam->AddComponent<game::CameraFollow>();
    follow->setEnabled(false);
    // The race's chase view takes over from the rig's own vehicle camera.
    auto* rigCamera = Object("RigCamera")->AddComponent<game::CameraController>();
    // Kept inactive until the images, camera and views are set, so the intro does not wake half
    // wired.
    GameObject* intro = Object("Intro", false);
    auto* movement = intro->AddComponent<game::CameraMovement>();
    GameObject* img[4] = {Object("3", false), Object("2", false), Object("1", false), Object("Go", false)};
    movement->img1 = img[0];
    movement->img2 = img[1];
    movement->img3 = img[2];
    movement->imgGo = img[3];
    movement->_cam = &cam->transform();
    movement->_pos1 = &Object("View1")->transform();
    movement->_pos2 = &Object("View2")->transform();
    movement->_pos1->SetPositionAndRotation(Vector3(8, 2, 8), Quaternion::Euler(0, 225, 0));
    movement->_pos2->SetPositionAndRotation(Vector3(-6, 3, -6), Quaternion::Euler(10, 45, 0));
    intro->SetActive(true);

    // One digit per image in the order 3, 2, 1, Go; "1100" means 3 and 2 are showing. Images add
    // up during the countdown and go out together at its end.
    auto shown = [&] {
        std::string s;
        for (GameObject* g : img) s += g->activeSelf() ? '1' : '0';
        return s;
    };
    auto* rb = bike->GetComponent<engine::Rigidbody>();
    Frames(1);
    EXPECT_EQ(game::CameraMovement::Instance(), movement);
    EXPECT_EQ(shown(), "1000");
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(cam->transform().position(), Vector3(8, 2, 8));
    struct Step {
        int frames;  // from the start
        const char* images;
        Vector3 camera;
    } steps[] = {{49, "1000", {8, 2, 8}}, {51, "1100", {8, 2, 8}}, {99, "1100", {8, 2, 8}}, {101, "1110", {-6, 3, -6}},
                 {151, "1111", {-6, 3, -6}}, {199, "1111", {-6, 3, -6}}};
    int ran = 1;
    for (const Step& s : steps) {
        // Step frames count from the start, so this runs the difference: 48 frames to reach 49,
        // then 2 to reach 51.
        Frames(s.frames - ran);
        ran = s.frames;
        SCOPED_TRACE(s.frames);
        EXPECT_EQ(shown(), s.images);
        EXPECT_EQ(cam->transform().position(), s.camera);
        EXPECT_TRUE(rb->isKinematic()) << "held for the whole intro";
        EXPECT_FALSE(follow->enabled());
    }
    Frames(202 - ran);
    EXPECT_EQ(shown(), "0000");
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(rigCamera->enabled());
    // The chase target is the bike's third child, so this depends on the order of children in the
    // prefab.
    EXPECT_EQ(follow->target.get(), bike->transform().GetChild(2));
    EXPECT_EQ(movement->_target.get(), bike->transform().GetChild(2));
    EXPECT_FALSE(intro->activeSelf());
    // The player's rig now drives the bike.
    ASSERT_NE(controller->Player1(), nullptr);
    EXPECT_EQ(controller->Player1()->Car(), bike->GetComponent<game::CarController>());
    EXPECT_NE(bike->GetComponent<game::CarController>()->CarControl(), nullptr);
}

TEST_F(CameraTest, OrbitTurnsByTheFullStepForAnyDrag) {
    GameObject* pivot = Object("Pivot");
    pivot->transform().setPosition(Vector3(0, 1, 0));
    GameObject* stand = Object("Stand");
    // Level with the pivot and 4 m behind it, so the starting offset is purely horizontal and its
    // angle about the up axis is easy to measure.
    stand->transform().setPosition(Vector3(0, 1, -4));
    GameObject* cam = Object("Camera", false);
    auto* orbit = cam->AddComponent<game::CameraTargetOrientationScript>();
    orbit->_bikeposition = &stand->transform();
    orbit->_bikepivottransform = &pivot->transform();
    // At 1 the camera covers the whole way to its offset in one call, so the angles below come out
    // exact.
    orbit->_smoothness = 1.0f;
    cam->SetActive(true);
    Frames(1);
    EXPECT_EQ(cam->transform().position(), Vector3(0, 1, -4));
    EXPECT_EQ(orbit->_cameraOffset, Vector3(0, 0, -4));
    for (float drag : {1.0f, 40.0f}) {
        SCOPED_TRACE(drag);
        // Goes back to the stand before each drag; otherwise the second pass would start from the
        // first one's 10 degrees.
        orbit->_bikeCamPos();
        // Each call moves the camera to the current offset, then turns the offset by 5 degrees.
        // After the first the camera is at 0 and the offset at 5; after the second they are at 5
        // and 10, for a drag of 1 or 40 alike.
        orbit->Orbit(drag);
        orbit->Orbit(drag);
        // The camera reaches the offset as it stood before the second turn: one step of 5 degrees.
        const Vector3 offset = cam->transform().position() - pivot->transform().position();
        EXPECT_NEAR(Vector3::SignedAngle(Vector3(0, 0, -4), offset, Vector3::up), 5.0f, 1e-2f);
        EXPECT_NEAR(Vector3::SignedAngle(Vector3(0, 0, -4), orbit->_cameraOffset, Vector3::up), 10.0f, 1e-2f);
    }
}

}  // namespace
}  // namespace camera_tests
