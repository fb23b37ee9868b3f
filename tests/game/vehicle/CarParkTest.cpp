// The CarPark scene played with the keyboard, headless: walk to the pickup, get in, switch the
// camera, work the lamps, back up to the trailer and hitch it, tow it, unhitch, get out and walk away.
#include <SDL.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemEvents.h"
#include "game/camera/CameraController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarLighting.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/SimpleCharacterController.h"
#include "game/vehicle/TrailerController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using engine::GameObject;
using engine::Vector3;

class CarParkTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        engine->AddModule(std::make_unique<engine::InputSystem>());
        engine::PlayerPrefs::ResetInMemory();
    }
    void TearDown() override {
        VehicleTest::TearDown();
        engine::PlayerPrefs::ResetInMemory();
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        engine::SystemEvents::Dispatch(e);
    }
    void Hold(SDL_Keycode key, int frames) {
        Key(key, true);
        Frames(frames);
        Key(key, false);
        Frames(1);
    }
    void Tap(SDL_Keycode key) { Hold(key, 1); }
};

TEST_F(CarParkTest, WalkGetInHitchTowUnhitchAndGetOut) {
    ASSERT_TRUE(engine->LoadSceneNow("CarPark"));
    Frames(5);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
    auto* character = GameObject::Find("Character")->GetComponent<game::SimpleCharacterController>();
    auto* car = GameObject::Find("Pickup")->GetComponent<game::CarController>();
    auto* trailer = GameObject::Find("Trailer")->GetComponent<game::TrailerController>();
    ASSERT_TRUE(character && car && trailer);

    // Walk up to the driver's door, then F.
    Key(SDLK_w, true);
    for (int i = 0; i < 300 && character->transform().position().x < 3.3f; ++i) Frames(1);
    Key(SDLK_w, false);
    Frames(20);
    Tap(SDLK_f);
    ASSERT_FALSE(character->gameObject().activeSelf()) << "in the pickup";
    game::PlayerController* rig = game::PlayerController::Instance();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->Vehicle(), car);
    auto* view = rig->GetComponentInChildren<game::CameraController>(true);
    ASSERT_NE(view, nullptr);

    // C cycles the camera's presets.
    const int preset = view->ActivePresetIndex;
    Tap(SDLK_c);
    EXPECT_EQ(view->ActivePresetIndex, (preset + 1) % static_cast<int>(view->CameraPresets.size()));

    // L, Q, E and X work the lamps.
    auto* lamps = car->GetComponent<game::CarLighting>();
    ASSERT_NE(lamps, nullptr);
    Tap(SDLK_l);
    EXPECT_TRUE(lamps->MainLightsIsOn);
    struct Press {
        SDL_Keycode key;
        game::TurnsStates state;
    } presses[] = {{SDLK_q, game::TurnsStates::Left},   {SDLK_e, game::TurnsStates::Right},
                   {SDLK_e, game::TurnsStates::Off},    {SDLK_x, game::TurnsStates::Alarm},
                   {SDLK_x, game::TurnsStates::Off},    {SDLK_x, game::TurnsStates::Alarm}};
    for (const Press& p : presses) {
        Tap(p.key);
        EXPECT_EQ(lamps->CurrentTurnsState, p.state);
    }

    // Back slowly straight up to the trailer: the engine starts on the throttle, then reverse,
    // feathering the pedal at walking pace.
    Hold(SDLK_w, 40);
    Hold(SDLK_SPACE, 60);
    for (int i = 0; i < 1200 && !car->NearestTrailer(); ++i) {
        Key(SDLK_s, car->CurrentSpeed() < 1.2f);
        Frames(1);
    }
    Key(SDLK_s, false);
    ASSERT_EQ(car->NearestTrailer(), trailer) << "reversed within reach of the coupling";
    Hold(SDLK_SPACE, 40);
    Tap(SDLK_t);
    ASSERT_EQ(car->ConnectedTrailer(), trailer);
    Frames(100);
    EXPECT_LT(Vector3::Distance(car->TrailerConnectorPosition->position(), trailer->TrailerConnectorPosition->position()),
              0.05f);

    // The trailer blinks with the car's hazards.
    auto* towed = trailer->GetComponent<game::CarLighting>();
    EXPECT_EQ(towed->CurrentTurnsState, game::TurnsStates::Alarm);

    // Tow it forward and round to the right.
    const Vector3 from = trailer->transform().position();
    Key(SDLK_w, true);
    Frames(100);
    Key(SDLK_d, true);
    Frames(100);
    Key(SDLK_d, false);
    Key(SDLK_w, false);
    Hold(SDLK_SPACE, 120);
    EXPECT_GT(Vector3::Distance(trailer->transform().position(), from), 10.0f);
    EXPECT_EQ(car->ConnectedTrailer(), trailer);

    // Unhitch, drive off, get out.
    Tap(SDLK_t);
    EXPECT_EQ(car->ConnectedTrailer(), nullptr);
    const Vector3 parked = trailer->transform().position();
    Hold(SDLK_w, 60);
    Hold(SDLK_SPACE, 120);
    EXPECT_LT(Vector3::Distance(trailer->transform().position(), parked), 0.2f);
    Tap(SDLK_f);
    EXPECT_TRUE(character->gameObject().activeSelf()) << "out of the pickup";
    EXPECT_EQ(car->CarControl(), nullptr);
    EXPECT_LT(Vector3::Distance(character->transform().position(), car->transform().position()), 2.5f);
    const Vector3 out = character->transform().position();
    Hold(SDLK_a, 50);
    EXPECT_GT(Vector3::Distance(character->transform().position(), out), 3.0f);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
}

}  // namespace
}  // namespace vehicle_tests
