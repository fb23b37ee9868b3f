// Touch riding as a player does it: on the test track in touch mode the mobile rig binds and each
// scheme drives the bike; on-screen controls written in scene data drive it through the input's
// bound setters.
#include "engine/physics/Rigidbody.h"
#include "game/common/B.h"
#include "game/common/PrefKeys.h"
#include "game/vehicle/GameController.h"
#include "tests/game/hud/HudFixture.h"

namespace hud_tests {
namespace {

using engine::Vector2;

float Heading(const game::VehicleController* v) {
    const engine::Vector3 f = v->transform().forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    engine::SystemEvents::Dispatch(e);
}

class TouchRide : public HudTest {
protected:
    // The test track, as `--touch --scene TestTrack` opens it, with the stored scheme.
    void OpenTestTrack(int scheme) {
        engine::PlayerPrefs::SetInt(game::PrefKeys::MobileControlsIndex, scheme);
        ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
        Frames(2);
        game::GameController* gc = game::GameController::Instance();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(gc->Player1(), nullptr) << log->Dump();
        rig = dynamic_cast<game::PlayerController*>(gc->Player1());
        ASSERT_NE(rig, nullptr);
        bike = dynamic_cast<game::BikeController*>(gc->PlayerCar1());
        input = rig->gameObject().GetComponentInChildren<game::CarControllerInput>(true);
        hud = rig->gameObject().GetComponentInChildren<game::MobileUI>(true);
        ASSERT_NE(hud, nullptr);
    }
};

// Gas held for 2 s, then 1.2 s of right steering with the scheme's own control.
TEST_F(TouchRide, EachSchemeBindsOnTheTestTrackAndDrivesTheBike) {
    enum Steer { Button, Tilt, Wheel, Stick };
    const struct { int scheme; Steer steer; const char* name; } cases[] = {
        {0, Button, "Buttons"}, {1, Tilt, "Tilt"}, {2, Wheel, "Wheel"}, {3, Stick, "Joystick"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTestTrack(c.scheme);
        EXPECT_EQ(rig->gameObject().name(), "PlayerController_" + bike->gameObject().name());
        EXPECT_EQ(bike->CarControl(), input);
        EXPECT_EQ(hud->CurrentControlText->text(), c.name);

        const std::string scheme = c.scheme == 3 ? "Buttons" : c.name;
        const Vector2 gas = At(scheme + "/Accelerate");
        FingerDown(1, gas);
        Frames(100);
        EXPECT_GT(bike->CurrentSpeed() * 3.6f, 25.0f);
        const float before = Heading(bike);
        bool cameraTurned = input->ManualCameraRotation();

        Vector2 control;
        switch (c.steer) {
        case Button:
            FingerDown(2, At("Buttons/SteerRight"));
            break;
        case Tilt:
            Key(SDLK_KP_6, true);
            break;
        case Wheel:  // from the top of the wheel a sixth of a turn clockwise
            control = At("Wheel/Wheel");
            FingerDown(2, control + Vector2(0, 150));
            Frames(1);
            FingerMove(2, control + Vector2(130, 75));
            break;
        case Stick:
            control = At("Joystick/Stick");
            FingerDown(2, control);
            Frames(1);
            FingerMove(2, control + Vector2(90, 0));
            break;
        }
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            cameraTurned = cameraTurned || input->ManualCameraRotation();
        }
        EXPECT_GT(input->Horizontal(), 0.15f);
        EXPECT_GT(Heading(bike) - before, 10.0f) << "turned right";
        EXPECT_FALSE(cameraTurned) << "every finger was on the HUD";
        if (c.steer == Tilt) Key(SDLK_KP_6, false);
        FingerUp(2, control);
        FingerUp(1, gas);
        Frames(2);
    }
}

TEST_F(TouchRide, WithoutAMobileRigTheBindingSaysSoAndNothingDrives) {
    auto& settings = game::B::ResourcesSettings();
    settings.PlayerControllerTemplate_ForMobile = nullptr;
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    Frames(2);
    game::GameController* gc = game::GameController::Instance();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->Player1(), nullptr);
    EXPECT_EQ(gc->PlayerCar1()->CarControl(), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "PlayerControllerTemplate_ForMobile")) << log->Dump();
}

class BoundControls : public HudTest {
protected:
    // The game's content plus a rig whose on-screen controls are wired in scene data alone.
    std::filesystem::path ContentDir() const override { return scratch->path(); }
    void SetUp() override {
        scratch = std::make_unique<testing_support::ScratchDir>("hud-bound");
        std::filesystem::copy(GameContent(), scratch->path(), std::filesystem::copy_options::recursive);
        std::filesystem::copy(testing_support::TestData("hud") / "templates", scratch->path() / "templates",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        HudTest::SetUp();
    }
    std::unique_ptr<testing_support::ScratchDir> scratch;
};

TEST_F(BoundControls, OnScreenControlsInSceneDataDriveTheBike) {
    Ride();  // the game's own rig; the bound one takes the bike over below
    engine::Object::Destroy(&rig->gameObject());
    Frames(1);
    engine::GameObject* bound = engine::Instantiate(engine::Resources::Load<engine::GameObject>("BoundPedalsRig"));
    ASSERT_NE(bound, nullptr) << log->Dump();
    auto* boundRig = bound->GetComponent<game::PlayerController>();
    ASSERT_TRUE(boundRig->Initialize(bike));
    auto* in = bound->GetComponentInChildren<game::CarControllerInput>(true);
    Frames(1);
    auto at = [&](const char* name) {
        engine::Canvas::ForceUpdateCanvases();
        return engine::RectTransform::Of(bound->transform().Find(std::string("Canvas/") + name)->gameObject()).ScreenRect().center();
    };

    const float z0 = bike->transform().position().z;
    FingerDown(1, at("Gas"));
    FingerDown(2, at("Boost"));
    Frames(1);
    EXPECT_FLOAT_EQ(in->Acceleration(), 1.0f);
    EXPECT_TRUE(in->Boost());
    FingerDown(3, at("Right"));
    Frames(1);
    EXPECT_FLOAT_EQ(in->TargetHorizontal, 1.0f);
    FingerUp(3, at("Right"));
    FingerUp(2, at("Boost"));
    Frames(100);
    EXPECT_FALSE(in->Boost());
    EXPECT_FLOAT_EQ(in->TargetHorizontal, 0.0f);
    EXPECT_GT(bike->transform().position().z - z0, 15.0f);
    EXPECT_GT(bike->CurrentSpeed() * 3.6f, 30.0f);

    FingerUp(1, at("Gas"));
    Frames(1);
    EXPECT_FLOAT_EQ(in->Acceleration(), 0.0f);
    FingerDown(1, at("Reset"));
    Frames(1);
    FingerUp(1, at("Reset"));
    Frames(1);
    EXPECT_LT(bike->RB()->velocity().magnitude(), 1.0f) << "the bound reset ran";
}

}  // namespace
}  // namespace hud_tests
