// The player's bike ridden with a game controller: a virtual pad's right trigger accelerates and
// its left stick steers and leans the rider, through the rig's input-manager bindings.
#include <SDL.h>

#include "engine/input/InputSystem.h"
#include "game/vehicle/PlayerController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

class GamepadRide : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        engine::InputSystem::Options o;
        o.devices = true;
        engine->AddModule(std::make_unique<engine::InputSystem>(o));
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        VehicleTest::TearDown();
    }
    int device = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(GamepadRide, TriggerAndStickRideTheBike) {
    Floor();
    game::BikeController* bike = SpawnBike();
    game::PlayerController* rig = game::PlayerController::GetOrCreatePlayerController();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->Initialize(bike));
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    Frames(5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frames(100);
    EXPECT_GT(bike->CurrentSpeed() * 3.6f, 40.0f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 20000);
    Frames(50);
    EXPECT_GT(bike->transform().eulerAngles().y, 5.0f);  // turned right
    EXPECT_LT(bike->Lean(), -5.0f);                      // leaning into it
}

}  // namespace
}  // namespace vehicle_tests
