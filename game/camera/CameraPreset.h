#pragma once
// CameraPreset: one way of framing the vehicle, set in scene data. A third-person preset takes
// its camera pose from two marker objects, one for the smallest and one for the largest vehicle,
// and places the camera between them by the vehicle's size; a first-person preset puts the
// camera at the vehicle's first-person point. The rest tunes rotation, field of view, G-force
// lean and shake.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

struct CameraPreset {
    std::string PresetName;
    bool IsFirstPerson = false;                 // camera at the vehicle's first-person point
    bool CheckObstacles = false;                // pull the camera in front of obstacles
    float LookingBackLimitAngle = 170.0f;       // degrees, first person: largest look-back yaw
    float LookingBackXOffset = 0.15f;           // m, first person: sideways head shift at full look-back
    engine::Ref<engine::Transform> MinCameraLocalPosition;  // marker: pose for the smallest vehicle
    engine::Ref<engine::Transform> MaxCameraLocalPosition;  // marker: pose for the largest vehicle
    float MinTargetVehicleSize = 5.0f;          // m of vehicle size that maps to the min pose
    float MaxTargetVehicleSize = 40.0f;         // m of vehicle size that maps to the max pose
    float VelocityMultiplier = 0.0f;            // m of look-ahead along the vehicle's forward at speed factor 1
    bool EnableGForceOffset = false;            // lean the camera with acceleration
    float AccelerationGForceMultiplier = 20.0f; // m of lean per m/s of speed gained per physics step
    float BrakeGForceMultiplier = 10.0f;        // m of lean per m/s of speed lost per physics step
    float GForceLerp = 0.01f;                   // 0..1, smoothing of the speed change per physics step
    bool EnableRotation = false;                // the rig turns with the vehicle and may be orbited
    bool OnlyYRotation = false;                 // turn with the vehicle's heading only, no tilt
    float MinVerticalAngle = -15.0f;            // degrees, lowest manual pitch
    float MaxVerticalAngle = 40.0f;             // degrees, highest manual pitch
    float SetRotationSpeed = 5.0f;              // 1/s, rate of all rotation easing
    float AdditionalRotationMultiplier = 0.5f;  // share of the slide angle the camera swings by
    float StandardFOV = 60.0f;                  // degrees at rest
    float BoostFOV = 75.0f;                     // degrees at full boost throttle
    float SpeedFOVOffset = 30.0f;               // extra degrees at speed factor 1 (100 m/s)
    float ChangeFovSpeed = 5.0f;                // 1/s, rate of the field-of-view easing
    float SplitScreenFOVMultiplayer = 0.66f;    // split screen only; a single player never reads it
    bool EnableShake = true;                    // shake at speed
    engine::Vector2 ShakeCameraRadius = engine::Vector2(0.08f, 0.08f);  // m, largest shake in x and y
    float ShakeSpeed = 1.0f;                    // m/s of shake movement at full shake
    float MinSpeedForStartShake = 15.0f;        // m/s where the shake starts
    float MaxSpeedForMaxShake = 60.0f;          // m/s of the full shake

    // The two poses, filled by Init.
    engine::Vector3 GetMinLocalPosition;
    engine::Quaternion GetMinLocalRotation;
    engine::Vector3 GetMaxLocalPosition;
    engine::Quaternion GetMaxLocalRotation;

    // Reads the markers' local poses once and destroys the markers.
    void Init();
    // The camera's local pose for a vehicle (and trailer) of `targetSize` metres.
    engine::Vector3 GetLocalPosition(float targetSize) const;
    engine::Quaternion GetLocalRotation(float targetSize) const;

private:
    float SizeFactor(float targetSize) const;
};

}  // namespace game
