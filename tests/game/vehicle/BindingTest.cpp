// Binding the player's rig to a car, the player's input (setters, keys, touches, the fixed keys),
// and the scene's GameController: start positions, the spawned car, next car, time scale.
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemEvents.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/PlayerController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using game::CarControllerInput;
using game::GameController;
using game::PlayerController;

class BindingTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        engine->AddModule(std::make_unique<engine::InputSystem>());
        engine::Input::SetScreenSize(800, 600);
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        engine::SystemEvents::Dispatch(e);
    }
    static void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x, e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        engine::SystemEvents::Dispatch(e);
    }
    GameController* Controller() {
        engine::GameObject* go = engine::GameObject::Create("GameController");
        return go->AddComponent<GameController>();
    }
    // The player's rig from the settings' template, bound to `car`.
    PlayerController* Rig(game::CarController* car) {
        PlayerController* rig = PlayerController::GetOrCreatePlayerController();
        EXPECT_NE(rig, nullptr);
        EXPECT_TRUE(rig->Initialize(car));
        return rig;
    }
    static CarControllerInput* InputOf(PlayerController* rig) {
        return rig->gameObject().GetComponentInChildren<CarControllerInput>(true);
    }
};

TEST_F(BindingTest, RigBindsTheInputAsTheCarsDriver) {
    game::BikeController* bike = SpawnBike(engine::Vector3(0, 5, 0));
    PlayerController* rig = Rig(bike);
    CarControllerInput* input = InputOf(rig);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsInitialized());
    EXPECT_EQ(bike->CarControl(), input);
    EXPECT_TRUE(bike->IsPlayerVehicle());
    rig->setCanExitFromCar(true);
    rig->ExitFromCar();
    EXPECT_EQ(bike->CarControl(), nullptr);
    EXPECT_FALSE(bike->IsPlayerVehicle());
    EXPECT_FALSE(bike->EngineIsOn());  // leaving stops the engine
    EXPECT_FALSE(rig->gameObject().activeSelf());
}

TEST_F(BindingTest, BindingNothingIsAnErrorAndTheRigGoes) {
    PlayerController* rig = PlayerController::GetOrCreatePlayerController();
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->Initialize(nullptr));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Error initialize player: Car is null"));
    Frames(1);
    EXPECT_EQ(PlayerController::Instance(), nullptr);
}

TEST_F(BindingTest, TouchSteeringEasesInAndTheKeyboardTakesOverWhenTheFingerLifts) {
    game::BikeController* bike = SpawnBike(engine::Vector3(0, 5, 0));
    CarControllerInput* input = InputOf(Rig(bike));
    Finger(SDL_FINGERDOWN, 0.5f, 0.5f);  // a finger on a touch control
    Frames(1);
    input->SetSteer(1);
    input->SetAcceleration(1);
    Frames(4);
    EXPECT_NEAR(input->Horizontal(), 0.8f, 1e-4f);  // 10 per second
    Frames(1);
    EXPECT_FLOAT_EQ(input->Horizontal(), 1.0f);  // 0.1 s
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
    Finger(SDL_FINGERUP, 0.5f, 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(input->Acceleration(), 0.0f);  // the (idle) keyboard's value
}

TEST_F(BindingTest, KeyboardRidesTheBike) {
    Floor();
    game::BikeController* bike = SpawnBike();
    PlayerController* rig = Rig(bike);
    Frames(10);
    Key(SDLK_UP, true);
    Frames(100);
    EXPECT_GT(bike->CurrentSpeed() * 3.6f, 40.0f);
    EXPECT_GT(bike->transform().position().z, 10.0f);
    Key(SDLK_UP, false);
    Key(SDLK_r, true);  // reset
    Frames(1);
    Key(SDLK_r, false);
    EXPECT_LT(bike->RB()->velocity().magnitude(), 1.0f);
    (void)rig;
}

TEST_F(BindingTest, ControllerSpawnsThePlayersCarAtTheFirstStartPosition) {
    engine::GameObject* start = engine::GameObject::Create("Start");
    start->setTag("Respawn");
    start->transform().SetPositionAndRotation(engine::Vector3(5, 1, 7), engine::Quaternion::Euler(0, 90, 0));
    GameController* gc = Controller();
    Frames(1);
    ASSERT_NE(gc->PlayerCar1(), nullptr);
    EXPECT_EQ(gc->StartPositions.size(), 1u);
    EXPECT_EQ(gc->AllCars.size(), 1u);
    EXPECT_LT((gc->PlayerCar1()->transform().position() - engine::Vector3(5, 1, 7)).magnitude(), 0.5f);
    gc->UpdateSelectedCars();
    ASSERT_NE(gc->Player1(), nullptr);
    EXPECT_EQ(gc->Player1()->gameObject().name(), "PlayerController_" + gc->PlayerCar1()->gameObject().name());
}

TEST_F(BindingTest, NextCarWrapsToTheFirst) {
    game::BikeController* a = SpawnBike(engine::Vector3(0, 5, 0));
    game::BikeController* b = SpawnBike(engine::Vector3(5, 5, 0));
    game::BikeController* c = SpawnBike(engine::Vector3(10, 5, 0));
    GameController* gc = Controller();
    Frames(1);
    ASSERT_EQ(gc->AllCars.size(), 3u);
    EXPECT_EQ(gc->PlayerCar1(), a);
    gc->SetNextCar();
    EXPECT_EQ(gc->PlayerCar1(), b);
    gc->SetNextCar();
    EXPECT_EQ(gc->PlayerCar1(), c);
    gc->SetNextCar();
    EXPECT_EQ(gc->PlayerCar1(), a);
    EXPECT_TRUE(a->IsPlayerVehicle());
    EXPECT_FALSE(c->IsPlayerVehicle());
}

TEST_F(BindingTest, TimeScaleStaysWithinItsRangeAndTheLabelShowsOffOne) {
    GameController* gc = Controller();
    engine::GameObject* label = engine::GameObject::Create("TimeScaleText");
    gc->TimeScaleText = label;
    const struct { float delta, scale; bool shown; } cases[] = {
        {0.1f, 1.1f, true}, {2.0f, 2.0f, true}, {-5.0f, 0.1f, true}, {0.9f, 1.0f, false}};
    for (const auto& c : cases) {
        gc->ChangeTimeScale(c.delta);
        EXPECT_NEAR(engine::Time::timeScale(), c.scale, 1e-5f);
        EXPECT_EQ(label->activeSelf(), c.shown) << c.scale;
    }
    EXPECT_EQ(gc->TimeScaleLabel.rfind("Time scale: ", 0), 0u);
}

TEST_F(BindingTest, TimeScaleKeys) {
    game::BikeController* bike = SpawnBike(engine::Vector3(0, 5, 0));
    GameController* gc = Controller();
    Frames(1);
    gc->UpdateSelectedCars();
    (void)bike;
    Key(SDLK_EQUALS, true);
    Frames(1);
    Key(SDLK_EQUALS, false);
    EXPECT_NEAR(engine::Time::timeScale(), 1.1f, 1e-5f);
    Key(SDLK_MINUS, true);
    Frames(1);
    Key(SDLK_MINUS, false);
    Frames(1);
    Key(SDLK_MINUS, true);
    Frames(1);
    Key(SDLK_MINUS, false);
    EXPECT_NEAR(engine::Time::timeScale(), 0.9f, 1e-5f);
    engine::Time::setTimeScale(1.0f);
}

}  // namespace
}  // namespace vehicle_tests
