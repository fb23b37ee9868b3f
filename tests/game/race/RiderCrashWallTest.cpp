// The test track's bike ridden into the crash wall through the headless runner: the rider is
// thrown into the wall as a ragdoll and lands in front of it; resetting the bike seats it again.
#include <cstdlib>

#include "app/DriveRun.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/SimpleChaseView.h"
#include "tests/game/race/RiderFixture.h"

namespace race_tests {
namespace {

using engine::Vector3;

class RiderCrashWall : public RiderTest {
protected:
    // Drives the wall script from the "Wall" spawn, calling `each` before every step.
    void RideIntoTheWall(const std::function<void(int step, int steps)>& each = {}) {
        ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
        engine::GameObject* wall = engine::GameObject::Find("CrashWall");
        ASSERT_NE(wall, nullptr);
        wallFace = wall->transform().position().z - wall->GetComponent<engine::BoxCollider>()->size().z * 0.5f;
        app::DriveScript script;
        std::string error;
        ASSERT_TRUE(app::LoadDriveScript((testing_support::TestData("damage") / "drives" / "wall.json").string(), script, error))
            << error;
        app::DriveReport report;
        ASSERT_TRUE(app::DriveOnScene(*engine, "Wall", script, report, error, [&](int step, int steps) {
            if (step == 0) Adopt(&game::GameController::Instance()->PlayerCar1()->gameObject());
            if (ragdoll && tumbleStep < 0 && !ragdoll->IsTumbling()) speedBefore = bike->CurrentSpeed();
            if (ragdoll && ragdoll->IsTumbling() && tumbledAt < 0) {
                tumbledAt = bike->transform().position().z;
                tumbleStep = step;
            }
            if (ragdoll && ragdoll->IsTumbling()) lowest = std::min(lowest, LowestPart());
            if (tumbleStep >= 0 && step == tumbleStep + 75) {
                downLater = ragdoll->IsTumbling();
                hipsLater = Bone(engine::HumanBodyBones::Hips)->position();
            }
            if (each) each(step, steps);
        })) << error;
    }

    float wallFace = 0.0f;
    float speedBefore = 0.0f, tumbledAt = -1.0f, lowest = 10.0f;
    int tumbleStep = -1;
    bool downLater = false;  // still down 1.5 s after the crash
    Vector3 hipsLater;       // where the rider's hips were then
};

TEST_F(RiderCrashWall, RidingIntoTheWallThrowsTheRiderAgainstItAndAResetSeatsItAgain) {
    RideIntoTheWall();
    ASSERT_GE(tumbleStep, 0) << "the rider was never thrown off";
    EXPECT_GT(speedBefore, 25.0f) << "hit the wall at speed (m/s)";
    EXPECT_GT(tumbledAt, wallFace - 3.0f) << "thrown at the wall";
    EXPECT_TRUE(downLater) << "still down 1.5 s on";
    EXPECT_LT(hipsLater.z, wallFace) << "on the near side of the wall";
    EXPECT_GT(hipsLater.z, wallFace - 4.0f) << "down at the foot of the wall";
    EXPECT_LT(hipsLater.y, 0.5f) << "lying on the asphalt";
    EXPECT_GT(lowest, -0.1f) << "no part into the asphalt beyond contact give";

    bike->ResetVehicle();
    Frames(2);
    EXPECT_FALSE(ragdoll->IsTumbling());
    EXPECT_TRUE(RagdollOff());
    EXPECT_LT(LimbError(), 0.003f) << "back on the bike";
}

// Not a check: pictures of the rider's crash for a person to look at, drawn offscreen. Run it with
//   SKYRAMP_PHOTOS=<folder> test_game_race --gtest_also_run_disabled_tests --gtest_filter=*RiderCrashWall*Photos*
// It writes rider-crash-<step>.png from beside the wall and rider-crash-reset.png.
TEST_F(RiderCrashWall, DISABLED_Photos) {
    const char* folder = std::getenv("SKYRAMP_PHOTOS");
    const std::filesystem::path out = folder ? folder : ".";
    std::string error;
    auto display = engine::Display::Open({engine::DisplayMode::Offscreen, 1280, 720, "photos"}, error);
    ASSERT_TRUE(display) << error;
    engine::GameObject* camera = nullptr;
    int firstDown = -1;
    RideIntoTheWall([&](int step, int steps) {
        if (step == 0) {
            camera = engine::GameObject::Find("Main Camera");
            camera->GetComponent<game::SimpleChaseView>()->setEnabled(false);
        }
        if (firstDown < 0 && ragdoll->IsTumbling()) firstDown = step;
        const int since = firstDown < 0 ? -1 : step - firstDown;
        if (since == 0 || since == 6 || since == 15 || since == 40 || step == steps - 1) {
            const Vector3 hips = Bone(engine::HumanBodyBones::Hips)->position();
            camera->transform().setPosition(Vector3(hips.x + 5.5f, 1.6f, wallFace - 4.0f));
            camera->transform().LookAt(Vector3(hips.x, 0.6f, wallFace - 1.0f));
            engine::RenderSystem::Get().RequestScreenshot((out / ("rider-crash-" + std::to_string(step) + ".png")).string());
        }
    });
    bike->ResetVehicle();
    Frames(3);
    camera->transform().setPosition(bike->transform().TransformPoint(Vector3(2.6f, 1.4f, 1.5f)));
    camera->transform().LookAt(bike->transform().TransformPoint(Vector3(0, 1.0f, 0)));
    engine::RenderSystem::Get().RequestScreenshot((out / "rider-crash-reset.png").string());
    Frames(1);
    EXPECT_TRUE(engine::RenderSystem::Get().lastScreenshotOk());
}

}  // namespace
}  // namespace race_tests
