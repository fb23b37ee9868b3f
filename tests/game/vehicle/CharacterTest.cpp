// The character on foot: walking, running, jumping and falling, the look limits, the enter key,
// getting into the pickup within reach (the rig takes the car and the camera) and out of it on
// the driver's side.
#include <SDL.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/platform/SystemEvents.h"
#include "engine/render/Screen.h"
#include "game/camera/CameraController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/SimpleCharacterController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using game::CharacterMovementState;
using game::SimpleCharacterController;

class CharacterTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The module has to be there before a character is made, as the key tests reach it through
        // dispatched events.
        engine->AddModule(std::make_unique<engine::InputSystem>());
    }
    // Takes the point under the feet, while the object's position is the capsule's centre: a
    // capsule 2 m tall would be placed at 1.01 m. The extra centimetre keeps it from starting
    // inside the floor.
    SimpleCharacterController* Character(const Vector3& feet, float heading = 0.0f) {
        GameObject* prefab = engine::Resources::Load<GameObject>("Character");
        const float half = prefab->GetComponent<engine::CharacterController>()->height() * 0.5f;
        GameObject* copy = engine::Instantiate(prefab, feet + Vector3::up * (half + 0.01f), Quaternion::Euler(0, heading, 0));
        character = copy->GetComponent<SimpleCharacterController>();
        return character;
    }
    game::CarController* Car(const Vector3& at = Vector3(0, 0.02f, 0)) {
        GameObject* copy = engine::Instantiate(engine::Resources::Load<GameObject>("CarPickup"), at, Quaternion::identity);
        car = copy->GetComponent<game::CarController>();
        return car;
    }
    // A key stays down from its press event until the release is sent, so a press must be paired
    // with a release and needs a frame in between to be noticed.
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        engine::SystemEvents::Dispatch(e);
    }
    // Walks with `move` for `frames` frames and gives the distance covered on the ground.
    float Walk(const Vector2& move, bool run, int frames) {
        // Height is left out of the distance, so settling or falling doesn't count as walking.
        const Vector3 start = character->transform().position();
        for (int i = 0; i < frames; ++i) {
            character->Move(move, Vector2(), run, false, 0.02f);
            engine->Frame(0.02f);
        }
        const Vector3 d = character->transform().position() - start;
        return std::hypot(d.x, d.z);
    }
    Vector3 Eye() const { return character->Camera->transform().position(); }

    SimpleCharacterController* character = nullptr;
    game::CarController* car = nullptr;
};

TEST_F(CharacterTest, WalksRunsJumpsAndFalls) {
    Floor();
    Character(Vector3::zero);
    // With its input removed, nothing but the explicit Move calls drives the character, so no
    // second source adds to the distance.
    character->Input = nullptr;  // moved by the test alone
    Frames(10);
    struct Case {
        Vector2 move;
        bool run;
        CharacterMovementState state;
        float speed;  // m/s
    } cases[] = {
        {Vector2(0, 0), false, CharacterMovementState::Idle, 0.0f},
        {Vector2(0, 1), false, CharacterMovementState::Walking, 5.0f},
        {Vector2(1, 0), false, CharacterMovementState::Walking, 5.0f},
        {Vector2(0, 1), true, CharacterMovementState::Running, 9.0f},
    };
    for (const Case& c : cases) {
        // Fifty frames of 0.02 s make one second, so the distance in metres can be compared with
        // the speed directly.
        const float d = Walk(c.move, c.run, 50);  // one second
        EXPECT_EQ(character->State(), c.state);
        EXPECT_NEAR(d, c.speed, 0.15f);
    }
    // A jump leaves the ground, rises about a metre and lands.
    const float ground = character->transform().position().y;
    // The jump is asked for in this one call, and the state must change at once, before a frame
    // has run. The loop below passes false, so a second jump can't raise the peak.
    character->Move(Vector2(), Vector2(), false, true, 0.02f);
    EXPECT_EQ(character->State(), CharacterMovementState::Jumping);
    float top = ground;
    // Two seconds leave time to rise and land, while top keeps the highest point seen on the way.
    for (int i = 0; i < 100; ++i) {
        character->Move(Vector2(), Vector2(), false, false, 0.02f);
        engine->Frame(0.02f);
        top = std::max(top, character->transform().position().y);
    }
    EXPECT_NEAR(top - ground, 1.0f, 0.1f);
    EXPECT_EQ(character->State(), CharacterMovementState::Idle);
    EXPECT_NEAR(character->transform().position().y, ground, 0.05f);
    // Off the floor's edge it falls.
    character->transform().setPosition(Vector3(199.9f, ground, 0));
    // Ten frames at 5 m/s cover about 1 m, which carries it from 199.9 over the edge.
    Walk(Vector2(1, 0), false, 10);
    EXPECT_EQ(character->State(), CharacterMovementState::Falling);
}

TEST_F(CharacterTest, LookingTurnsTheBodyAndPitchesTheCameraWithinFortyFiveDegrees) {
    Floor();
    Character(Vector3::zero);
    character->Input = nullptr;
    Frames(2);
    ASSERT_TRUE(character->Camera);
    // The look value is applied as degrees and isn't scaled by the time step: 30 turns the body by
    // 30.
    character->Move(Vector2(), Vector2(30, 0), false, false, 0.02f);
    EXPECT_NEAR(character->transform().eulerAngles().y, 30.0f, 0.01f);
    struct Case {
        // The angle carries over from case to case and moves against dy: 0 + 20 = 20, then 20 + 40
        // = 60 held at 45, then 45 - 10 = 35, then 35 - 100 = -65 held at -45. The third case
        // shows that the clamped value is what is kept, since an unclamped 60 would give 50.
        float dy, angle;
    } cases[] = {{-20, 20}, {-40, 45}, {10, 35}, {100, -45}};
    for (const Case& c : cases) {
        character->Move(Vector2(), Vector2(0, c.dy), false, false, 0.02f);
        EXPECT_FLOAT_EQ(character->CameraVerticlaAngle, c.angle);
        // Euler angles may read back as 315 for -45, so the comparison goes through the signed
        // difference from zero.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, character->Camera->transform().localEulerAngles().x), c.angle, 0.01f);
    }
}

TEST_F(CharacterTest, TheEnterKeyAsksToGetIn) {
    Floor();
    Character(Vector3::zero);
    Frames(2);
    int asked = 0;
    character->Input->OnEntrerInCar.Add([&] { ++asked; });
    Key(SDLK_f, true);
    Frames(1);
    Key(SDLK_f, false);
    Frames(1);
    EXPECT_EQ(asked, 1);
    // The move axes walk it.
    const Vector3 start = character->transform().position();
    Key(SDLK_w, true);
    // One second at 5 m/s would give 5 m; the bound of 3.5 leaves slack for getting under way.
    Frames(50);
    Key(SDLK_w, false);
    EXPECT_GT(character->transform().position().z - start.z, 3.5f);
    EXPECT_FALSE(character->Input->PfrentForUI->activeSelf()) << "the on-screen controls are for phones";
}

TEST_F(CharacterTest, WithoutInputItSaysSo) {
    GameObject* prefab = engine::Resources::Load<GameObject>("Character");
    GameObject* copy = engine::Instantiate(prefab);
    // A clone of an inactive object is itself inactive, so the second copy can lose its Input
    // before any of its start-up code runs. Clearing it on an active copy would come too late.
    copy->SetActive(false);
    GameObject* loose = engine::Instantiate(copy);
    loose->GetComponent<SimpleCharacterController>()->Input = nullptr;
    loose->SetActive(true);
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Input for CharacterController is null"));
}

TEST_F(CharacterTest, GetsInOnlyWithinReachAndTheRigTakesTheCarAndTheCamera) {
    Floor();
    Car();
    // At the driver's door, 3 m out: the ray falls short; 1.5 m out: it finds the cab.
    Character(Vector3(-0.95f - 3.0f, 0, 0.5f), 90);
    Frames(5);
    // A failed attempt must leave both sides untouched: the character stays active and the car
    // stays without a control.
    character->TryEnterCar();
    EXPECT_TRUE(character->gameObject().activeSelf());
    EXPECT_EQ(car->CarControl(), nullptr);
    // Facing away at arm's length finds nothing either.
    character->transform().SetPositionAndRotation(Vector3(-0.95f - 1.5f, character->transform().position().y, 0.5f),
                                                  Quaternion::Euler(0, 270, 0));
    Frames(1);
    character->TryEnterCar();
    EXPECT_TRUE(character->gameObject().activeSelf());

    // Only the heading changes from the failed attempt before, so the success that follows is down
    // to facing the car.
    character->transform().setRotation(Quaternion::Euler(0, 90, 0));
    Frames(1);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked) << "looking round on foot";
    character->TryEnterCar();
    EXPECT_FALSE(character->gameObject().activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None) << "free in the car";
    game::PlayerController* rig = game::PlayerController::Instance();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->Vehicle(), car);
    EXPECT_TRUE(rig->CanExitFromCar());
    EXPECT_TRUE(car->IsPlayerVehicle());
    // The cast gives null for any other kind of control, so this also shows that the car is driven
    // by player input, and the next check that it belongs to the rig.
    auto* input = dynamic_cast<game::CarControllerInput*>(car->CarControl());
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->transform().IsChildOf(rig->transform()));
    // The camera rides on the rig's vehicle camera now.
    auto* view = rig->GetComponentInChildren<game::CameraController>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(character->Camera->transform().parent(), view->CameraParentTransform.get());
    EXPECT_EQ(view->MainCamera.get(), character->Camera.get());
    // The character that carried the camera is now inactive, and a camera still beneath it would
    // be inactive too. Running on for 30 frames shows that it stays in use.
    Frames(30);
    EXPECT_TRUE(character->Camera->isActiveAndEnabled());
}

TEST_F(CharacterTest, GettingOutPutsTheCharacterOnTheDriversSideClearOfTheCar) {
    for (float seat : {-0.4f, 0.4f}) {
        SCOPED_TRACE(seat);
        // The framework has already called SetUp once, so each pass first tears that world down
        // and builds a new one. The last world is left for the framework's own TearDown. Car and
        // Character then replace the pointers, which would otherwise refer to the old scene.
        TearDown();
        SetUp();
        Floor();
        Car(Vector3(10, 0.02f, 5));
        // The driver's side is taken from where the first-person camera sits, so moving it across
        // the car's centre line turns the same pickup into a right-hand drive.
        car->FirstPersonCameraPos->setLocalPosition(Vector3(seat, 1.5f, 0.3f));
        Character(Vector3(10 + (seat < 0 ? -2.4f : 2.4f), 0, 5.5f), seat < 0 ? 90 : 270);
        Frames(5);
        character->TryEnterCar();
        ASSERT_FALSE(character->gameObject().activeSelf());
        // Drive off, turning, and stop somewhere else.
        car->transform().setRotation(Quaternion::Euler(0, 35, 0));
        // The body is turned along with the transform so that physics and scene agree on the pose
        // before the frames run.
        car->RB()->setRotation(Quaternion::Euler(0, 35, 0));
        Frames(20);
        game::PlayerController::Instance()->ExitFromCar();
        EXPECT_TRUE(character->gameObject().activeSelf());
        EXPECT_EQ(car->CarControl(), nullptr);
        EXPECT_FALSE(car->EngineIsOn());

        const engine::Transform& ct = car->transform();
        // The car stands turned by 35 degrees away from the origin, so side and distance only make
        // sense in its own axes.
        const Vector3 local = ct.InverseTransformPoint(character->transform().position());
        const float radius = character->CharacterController->radius();
        // Half the car's width plus the capsule's radius puts the character right beside the
        // flank, touching but not inside it.
        EXPECT_NEAR(std::fabs(local.x), car->Bounds().extents.x + radius, 0.02f);
        EXPECT_EQ(local.x < 0, seat < 0) << "on the driver's side";
        EXPECT_NEAR(local.z, 0.0f, 0.02f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(character->transform().eulerAngles().y, ct.eulerAngles().y), 0.0f, 0.5f);
        EXPECT_EQ(character->Camera->transform().parent(), character->CameraParent.get());
        EXPECT_EQ(character->Camera->transform().localPosition(), Vector3::zero);
        // And it walks away on its own feet.
        Frames(10);
        const Vector3 before = character->transform().position();
        // One second of walking is about 5 m; a character stuck against the car would fall short
        // of the 4 m asked for.
        for (int i = 0; i < 50; ++i) {
            character->Move(Vector2(0, 1), Vector2(), false, false, 0.02f);
            engine->Frame(0.02f);
        }
        EXPECT_GT(Vector3::Distance(character->transform().position(), before), 4.0f);
    }
}

TEST_F(CharacterTest, AWallAtTheDriversDoorSendsTheCharacterOutOnTheOtherSideOrOntoTheRoof) {
    struct Case {
        bool wallLeft, wallRight;
        // Also serves as the sign of the expected x below, so -1 and 1 share one formula and only
        // the roof needs its own branch.
        int side;  // -1 left (the driver's), 1 right, 0 the roof
    } cases[] = {{false, false, -1}, {true, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        TearDown();
        SetUp();
        Floor();
        Car();
        auto wall = [](float x) {
            GameObject* w = GameObject::Create("Wall");
            w->transform().setPosition(Vector3(x, 0.6f, 0));
            w->AddComponent<engine::BoxCollider>()->setSize(Vector3(0.4f, 1.2f, 10));
        };
        // Each wall is 0.4 m thick and centred 0.2 m beyond this distance, so its inner face
        // stands exactly here, 0.25 m from the car's flank.
        const float clear = car->Bounds().extents.x + 0.25f;
        if (c.wallLeft) wall(-clear - 0.2f);
        if (c.wallRight) wall(clear + 0.2f);
        Character(Vector3(-clear + 0.1f, 0, -4), 0);
        Frames(2);
        character->transform().setRotation(Quaternion::Euler(0, 90, 0));
        // The character is set straight at the door, whatever walls there are, and keeps the
        // height it settled at.
        character->transform().setPosition(Vector3(-1.4f, character->transform().position().y, 0.5f));
        Frames(1);
        character->TryEnterCar();
        ASSERT_FALSE(character->gameObject().activeSelf());
        // No frame runs between getting out and reading the position, so this is the spot that was
        // chosen, before any movement could shift it.
        game::PlayerController::Instance()->ExitFromCar();
        const Vector3 at = character->transform().position();
        if (c.side == 0) {
            EXPECT_NEAR(at.x, 0.0f, 0.3f);
            EXPECT_GT(at.y, car->Bounds().size().y) << "standing on the roof";
        } else {
            EXPECT_NEAR(at.x, c.side * (car->Bounds().extents.x + character->CharacterController->radius()), 0.05f);
        }
    }
}

}  // namespace
}  // namespace vehicle_tests
