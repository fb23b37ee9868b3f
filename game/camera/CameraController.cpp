/*
 * Binds a vehicle camera rig to a car, owns the list of camera presets and moves the camera pose
 * between them. Initialize subscribes to the car's events, snaps the rig onto it and acquires a
 * camera. After that the engine callbacks drive it: FixedUpdate smooths the speed change, and
 * LateUpdate runs MainStep. Preset changes go through SetNextCamera and SoftMoveCamera, which
 * start a coroutine. While that coroutine's handle is set, MainStep leaves the camera pose to it.
 * LocalCameraPos and RayDistance carry the current preset's pose to the obstacle check, so code
 * that changes the pose must keep them in step.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/B.h"
#include "game/common/PrefKeys.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TrailerController.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void CameraController::Awake() {
    instance_ = this;
    for (CameraPreset& preset : CameraPresets) preset.Init();
    ActivePresetIndex = 0;
    // No car is needed here: FramedSize gives 0 without one, so the rig gets a valid pose before
    // any binding.
    UpdateActiveCamera(true);
}

// The preset always restarts at the first one on the next binding. A camera the rig took is
// carried only while the rig runs: switched off (the race's intro hands over to its own chase
// camera), the rig gives it back where it came from, as it stands.
void CameraController::OnEnable() {
    engine::PlayerPrefs::SetInt(PrefKeys::CameraIndexKey(0), 0);
    if (IsInitialized()) CarryCamera();
}
void CameraController::OnDisable() {
    engine::PlayerPrefs::SetInt(PrefKeys::CameraIndexKey(0), 0);
    // The parent test leaves the camera alone if something else has reparented it since the rig
    // took it.
    if (tookCamera_ && MainCamera && CameraParentTransform && MainCamera->transform().parent() == CameraParentTransform.get()) {
        MainCamera->transform().SetParent(takenFrom_.get(), true);
    }
}

void CameraController::Start() {
    InitializePlayer::Start();
    // The input subscribed to is remembered separately, so a repeated call adds no second handler
    // and OnDestroy removes the token from the same object even if UserControl has changed.
    if (UserControl && !subscribedInput_) {
        subscribedInput_ = UserControl;
        viewToken_ = UserControl->OnChangeViewAction.Add([this] { SetNextCamera(); });
    }
}

void CameraController::OnDestroy() {
    if (subscribedInput_) subscribedInput_->OnChangeViewAction.Remove(viewToken_);
    subscribedInput_ = nullptr;
    UnsubscribeCar();
    // A controller created later has already replaced instance_, and destroying an older one must
    // not clear it.
    if (instance_.get() == this) instance_ = nullptr;
}

// The tokens belong to subscribedCar_ alone, so they are removed from it and not from whatever
// Car() returns now. Clearing the pointer makes repeated calls harmless; Initialize, Uninitialize
// and OnDestroy all rely on that.
void CameraController::UnsubscribeCar() {
    if (subscribedCar_) {
        subscribedCar_->OnConnectTrailer.Remove(trailerToken_);
        subscribedCar_->AfterResetVehicleAction.Remove(resetToken_);
    }
    subscribedCar_ = nullptr;
}

bool CameraController::Initialize(VehicleController* vehicle) {
    // Dropped before the new binding, otherwise a rebound rig would keep reacting to the previous
    // car's trailer and reset events.
    UnsubscribeCar();
    const bool bound = InitializePlayer::Initialize(vehicle);
    CarController* car = Car();
    // A vehicle that binds but yields no CarController still reports success; only the camera
    // setup below is skipped.
    if (!bound || !car) return bound;

    // Zero marks the cached target point as invalid. Without this, a rebind within one frame would
    // place the rig at the previous vehicle's point.
    CurrentFrame = 0;
    subscribedCar_ = car;
    trailerToken_ = car->OnConnectTrailer.Add([this] { SoftMoveCamera(); });
    resetToken_ = car->AfterResetVehicleAction.Add([this] { OnResetCar(); });

    TargetHorizontalRotation = 0.0f;
    TargetVerticalRotation = 0.0f;
    if (HorizontalRotation) HorizontalRotation->setLocalRotation(Quaternion::identity);
    if (VerticalRotation) VerticalRotation->setLocalRotation(Quaternion::identity);
    // Position and rotation are set outright, so the view does not swing over from the last
    // vehicle.
    transform().SetPositionAndRotation(TargetPoint(), car->transform().rotation());

    if (!MainCamera) TakeCamera();
    else CarryCamera();
    // Read after the camera is settled and before any step eases the field of view, because
    // Uninitialize puts this value back.
    if (MainCamera) PreInitializedFOV = MainCamera->fieldOfView();

    // The stored index may not fit this rig's list; UpdateActiveCamera brings it back into range.
    ActivePresetIndex = engine::PlayerPrefs::GetInt(PrefKeys::CameraIndexKey(PlayerIndex), 0);
    UpdateActiveCamera(true);
    return bound;
}

// Tries the engine's main camera, then one tagged MainCamera, then a copy of the template. If all
// three fail, MainCamera stays null, and the code that uses it checks for that. Setting
// tookCamera_ is what lets CarryCamera and OnDisable reparent the camera; one assigned in scene
// data is never moved by them.
void CameraController::TakeCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>(true)) {
            if (c->CompareTag("MainCamera")) {
                camera = c;
                break;
            }
        }
    }
    if (!camera) {
        engine::GameObject* prefab = B::ResourcesSettings().KivMainCamera.get();
        engine::GameObject* copy = prefab ? engine::Instantiate(prefab) : nullptr;
        camera = copy ? copy->GetComponentInChildren<engine::Camera>(true) : nullptr;
        if (!camera) return;
        copy->setTag("MainCamera");
    }
    MainCamera = camera;
    tookCamera_ = true;
    CarryCamera();
}

// A camera the rig takes rides on it, whether found in the scene or made from the template.
void CameraController::CarryCamera() {
    if (!tookCamera_ || !MainCamera || !CameraParentTransform) return;
    engine::Transform& t = MainCamera->transform();
    // Returning here also protects takenFrom_: a second pass would record the rig's own joint as
    // the place to give the camera back to.
    if (t.parent() == CameraParentTransform.get()) return;
    takenFrom_ = t.parent();
    t.SetParent(CameraParentTransform.get(), false);
    t.SetLocalPositionAndRotation(localPositionOffset, Quaternion::Euler(localRotationOffset));
}

void CameraController::Uninitialize() {
    UnsubscribeCar();
    if (MainCamera) MainCamera->setFieldOfView(PreInitializedFOV);
    InitializePlayer::Uninitialize();
}

// Null when the index is out of range, as with the initial -1 or an empty list, so callers must
// test the result.
const CameraPreset* CameraController::ActivePreset() const {
    if (ActivePresetIndex < 0 || ActivePresetIndex >= static_cast<int>(CameraPresets.size())) return nullptr;
    return &CameraPresets[static_cast<size_t>(ActivePresetIndex)];
}

CameraPreset* CameraController::Preset() { return const_cast<CameraPreset*>(ActivePreset()); }

// Caches the point per rendered frame, so all callers within a frame agree on it. Frame number 0
// doubles as "no cache", which is why it never counts as a match. Without a car or its rigidbody
// the rig stays where it is; otherwise the point is the first-person point or the centre of the
// bounds, taken from the car's local space to the world.
Vector3 CameraController::TargetPoint() {
    const int frame = static_cast<int>(engine::Time::frameCount());
    if (CurrentFrame == frame && CurrentFrame != 0) return _TargetPoint;
    CurrentFrame = frame;
    CarController* car = Car();
    const CameraPreset* p = ActivePreset();
    if (!car || !car->RB()) {
        _TargetPoint = transform().position();
    } else if (p && p->IsFirstPerson && car->FirstPersonCameraPos) {
        _TargetPoint = car->FirstPersonCameraPos->position();
    } else {
        _TargetPoint = car->transform().TransformPoint(car->Bounds().center);
    }
    return _TargetPoint;
}

// The length-like size handed to the presets for their pose. A connected trailer adds its own: a
// car of 4 with a trailer of 6 is framed as 10.
float CameraController::FramedSize() const {
    CarController* car = Car();
    if (!car) return 0.0f;
    float size = car->Size();
    if (TrailerController* trailer = car->ConnectedTrailer()) size += trailer->Size();
    return size;
}

// Validates the active index, skips presets the vehicle cannot use and, when fastCameraRotation is
// true, snaps the rig to the preset's pose. With false the pose is left to the soft move.
void CameraController::UpdateActiveCamera(bool fastCameraRotation) {
    if (CameraPresets.empty()) return;
    const int count = static_cast<int>(CameraPresets.size());
    // A stored index from a rig with more presets starts again at the first.
    if (ActivePresetIndex < 0 || ActivePresetIndex >= count) ActivePresetIndex = 0;
    CameraPreset& p = CameraPresets[static_cast<size_t>(ActivePresetIndex)];
    VehicleController* vehicle = Vehicle();
    // Skipping recurses through SetNextCamera, SoftMoveCamera and back here, with the counter as
    // its depth. With three presets, all first-person, the index steps three times and lands where
    // it began; the counter is then 3, the test fails and the recursion ends.
    if (p.IsFirstPerson && (!vehicle || !vehicle->FirstPersonCameraPos) && skippedPresets_ < count) {
        // Without a first-person point the preset is skipped; a list of nothing else stays put.
        ++skippedPresets_;
        SetNextCamera();
        --skippedPresets_;
        return;
    }
    if (!fastCameraRotation) return;
    if (p.EnableRotation) {
        TargetHorizontalRotation = 0.0f;
        TargetVerticalRotation = 0.0f;
        if (HorizontalRotation) HorizontalRotation->setLocalRotation(Quaternion::identity);
        if (VerticalRotation) VerticalRotation->setLocalRotation(Quaternion::identity);
    }
    const float size = FramedSize();
    if (p.IsFirstPerson) {
        if (CameraParentTransform) CameraParentTransform->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
        // A zero ray makes the cast length negative in CheckObstacles, so a first-person view is
        // not pulled in.
        RayDistance = 0.0f;
        LocalCameraPos = Vector3::zero;
    } else {
        const Vector3 position = p.GetLocalPosition(size);
        if (CameraParentTransform) CameraParentTransform->SetLocalPositionAndRotation(position, p.GetLocalRotation(size));
        LocalCameraPos = position;
        RayDistance = position.magnitude();
    }
}

void CameraController::SetNextCamera() {
    if (CameraPresets.empty()) return;
    // Wraps round at the end: with three presets, 2 is followed by 0.
    ActivePresetIndex = (ActivePresetIndex + 1) % static_cast<int>(CameraPresets.size());
    LimitedHorizontalRotation = 0.0f;
    // Only the first-person branch of TurnJoints writes this position, so a sideways head shift
    // would otherwise stay on in a third-person preset.
    if (HorizontalRotation) HorizontalRotation->setLocalPosition(Vector3::zero);
    // Saved before the move, because the move may skip a preset and save a later index, and that
    // one has to be the last written.
    engine::PlayerPrefs::SetInt(PrefKeys::CameraIndexKey(PlayerIndex), ActivePresetIndex);
    SoftMoveCamera(true);
}

void CameraController::SoftMoveCamera(bool needCheckObstacles) {
    // Runs first so that the index is settled before the coroutine reads its preset.
    UpdateActiveCamera(false);
    // Only one move may write the pose at a time. The handle is emptied as well, since MainStep
    // takes a set handle to mean that a move is running.
    if (SoftMoveCameraSequence) StopCoroutine(SoftMoveCameraSequence);
    SoftMoveCameraSequence = engine::CoroutineHandle{};
    if (!gameObject().activeInHierarchy()) return;
    SoftMoveCameraSequence = StartCoroutine(DoSoftMoveCamera(needCheckObstacles));
}

// Eases the camera joint to the preset's pose, one step per frame. The goal is computed once at
// the start, so a change of preset or trailer has to start a new move. On both ways out it empties
// the handle, which hands the obstacle check and lean back to MainStep.
engine::Routine CameraController::DoSoftMoveCamera(bool needCheckObstacles) {
    const CameraPreset* p = ActivePreset();
    if (!p || !CameraParentTransform) {
        SoftMoveCameraSequence = engine::CoroutineHandle{};
        co_return;
    }
    const float size = FramedSize();
    const Vector3 target = p->GetLocalPosition(size);
    const Quaternion targetRotation = p->GetLocalRotation(size);
    // The move keeps its own pose: the pull-in, shake and lean applied on top of it each frame
    // must not hold it back from its end.
    Vector3 position = CameraParentTransform->localPosition();
    Quaternion rotation = CameraParentTransform->localRotation();
    for (;;) {
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation, with dot products of 1 and -1.
        const bool there = (position - target).magnitude() <= 1e-5f &&
                           std::fabs(Quaternion::Dot(rotation, targetRotation)) > 0.999999f;
        if (there) {
            SoftMoveCameraSequence = engine::CoroutineHandle{};
            RayDistance = CameraParentTransform->localPosition().magnitude() + DistanceToObstacle;
            co_return;
        }
        // A share of the remaining way: at speed 5 and a 0.02 s frame, k is 0.1. The clamp stops a
        // long frame from overshooting.
        const float k = engine::Mathf::Clamp01(engine::Time::deltaTime() * ChangeCameraSpeed);
        position = position + (target - position) * k;
        rotation = Quaternion::Lerp(rotation, targetRotation, k);
        CameraParentTransform->SetLocalPositionAndRotation(position, rotation);
        // CheckObstacles resets the joint to LocalCameraPos when nothing blocks, so it must follow
        // the move or the camera would jump back.
        LocalCameraPos = position;
        RayDistance = position.magnitude() + DistanceToObstacle;
        if (!needCheckObstacles || !CheckObstacles()) ApplyGForce();
        co_await engine::EndOfFrame();
    }
}

void CameraController::FixedUpdate() {
    if (IsInitialized() && Car()) SmoothSpeedChange();
}

// Smooths the speed gained per physics step. With a lerp of 0.1, a gain of 0.5 after steady
// driving moves CarSpeedDelta from 0 to 0.05. It depends on being called once per physics step, as
// the difference is not divided by time.
void CameraController::SmoothSpeedChange() {
    const CameraPreset* p = ActivePreset();
    const float lerp = p ? engine::Mathf::Clamp01(p->GForceLerp) : 0.0f;
    const float speed = Car() ? Car()->CurrentSpeed() : 0.0f;
    CarSpeedDelta += ((speed - PrevCarSpeed) - CarSpeedDelta) * lerp;
    PrevCarSpeed = speed;
}

void CameraController::LateUpdate() {
    if (!IsInitialized() || !Car()) return;
    // Both times are passed because the yaw and pitch joints turn on unscaled time, while the rest
    // of the step follows the game's time scale.
    MainStep(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void CameraController::OnResetCar() {
    CurrentFrame = 0;  // the vehicle moved: a point cached this frame is stale
    transform().setPosition(TargetPoint());
    const CameraPreset* p = ActivePreset();
    // A view the player is still holding is kept through the reset; otherwise the joints and pose
    // snap back.
    if (p && p->EnableRotation && !СameraWasRotatedManually()) UpdateActiveCamera(true);
}

// The strings are the names under which the members are registered, so they are kept apart from
// any renaming in the code, including the spelling of DellayAfterMouseMove.
SKY_COMPONENT(CameraController, game::InitializePlayer) {
    t.Field("UserControl", &CameraController::UserControl);
    t.Field("CameraPresets", &CameraController::CameraPresets);
    t.Field("HorizontalRotation", &CameraController::HorizontalRotation);
    t.Field("VerticalRotation", &CameraController::VerticalRotation);
    t.Field("CameraParentTransform", &CameraController::CameraParentTransform);
    t.Field("localPositionOffset", &CameraController::localPositionOffset);
    t.Field("localRotationOffset", &CameraController::localRotationOffset);
    t.Field("MainCamera", &CameraController::MainCamera);
    t.Field("ChangeCameraSpeed", &CameraController::ChangeCameraSpeed);
    t.Field("DellayAfterMouseMove", &CameraController::DellayAfterMouseMove);
    t.Field("ObstacleMask", &CameraController::ObstacleMask);
    t.Field("DistanceToObstacle", &CameraController::DistanceToObstacle);
    t.Field("CameraRectSize", &CameraController::CameraRectSize);
    t.Field("CameraRectPosP1", &CameraController::CameraRectPosP1);
    t.Field("CameraRectPosP2", &CameraController::CameraRectPosP2);
    t.Field("PlayerIndex", &CameraController::PlayerIndex);
    t.Op("SetNextCamera", &CameraController::SetNextCamera);
    // SoftMoveCamera is overloaded, so the cast is needed to select the version without arguments.
    t.Op("SoftMoveCamera", static_cast<void (CameraController::*)()>(&CameraController::SoftMoveCamera));
    t.Op("OnResetCar", &CameraController::OnResetCar);
}

}  // namespace game
