// The vehicle camera: preset poses by vehicle size, preset switching and the soft move, binding
// (the camera it takes, the field of view it gives back), orbit limits and hold, automatic yaw,
// the first-person look-back, rotation with the ground, obstacle pull-in, field of view by speed
// and boost, G-force lean and shake.
#include <cmath>

#include "game/common/PrefKeys.h"
#include "game/vehicle/TrailerController.h"
#include "tests/game/camera/VehicleCameraFixture.h"

namespace camera_tests {
namespace {

using engine::Mathf;
using engine::PlayerPrefs;

float Yaw(const Quaternion& q) { return Mathf::DeltaAngle(0.0f, q.eulerAngles().y); }
float Pitch(const Quaternion& q) { return Mathf::DeltaAngle(0.0f, q.eulerAngles().x); }

TEST_F(VehicleCameraTest, PresetPoseBlendsBetweenItsMarkersByVehicleSize) {
    Begin();
    CameraPreset p = ThirdPerson(Vector3(0, 2, -5), Vector3(0, 9, -40));
    CameraPreset onlyMin = ThirdPerson(Vector3(0, 3, -7));
    engine::Transform* spare = onlyMin.MaxCameraLocalPosition.get();
    onlyMin.MaxCameraLocalPosition = nullptr;
    camera->CameraPresets = {p, onlyMin, FirstPerson()};
    Finish();
    Frames(1);  // the markers are read once and gone
    EXPECT_FALSE(camera->CameraPresets[0].MinCameraLocalPosition);
    EXPECT_FALSE(camera->CameraPresets[0].MaxCameraLocalPosition);
    spare->gameObject().SetActive(false);

    struct Case {
        float size, t;
    } cases[] = {{0, 0}, {5, 0}, {22.5f, 0.5f}, {40, 1}, {100, 1}};
    const CameraPreset& third = camera->CameraPresets[0];
    for (const Case& c : cases) {
        const Vector3 want = Vector3(0, 2, -5) + (Vector3(0, 9, -40) - Vector3(0, 2, -5)) * c.t;
        EXPECT_LT(Vector3::Distance(third.GetLocalPosition(c.size), want), 1e-4f) << "size " << c.size;
        EXPECT_NEAR(Pitch(third.GetLocalRotation(c.size)), 10.0f + 10.0f * c.t, 0.05f) << "size " << c.size;
    }
    // Without a max marker both ends are the min pose; first person is the point itself.
    EXPECT_LT(Vector3::Distance(camera->CameraPresets[1].GetLocalPosition(30), Vector3(0, 3, -7)), 1e-4f);
    EXPECT_EQ(camera->CameraPresets[2].GetLocalPosition(10), Vector3::zero);
    EXPECT_EQ(camera->CameraPresets[2].GetLocalRotation(10), Quaternion::identity);
}

TEST_F(VehicleCameraTest, BindingTakesTheSceneCameraAndGivesItsFieldOfViewBack) {
    GameObject* scene = GameObject::Create("Main Camera");
    scene->setTag("MainCamera");
    auto* cam = scene->AddComponent<engine::Camera>();
    cam->setFieldOfView(47);
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    EXPECT_EQ(camera->MainCamera.get(), cam);
    EXPECT_EQ(cam->transform().parent(), camera->CameraParentTransform.get()) << "the camera rides on the rig";
    EXPECT_EQ(cam->transform().localPosition(), camera->localPositionOffset);
    // The rig starts at the car's centre, turned with it.
    EXPECT_LT(Vector3::Distance(camera->transform().position(), car->transform().TransformPoint(car->Bounds().center)), 1e-3f);
    Frames(20);
    EXPECT_GT(cam->fieldOfView(), 55.0f) << "the preset's field of view";
    // Switched off while bound (as the race's intro does), the rig gives the camera back as it
    // stands; switched on again, it carries it once more.
    const Vector3 seen = cam->transform().position();
    camera->setEnabled(false);
    EXPECT_EQ(cam->transform().parent(), nullptr);
    EXPECT_LT(Vector3::Distance(cam->transform().position(), seen), 1e-4f);
    camera->setEnabled(true);
    EXPECT_EQ(cam->transform().parent(), camera->CameraParentTransform.get());
    camera->Uninitialize();
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 47.0f);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_EQ(cam->transform().parent(), nullptr);
    EXPECT_TRUE(cam->gameObject().activeInHierarchy()) << "the scene keeps its camera";
}

TEST_F(VehicleCameraTest, WithoutACameraOneIsMadeFromTheMainCameraTemplate) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    ASSERT_TRUE(camera->MainCamera);
    EXPECT_TRUE(camera->MainCamera->CompareTag("MainCamera"));
    EXPECT_TRUE(camera->MainCamera->transform().IsChildOf(*camera->CameraParentTransform));
}

TEST_F(VehicleCameraTest, PresetsCycleAndFirstPersonIsSkippedWithoutASeat) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6)), FirstPerson(), ThirdPerson(Vector3(0, 4, -10))};
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    const std::string key = game::PrefKeys::CameraIndexKey(0);
    for (int want : {1, 2, 0, 1}) {
        camera->SetNextCamera();
        EXPECT_EQ(camera->ActivePresetIndex, want);
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), want);
    }
    // The change-view input switches too, once the camera has started.
    Frames(1);
    userInput->ChangeView();
    EXPECT_EQ(camera->ActivePresetIndex, 2);

    car->FirstPersonCameraPos = nullptr;
    camera->SetNextCamera();  // to 0
    camera->SetNextCamera();  // 1 is first person: on to 2
    EXPECT_EQ(camera->ActivePresetIndex, 2);

    // Re-enabling starts the stored preset again at the first.
    camera->setEnabled(false);
    camera->setEnabled(true);
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0);
}

TEST_F(VehicleCameraTest, OnlyFirstPersonPresetsOnACarWithoutASeatStayPut) {
    Begin();
    camera->CameraPresets = {FirstPerson(), FirstPerson()};
    Finish();
    Car()->FirstPersonCameraPos = nullptr;
    ASSERT_TRUE(Bind());
    camera->SetNextCamera();
    Frames(3);
    EXPECT_GE(camera->ActivePresetIndex, 0);
    EXPECT_LT(camera->ActivePresetIndex, 2);
}

TEST_F(VehicleCameraTest, AStoredPresetPastTheListStartsAtTheFirst) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6)), ThirdPerson(Vector3(0, 4, -10))};
    Finish();
    Car();
    PlayerPrefs::SetInt(game::PrefKeys::CameraIndexKey(0), 7);
    ASSERT_TRUE(Bind());
    EXPECT_EQ(camera->ActivePresetIndex, 0);
}

TEST_F(VehicleCameraTest, SoftMoveEasesToTheNextPoseAndEnds) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6)), ThirdPerson(Vector3(0, 4, -10))};
    camera->CameraPresets[1].CheckObstacles = false;
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    Frames(2);
    engine::Transform& parent = *camera->CameraParentTransform;
    const Vector3 start = parent.localPosition();
    const Vector3 target = camera->CameraPresets[1].GetLocalPosition(camera->Car()->Size());
    camera->SetNextCamera();
    EXPECT_TRUE(camera->SoftMoveCameraSequence);
    // Each frame closes ChangeCameraSpeed x frame time of the gap: 10 % at 5 and 0.02 s.
    EXPECT_LT(Vector3::Distance(parent.localPosition(), start + (target - start) * 0.1f), 1e-3f);
    int frames = 0;
    while (camera->SoftMoveCameraSequence && frames < 400) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(camera->SoftMoveCameraSequence) << "the move ends at the pose";
    EXPECT_GT(frames, 50);
    EXPECT_LT(Vector3::Distance(parent.localPosition(), target), 1e-3f);
    EXPECT_NEAR(camera->RayDistance, target.magnitude() + camera->DistanceToObstacle, 1e-3f);
}

TEST_F(VehicleCameraTest, HitchingATrailerReframesForBoth) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6), Vector3(0, 9, -41))};
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    GameObject* t = engine::Instantiate(engine::Resources::Load<GameObject>("CarTrailer"), Vector3(0, 0.02f, -5.2f),
                                        Quaternion::identity);
    Frames(5);
    ASSERT_EQ(car->NearestTrailer(), t->GetComponent<game::TrailerController>());
    car->TryConnectDisconnectTrailer();
    EXPECT_TRUE(camera->SoftMoveCameraSequence);
    const float both = car->Size() + t->GetComponent<game::TrailerController>()->Size();
    for (int i = 0; i < 300 && camera->SoftMoveCameraSequence; ++i) Frames(1);
    EXPECT_LT(Vector3::Distance(camera->CameraParentTransform->localPosition(),
                                camera->CameraPresets[0].GetLocalPosition(both)),
              0.05f);
}

TEST_F(VehicleCameraTest, OrbitFollowsTheDragWithinThePitchLimitsAndHoldsWhileStanding) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
    camera->CameraPresets[0].CheckObstacles = false;
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    Frames(30);  // settle on the wheels
    // Mouse X and Y read 0.1 per pixel: the first frame of a drag primes, then it orbits.
    MouseMotion(100, 0);
    Frames(1);
    MouseMotion(100, 0);
    Frames(1);
    EXPECT_TRUE(camera->ManualRotation);
    EXPECT_NEAR(camera->TargetHorizontalRotation, 10.0f, 1e-3f);
    EXPECT_NEAR(camera->TimerAfterMouseMove, camera->DellayAfterMouseMove, 1e-4f);
    // Dragging the mouse down a long way pitches to the top limit only.
    for (int i = 0; i < 5; ++i) {
        MouseMotion(0, 400);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(camera->TargetVerticalRotation, camera->CameraPresets[0].MaxVerticalAngle);
    for (int i = 0; i < 5; ++i) {
        MouseMotion(0, -900);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(camera->TargetVerticalRotation, camera->CameraPresets[0].MinVerticalAngle);
    EXPECT_TRUE(camera->СameraWasRotatedManually());

    // Let go: standing still, the orbit holds however long it waits.
    Frames(2);
    EXPECT_FALSE(camera->ManualRotation);
    Frames(400);
    EXPECT_NEAR(camera->TargetHorizontalRotation, 10.0f, 1e-3f);
    EXPECT_TRUE(camera->СameraWasRotatedManually());
    // Driving, it runs out after DellayAfterMouseMove seconds and the camera swings back behind.
    driver->controls.throttle = 1.0f;
    Frames(static_cast<int>(camera->DellayAfterMouseMove / 0.02f) + 120);
    EXPECT_FALSE(camera->СameraWasRotatedManually());
    EXPECT_LT(std::fabs(camera->TargetHorizontalRotation), 5.0f);
    EXPECT_LT(std::fabs(Yaw(camera->HorizontalRotation->localRotation())), 6.0f);
}

TEST_F(VehicleCameraTest, AutomaticYawSwingsWithTheSlideAndTurnsRoundInReverse) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
    Finish();
    Car()->Gearbox.AutomaticGearBox = false;  // the gear stays as the test sets it
    ASSERT_TRUE(Bind());
    Frames(30);
    ASSERT_TRUE(car->VehicleIsGrounded);
    const float rad = Mathf::Deg2Rad;
    // Half the slide angle up to 90 degrees, nearly all of it going backwards.
    struct Case {
        float angle, yaw;
    } cases[] = {{40, 20}, {-40, -20}, {90, 45}, {135, 101.25f}, {-179, -178}};
    for (const Case& c : cases) {
        car->setCurrentGear(1);
        // Slides relative to where the car points as it settled.
        Move(car->transform().TransformDirection(Vector3(std::sin(c.angle * rad), 0, std::cos(c.angle * rad))) * 8.0f);
        EXPECT_NEAR(car->VelocityAngle(), c.angle, 0.5f);
        EXPECT_NEAR(camera->TargetHorizontalRotation, c.yaw, 0.5f) << "slide " << c.angle;
    }
    // Rolling at walking pace (1 m/s or slower) keeps the last yaw.
    const float last = camera->TargetHorizontalRotation;
    Move(car->transform().TransformDirection(Vector3(0.5f, 0, 0.5f)));
    EXPECT_FLOAT_EQ(camera->TargetHorizontalRotation, last);
    // In reverse the camera looks back the way the car goes.
    car->setCurrentGear(-1);
    Move(car->transform().TransformDirection(Vector3(0, 0, -3)));
    EXPECT_FLOAT_EQ(camera->TargetHorizontalRotation, 180.0f);
    // Standing, it comes back behind.
    Move(Vector3::zero);
    EXPECT_FLOAT_EQ(camera->TargetHorizontalRotation, 0.0f);
}

TEST_F(VehicleCameraTest, FirstPersonLookBackStopsAtItsLimitWithTheHeadLeaningOut) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6)), FirstPerson()};
    Finish();
    Car()->Gearbox.AutomaticGearBox = false;
    ASSERT_TRUE(Bind());
    camera->SetNextCamera();
    ASSERT_TRUE(camera->ActivePreset()->IsFirstPerson);
    Frames(30);
    // The pickup's driver sits on the left: looking back over the right shoulder.
    for (float seat : {-0.4f, 0.4f}) {
        car->FirstPersonCameraPos->setLocalPosition(Vector3(seat, 1.5f, 0.3f));
        car->setCurrentGear(-1);
        for (int i = 0; i < 200; ++i) Move(Vector3(0, 0, -3));
        const float limit = camera->ActivePreset()->LookingBackLimitAngle;
        const float want = seat < 0 ? limit : -limit;
        EXPECT_NEAR(camera->LimitedHorizontalRotation, want, 0.5f) << "seat " << seat;
        EXPECT_NEAR(camera->HorizontalRotation->localPosition().x, 0.15f * want / limit, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(Yaw(camera->HorizontalRotation->localRotation()), want), 0.0f, 0.5f);
    }
}

TEST_F(VehicleCameraTest, ALongFrameSnapsEveryRotation) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    Frames(30);
    car->transform().setRotation(Quaternion::Euler(0, 70, 0));
    camera->TargetHorizontalRotation = 30.0f;
    camera->TargetVerticalRotation = 12.0f;
    camera->TimerAfterMouseMove = 3.0f;  // an orbit being held keeps its targets
    camera->MainStep(0.2f, 0.2f);
    EXPECT_NEAR(Mathf::DeltaAngle(camera->transform().eulerAngles().y, 70.0f), 0.0f, 0.05f);
    EXPECT_NEAR(Yaw(camera->HorizontalRotation->localRotation()), 30.0f, 0.05f);
    EXPECT_NEAR(Pitch(camera->VerticalRotation->localRotation()), 12.0f, 0.05f);
}

TEST_F(VehicleCameraTest, TheRigStaysLevelOnSlopesAndRollsWithWallsAndLoops) {
    struct Case {
        float bank, roll;
    } cases[] = {{20, 0}, {60, 30}, {180, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        TearDown();
        SetUp();
        engine::Physics::setGravity(Vector3::zero);
        // A floor banked about the car's forward axis, and the car standing on it.
        const Quaternion bank = Quaternion::Euler(0, 0, c.bank);
        GameObject* floor = GameObject::Create("Bank");
        floor->transform().SetPositionAndRotation(bank * Vector3(0, -0.5f, 0), bank);
        floor->AddComponent<engine::BoxCollider>()->setSize(Vector3(40, 1, 40));
        Begin();
        camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
        Finish();
        car = engine::Instantiate(engine::Resources::Load<GameObject>("CarPickup"), bank * Vector3(0, 0.01f, 0), bank)
                  ->GetComponent<game::CarController>();
        driver = car->gameObject().AddComponent<game::ScriptedCarControl>();
        car->SetCarControl(driver);
        ASSERT_TRUE(Bind());
        Frames(3);
        ASSERT_TRUE(car->VehicleIsGrounded);
        camera->MainStep(0.2f, 0.2f);
        EXPECT_NEAR(Vector3::Angle(camera->transform().up(), Vector3::up), c.roll, 1.0f);
    }
}

TEST_F(VehicleCameraTest, ObstaclesPullTheCameraInButTriggersAndBodiesDoNot) {
    Begin();
    CameraPreset p = ThirdPerson(Vector3(0, 0, -8), Vector3(0, 0, -8));
    p.CheckObstacles = true;
    p.EnableShake = false;
    camera->CameraPresets = {p};
    camera->ObstacleMask = engine::LayerMask(1u);  // the default layer
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    Frames(30);
    const Vector3 rig = camera->transform().position();
    // A wall 5 m behind the car's centre, across the line to the camera.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().setPosition(rig + Vector3(0, 0, -5.5f));
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->setSize(Vector3(6, 6, 1));
    Frames(2);
    EXPECT_NEAR(camera->CameraParentTransform->position().z, rig.z - 5.0f + camera->DistanceToObstacle, 0.02f);

    box->setIsTrigger(true);
    Frames(2);
    EXPECT_NEAR(camera->CameraParentTransform->localPosition().z, -8.0f, 1e-3f) << "a trigger never blocks";
    box->setIsTrigger(false);
    auto* body = wall->AddComponent<engine::Rigidbody>();
    body->setIsKinematic(true);
    Frames(2);
    EXPECT_NEAR(camera->CameraParentTransform->localPosition().z, -8.0f, 1e-3f) << "nor does a body";
}

TEST_F(VehicleCameraTest, FieldOfViewWidensWithSpeedAndBoost) {
    Begin();
    CameraPreset p = ThirdPerson(Vector3(0, 2, -6));
    p.EnableShake = false;
    camera->CameraPresets = {p};
    Finish();
    Car(Vector3(0, 50, 0), false);
    car->Engine.EnableBoost = true;
    car->setBoostAmount(100);
    ASSERT_TRUE(Bind());
    car->StartEngine();
    Frames(40);
    struct Case {
        float speed;
        bool boost;
        float fov;
    } cases[] = {{0, false, 60}, {50, false, 75}, {100, false, 90}, {0, true, 75}};
    for (const Case& c : cases) {
        driver->controls.throttle = c.boost ? 1.0f : 0.0f;
        driver->controls.boost = c.boost;
        Move(Vector3(0, 0, c.speed));
        ASSERT_EQ(car->InBoost(), c.boost);
        const float expected = 60.0f + (c.boost ? Mathf::Clamp01(car->CurrentAcceleration()) * 15.0f : 0.0f) +
                               Mathf::Clamp01(car->CurrentSpeed() / 100.0f) * 30.0f;
        camera->MainStep(0.2f, 0.2f);  // a field-of-view rate x frame time of 1 reaches the target
        EXPECT_NEAR(camera->MainCamera->fieldOfView(), expected, 0.05f);
        EXPECT_NEAR(expected, c.fov, 0.5f);
    }
}

TEST_F(VehicleCameraTest, GForceLeansBackWhenSpeedingUpAndForwardWhenSlowing) {
    Begin();
    CameraPreset p = ThirdPerson(Vector3(0, 2, -6));
    p.EnableGForceOffset = true;
    p.EnableShake = false;
    p.GForceLerp = 1.0f;  // no smoothing: the last step's change
    camera->CameraPresets = {p};
    Finish();
    Car(Vector3(0, 50, 0), false);
    ASSERT_TRUE(Bind());
    Frames(2);
    // Half a metre per second faster every physics step, then slower.
    for (int i = 0; i < 5; ++i) Move(Vector3(0, 0, 10.0f + 0.5f * static_cast<float>(i)));
    EXPECT_NEAR(camera->CarSpeedDelta, 0.5f, 0.01f);
    EXPECT_NEAR(camera->CameraParentTransform->localPosition().z, camera->LocalCameraPos.z - 0.5f * p.AccelerationGForceMultiplier, 0.2f);
    for (int i = 0; i < 5; ++i) Move(Vector3(0, 0, 12.0f - 0.5f * static_cast<float>(i)));
    EXPECT_NEAR(camera->CarSpeedDelta, -0.5f, 0.01f);
    EXPECT_NEAR(camera->CameraParentTransform->localPosition().z, camera->LocalCameraPos.z + 0.5f * p.BrakeGForceMultiplier, 0.2f);
}

TEST_F(VehicleCameraTest, ShakeGrowsWithSpeedWithinItsRadius) {
    Begin();
    CameraPreset p = ThirdPerson(Vector3(0, 2, -6));
    camera->CameraPresets = {p};
    Finish();
    Car(Vector3(0, 50, 0), false);
    ASSERT_TRUE(Bind());
    Frames(2);
    // Half way between 15 and 60 m/s: at most 0.04 m each way, moving at 0.5 m/s.
    Vector3 last = camera->CurrentShakeCameraPos;
    float reach = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Move(Vector3(0, 0, 37.5f));
        const Vector3 now = camera->CurrentShakeCameraPos;
        EXPECT_LE(std::fabs(now.x), 0.04f + 1e-5f);
        EXPECT_LE(std::fabs(now.y), 0.04f + 1e-5f);
        EXPECT_LE(Vector3::Distance(now, last), 0.5f * 0.02f + 1e-4f);
        reach = std::max(reach, std::max(std::fabs(now.x), std::fabs(now.y)));
        last = now;
    }
    EXPECT_GT(reach, 0.02f) << "it does shake";
    // Below the start speed it settles back to rest.
    for (int i = 0; i < 20; ++i) Move(Vector3(0, 0, 5));
    EXPECT_EQ(camera->CurrentShakeCameraPos, Vector3::zero);
}

TEST_F(VehicleCameraTest, AResetBringsTheRigToTheCarAtOnce) {
    Begin();
    camera->CameraPresets = {ThirdPerson(Vector3(0, 2, -6))};
    Finish();
    Car();
    ASSERT_TRUE(Bind());
    Frames(10);
    car->transform().setPosition(Vector3(30, 0, 30));
    car->RB()->setPosition(Vector3(30, 0, 30));
    car->ResetVehicle();
    EXPECT_LT(Vector3::Distance(camera->transform().position(), car->transform().TransformPoint(car->Bounds().center)), 0.05f);
}

}  // namespace
}  // namespace camera_tests
