#pragma once
// CameraController: the player's third- and first-person vehicle camera, bound through the
// player's rig. Its rig is a chain of joints: this object (at the target point, turned with the
// vehicle), HorizontalRotation (yaw offset), VerticalRotation (pitch offset) and
// CameraParentTransform (the preset's camera pose), under which the main camera hangs.
//
// Each frame, after the frame calls (MainStep):
//   1. yaw and pitch targets: the player's drag while orbiting (held for DellayAfterMouseMove
//      seconds of driving), else automatic: 180 behind in reverse, a share of the slide angle
//      when moving forward, 0 otherwise;
//   2. the wanted rig rotation: the first-person point's, the heading only, the flight path in
//      the air, or the heading with an up vector that follows steep ground from 30 degrees;
//   3. the rig eases to it; the yaw and pitch joints ease to their targets (first person: a
//      limited look-back with a sideways head shift);
//   4. the rig moves to the target point (plus the look-ahead at speed);
//   5. the field of view eases toward the preset's, widened by boost and speed;
//   6. unless a soft move runs: the obstacle pull-in (no cast when nothing is drawn), else the
//      G-force lean;
//   7. the shake at speed.
// Each physics step it smooths the vehicle's change of speed for the G-force lean. Changing the
// preset (the change-view input) or hitching a trailer eases the camera to the new pose once a
// frame, after rendering (DoSoftMoveCamera).
#include <array>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraPreset.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/InitializePlayer.h"
#include "game/vehicle/VehicleLinks.h"

namespace game {

class CameraController : public InitializePlayer, public IVehicleCamera {
public:
    // The last created controller.
    static CameraController* instance() { return instance_.get(); }

    engine::Ref<CarControllerInput> UserControl;  // view drag and the change-view event
    std::vector<CameraPreset> CameraPresets;      // cycled in order; the first is not first-person
    engine::Ref<engine::Transform> HorizontalRotation;
    engine::Ref<engine::Transform> VerticalRotation;
    engine::Ref<engine::Transform> CameraParentTransform;
    engine::Vector3 localPositionOffset = engine::Vector3(0.0f, 1.5f, -3.0f);  // m, a taken camera's local position
    engine::Vector3 localRotationOffset = engine::Vector3(10.0f, 0.0f, 0.0f);  // Euler degrees, its local rotation
    engine::Ref<engine::Camera> MainCamera;
    float ChangeCameraSpeed = 5.0f;      // 1/s, rate of the soft move between presets
    float DellayAfterMouseMove = 5.0f;   // s of driving after an orbit before the camera recentres
    engine::LayerMask ObstacleMask;      // layers that block the camera
    float DistanceToObstacle = 0.1f;     // m kept between the camera and an obstacle
    // Split-screen viewports; a single player never reads them.
    engine::Vector2 CameraRectSize = engine::Vector2(1.0f, 0.5f);
    engine::Vector2 CameraRectPosP1 = engine::Vector2(0.0f, 0.5f);
    engine::Vector2 CameraRectPosP2 = engine::Vector2(0.0f, 0.0f);

    int ActivePresetIndex = -1;
    int CurrentFrame = 0;                   // frame number of the cached target point
    float TimerAfterMouseMove = 0.0f;       // s of orbit hold left
    float TargetHorizontalRotation = 0.0f;  // degrees of yaw wanted
    float LimitedHorizontalRotation = 0.0f; // degrees of first-person look-back, eased and limited
    float TargetVerticalRotation = 0.0f;    // degrees of pitch wanted
    engine::CoroutineHandle SoftMoveCameraSequence;
    float CarSpeedDelta = 0.0f;             // m/s per physics step, smoothed
    float PrevCarSpeed = 0.0f;              // m/s at the previous physics step
    int PlayerIndex = 0;                    // suffix of the stored preset key
    float PreInitializedFOV = 60.0f;        // degrees before binding, restored on unbinding
    engine::Vector3 _TargetPoint;
    engine::Vector3 LocalCameraPos;         // the preset's camera local position in force
    engine::Vector3 CurrentShakeCameraPos;  // m of shake now
    engine::Vector3 TargetShakeCameraPos;   // m of shake it moves to
    float RayDistance = 0.0f;               // m of the obstacle ray
    engine::RaycastHit Hit;
    std::array<engine::RaycastHit, 4> Hits;
    bool ManualRotation = false;

    // The name's first letter is the Cyrillic capital Es, as the rig's callers spell it.
    bool СameraWasRotatedManually() const { return TimerAfterMouseMove > 0.0f; }
    const CameraPreset* ActivePreset() const;
    // The point the rig follows, computed at most once per rendered frame.
    engine::Vector3 TargetPoint();
    engine::Transform* CameraParent() const override { return CameraParentTransform.get(); }

    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void SetNextCamera();
    void SoftMoveCamera() { SoftMoveCamera(true); }
    void SoftMoveCamera(bool needCheckObstacles);
    void UpdateActiveCamera(bool fastCameraRotation);
    void OnResetCar();
    bool CheckObstacles();
    void ApplyGForce();
    void UpdateEffects() { UpdateEffects(engine::Time::deltaTime()); }
    void UpdateEffects(float dt);
    engine::Routine DoSoftMoveCamera(bool needCheckObstacles);

    // The frame's main step with its frame times given (LateUpdate passes the engine's).
    void MainStep(float dt, float unscaledDt);
    // The physics step's speed-change smoothing.
    void SmoothSpeedChange();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    CameraPreset* Preset();
    float FramedSize() const;
    void TakeCamera();
    void CarryCamera();
    void UpdateTargets(const CameraPreset& p, float dt);
    engine::Quaternion WantedRotation(const CameraPreset& p) const;
    void TurnJoints(const CameraPreset& p, float unscaledDt);
    void UnsubscribeCar();

    inline static engine::Ref<CameraController> instance_;
    engine::Ref<CarController> subscribedCar_;
    engine::Action<>::Token trailerToken_ = 0;
    engine::Action<>::Token resetToken_ = 0;
    engine::Ref<CarControllerInput> subscribedInput_;
    engine::Action<>::Token viewToken_ = 0;
    bool tookCamera_ = false;                  // MainCamera was found or made here, not set in scene data
    engine::Ref<engine::Transform> takenFrom_;  // where the taken camera hung before
    int skippedPresets_ = 0;  // first-person presets skipped in a row, so a list of them all ends
};

}  // namespace game
