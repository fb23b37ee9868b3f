// Binding the player's rig to a car, the player's input (setters, keys, touches, the fixed keys),
// and the scene's GameController: start positions, the spawned car, next car, time scale.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemEvents.h"
#include "engine/ui/Text.h"
#include "game/common/IRaceSession.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/PlayerController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using game::CarControllerInput;
using game::GameController;
using game::PlayerController;

// Sends made-up SDL key and finger events through the engine's event dispatch, runs frames, and
// checks what reaches the car by way of the player's rig or the GameController. A key or finger
// counts as down until its up event is sent, so a test must release what it presses. Components
// placed in the scene and the GameController do their binding during the first frame, which is why
// a frame is run before their state is read. Cars that a controller should pick up are spawned
// before that frame.
class BindingTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The base SetUp comes first; the engine used here belongs to the base fixture.
        engine->AddModule(std::make_unique<engine::InputSystem>());
        // SDL gives finger positions as fractions of the window, so with this size (0.5, 0.5)
        // means pixel (400, 300).
        engine::Input::SetScreenSize(800, 600);
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        // Dispatched directly instead of queued in SDL, so the event is delivered before the next
        // Frames call.
        engine::SystemEvents::Dispatch(e);
    }
    static void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        // The ids are fixed, so a later up event names the same finger as the down event. Only one
        // finger can be played this way.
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
        // EXPECT, because gtest's ASSERT macros only work in functions that return void.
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
    // The binding is held on the car's side as well: the rig's input becomes its control, and the
    // car is marked as the player's.
    EXPECT_EQ(bike->CarControl(), input);
    EXPECT_TRUE(bike->IsPlayerVehicle());
    rig->setCanExitFromCar(true);
    // Leaving undoes both sides of the binding. The rig is switched off, not destroyed, so it can
    // still be read below.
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
    // The frame gives the rig's removal time to take effect before Instance is read.
    Frames(1);
    EXPECT_EQ(PlayerController::Instance(), nullptr);
}

TEST_F(BindingTest, TouchValuesHoldWhileAFingerIsDownAndTheKeyboardTakesOverWhenItLifts) {
    game::BikeController* bike = SpawnBike(engine::Vector3(0, 5, 0));
    CarControllerInput* input = InputOf(Rig(bike));
    // Takes the value from a fresh object in place of the one the rig's template carries, so the
    // frame counts below do not depend on content.
    input->HorizontalChangeSpeed = CarControllerInput().HorizontalChangeSpeed;  // the code default
    Finger(SDL_FINGERDOWN, 0.5f, 0.5f);  // a finger on a touch control
    Frames(1);
    input->SetSteer(1);
    input->SetAcceleration(1);
    Frames(4);
    // SetSteer gives only a target, and the value moves towards it: 4 frames of 0.02 s at 10 per
    // second make 0.8, and the fifth reaches 1.
    EXPECT_NEAR(input->Horizontal(), 0.8f, 1e-4f);  // 10 per second
    Frames(1);
    EXPECT_FLOAT_EQ(input->Horizontal(), 1.0f);  // 0.1 s
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
    Finger(SDL_FINGERUP, 0.5f, 0.5f);
    Frames(2);
    // The touch throttle was never set back to 0, so without the handover at finger-up it would
    // stay at 1.
    EXPECT_FLOAT_EQ(input->Acceleration(), 0.0f);  // the (idle) keyboard's value
}

// The rig's ease on the keys: a tap reaches part of the lock, a hold the whole of it, and the
// bars come back faster than they went out; a reversal crosses the centre at the return speed.
TEST_F(BindingTest, KeyboardSteeringEasesOutAndComesBackPromptly) {
    CarControllerInput* input = InputOf(Rig(SpawnBike(engine::Vector3(0, 5, 0))));
    // Returns the largest steering seen, to either side, and leaves the key down; the caller has
    // to release it.
    auto hold = [&](SDL_Keycode key, int frames) {
        Key(key, true);
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            peak = std::max(peak, std::fabs(input->Horizontal()));
        }
        return peak;
    };
    auto framesToCentre = [&] {
        for (int i = 1; i <= 50; ++i) {
            Frames(1);
            if (input->Horizontal() == 0.0f) return i;
        }
        return -1;
    };

    const float tap = hold(SDLK_RIGHT, 8);  // 0.15 s
    Key(SDLK_RIGHT, false);
    EXPECT_GT(tap, 0.5f);
    EXPECT_LT(tap, 0.9f);
    EXPECT_LE(framesToCentre(), 5);

    EXPECT_LT(hold(SDLK_LEFT, 5), 0.6f) << "0.1 s in, still easing";
    // The key is still down from the line above, so the count goes on: 5 + 10 frames make 0.3 s.
    EXPECT_FLOAT_EQ(hold(SDLK_LEFT, 10), 1.0f) << "0.3 s in, full lock";
    Key(SDLK_LEFT, false);
    EXPECT_LE(framesToCentre(), 7);

    // 0.6 s is long enough to reach full lock, so the reversal starts from 1.
    hold(SDLK_RIGHT, 30);
    Key(SDLK_RIGHT, false);
    // No frame runs between the release and this press, so the input sees a direct reversal and
    // not a moment with no key held.
    Key(SDLK_LEFT, true);
    Frames(1);  // the key is read this frame, the ease follows from the next
    Frames(5);
    EXPECT_LT(input->Horizontal(), 0.05f) << "back at the centre in about 0.1 s";
    Frames(2);
    EXPECT_LT(input->Horizontal(), -0.05f);
    // Returning from full lock in about 5 frames is 0.2 a frame. Two frames at that speed would
    // give about -0.4, so staying above -0.3 shows that the outward ease is slower.
    EXPECT_GT(input->Horizontal(), -0.3f) << "and out the other way at the slower speed";
    Key(SDLK_LEFT, false);
}

// The same ease on the real bike, coasting at about 25 km/h: a tap nudges the heading, a hold
// turns it, and after either the handlebars are straight again within a quarter of a second.
TEST_F(BindingTest, OnTheBikeATapNudgesAHoldTurnsAndTheBarsCentre) {
    Floor();
    auto heading = [](game::BikeController* b) {
        const engine::Vector3 f = b->transform().forward();
        // Degrees away from +z, growing to the right: a forward of (1, 0, 0) gives 90.
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    };
    // Angles are in degrees. atRelease and settled count from the heading just before the key went
    // down; framesToStraightBars stays at -1 until the bars are first seen straight.
    struct Turn {
        float atRelease, settled, lastHalfSecond;
        int framesToStraightBars;
    };
    auto steer = [&](int frames) {
        // Each run gets its own bike and rig, so the long hold does not inherit speed or lean from
        // the tap.
        game::BikeController* bike = SpawnBike(engine::Vector3(0, 0.02f, 0));
        PlayerController* rig = Rig(bike);
        Frames(20);
        Key(SDLK_UP, true);
        // 25 km/h is about 6.9 m/s. The cap of 400 frames, or 8 s, ends the loop for a bike that
        // never gets there.
        for (int i = 0; i < 400 && bike->CurrentSpeed() * 3.6f < 25.0f; ++i) Frames(1);
        Key(SDLK_UP, false);
        // Lets the throttle go before the heading is taken, so the turn is measured while
        // coasting.
        Frames(5);
        const float h0 = heading(bike);
        Key(SDLK_RIGHT, true);
        Frames(frames);
        Key(SDLK_RIGHT, false);
        Turn t{heading(bike) - h0, 0, 0, -1};
        for (int i = 1; i <= 75; ++i) {
            Frames(1);
            // Under half a degree counts as straight, and only the first such frame is kept.
            if (t.framesToStraightBars < 0 && std::fabs(bike->CurrentSteerAngle) < 0.5f) t.framesToStraightBars = i;
            // Holds the heading at frame 50 for now; after the loop it becomes the change over the
            // last 25 frames, which is half a second.
            if (i == 50) t.lastHalfSecond = heading(bike);
        }
        t.settled = heading(bike) - h0;
        t.lastHalfSecond = heading(bike) - t.lastHalfSecond;
        engine::Object::Destroy(&bike->gameObject());
        // The rig goes with its bike, so that the next run binds a new one; the frame below lets
        // both removals take effect.
        engine::Object::Destroy(&rig->gameObject());
        Frames(1);
        return t;
    };
    const Turn tap = steer(8), hold = steer(30);  // 0.15 s and 0.6 s
    EXPECT_GT(tap.settled, 2.0f);
    EXPECT_LT(tap.settled, 12.0f);
    // Relative to the tap: if that settles at 4 degrees, the hold must turn the bike by more than
    // 12.
    EXPECT_GT(hold.settled, 3.0f * tap.settled);
    for (const Turn& t : {tap, hold}) {
        // Also catches the -1 left when the bars never came straight, which the upper bound alone
        // would let through.
        EXPECT_GE(t.framesToStraightBars, 1);
        EXPECT_LE(t.framesToStraightBars, 12);
        EXPECT_LT(std::fabs(t.lastHalfSecond), 1.0f) << "the heading has settled";
    }
}

// A race publishing its bike, as the race controller does.
class RaceWithBike : public game::IRaceSession {
public:
    // Published for exactly as long as the object lives; the destructor withdraws it, so no
    // session pointer outlives the test's local variable. The bike is only referred to, not owned.
    explicit RaceWithBike(engine::GameObject* bike) : bike_(bike) { Publish(this); }
    ~RaceWithBike() override { Withdraw(this); }
    engine::GameObject* CurrentBike() const override { return bike_; }
    void joystickTrue() override {}
    void joystickFalse() override {}

private:
    engine::GameObject* bike_;
};

// A component bound to the player's vehicle, placed in the scene rather than made by a rig
// (a dashboard, a camera): at first activation it binds to the race's bike, or sleeps.
TEST_F(BindingTest, APlacedComponentBindsToTheRacesBikeAtFirstActivation) {
    game::BikeController* bike = SpawnBike(engine::Vector3(0, 5, 0));
    // Created before any race is published, so its first activation finds no bike.
    auto* alone = engine::GameObject::Create("NoRace")->AddComponent<CarControllerInput>();
    Frames(1);
    EXPECT_FALSE(alone->IsInitialized());
    EXPECT_FALSE(alone->gameObject().activeSelf()) << "nothing to bind: it sleeps";

    RaceWithBike race(&bike->gameObject());
    auto* placed = engine::GameObject::Create("InRace")->AddComponent<CarControllerInput>();
    Frames(1);
    EXPECT_TRUE(placed->IsInitialized());
    EXPECT_EQ(placed->Vehicle(), bike);
    // No rig is involved here: the placed component becomes the bike's control by itself.
    EXPECT_EQ(bike->CarControl(), placed);
}

TEST_F(BindingTest, KeyboardRidesTheBike) {
    Floor();
    game::BikeController* bike = SpawnBike();
    PlayerController* rig = Rig(bike);
    Frames(10);
    Key(SDLK_UP, true);
    Frames(100);
    // 40 km/h is about 11 m/s, reached within 2 s of throttle. It also gives the reset below real
    // speed to take away.
    EXPECT_GT(bike->CurrentSpeed() * 3.6f, 40.0f);
    EXPECT_GT(bike->transform().position().z, 10.0f);
    Key(SDLK_UP, false);
    Key(SDLK_r, true);  // reset
    Frames(1);
    Key(SDLK_r, false);
    // One frame is too short for braking or drag to do this, so the reset itself must clear the
    // velocity.
    EXPECT_LT(bike->RB()->velocity().magnitude(), 1.0f);
    (void)rig;
}

TEST_F(BindingTest, ControllerSpawnsThePlayersCarAtTheFirstStartPosition) {
    engine::GameObject* start = engine::GameObject::Create("Start");
    // This tag is what the controller finds start positions by. The scene holds no car, so it has
    // to spawn one there.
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
    // The rig is named after the car it drives, so the expected text is built from the car's
    // actual name.
    EXPECT_EQ(gc->Player1()->gameObject().name(), "PlayerController_" + gc->PlayerCar1()->gameObject().name());
}

TEST_F(BindingTest, NextCarWrapsToTheFirst) {
    game::BikeController* a = SpawnBike(engine::Vector3(0, 5, 0));
    game::BikeController* b = SpawnBike(engine::Vector3(5, 5, 0));
    game::BikeController* c = SpawnBike(engine::Vector3(10, 5, 0));
    // Made after the bikes, so it takes up these three and spawns none of its own; the count of 3
    // checks that.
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
    // The player mark moves with the selection: the car just left must lose it, or two cars would
    // count as the player's.
    EXPECT_FALSE(c->IsPlayerVehicle());
}

TEST_F(BindingTest, TimeScaleStaysWithinItsRangeAndTheLabelShowsOffOne) {
    GameController* gc = Controller();
    // Assigned before the first frame, so the controller can hide the label when it starts.
    engine::GameObject* label = engine::GameObject::Create("TimeScaleText");
    gc->TimeScaleText = label->AddComponent<engine::Text>();
    Frames(1);
    EXPECT_FALSE(label->activeSelf()) << "hidden from the start";
    // The steps build on each other: 1 + 0.1 = 1.1, then 3.1 is held to 2, then -3 is held to 0.1,
    // then 0.7, and finally 1.0, where the label hides again. Changing the order changes the
    // expected values.
    const struct { float delta, scale; bool shown; const char* text; } cases[] = {
        {0.1f, 1.1f, true, "Time scale: 1.1"}, {2.0f, 2.0f, true, "Time scale: 2"},
        {-5.0f, 0.1f, true, "Time scale: 0.1"}, {0.6f, 0.7f, true, "Time scale: 0.7"}, {0.3f, 1.0f, false, nullptr}};
    for (const auto& c : cases) {
        gc->ChangeTimeScale(c.delta);
        EXPECT_NEAR(engine::Time::timeScale(), c.scale, 1e-5f);
        EXPECT_EQ(label->activeSelf(), c.shown) << c.scale;
        if (c.text) {
            EXPECT_EQ(gc->TimeScaleText->text(), c.text);
        }
    }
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
    // A frame with the key up, so that the second press counts as a new one: 1.1 goes to 1.0, then
    // to 0.9.
    Frames(1);
    Key(SDLK_MINUS, true);
    Frames(1);
    Key(SDLK_MINUS, false);
    EXPECT_NEAR(engine::Time::timeScale(), 0.9f, 1e-5f);
    // The time scale is shared by the whole engine and would otherwise stay at 0.9 after this
    // test.
    engine::Time::setTimeScale(1.0f);
}

}  // namespace
}  // namespace vehicle_tests
