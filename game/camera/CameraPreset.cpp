/*
 * Turns two marker objects into stored poses and blends between them by vehicle size. Init has to
 * run before the getters, because they read the stored poses and not the markers. Both getters
 * take their share from SizeFactor, so position and rotation stay in step for a given size.
 */
#include "game/camera/CameraPreset.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"

namespace game {

namespace {
// Takes the reference itself, so the preset's own field is emptied along with the object and later
// checks see no marker. An empty marker is accepted.
void DestroyMarker(engine::Ref<engine::Transform>& marker) {
    if (marker) engine::Object::Destroy(&marker->gameObject());
    marker = nullptr;
}
}  // namespace

// Call it once per loaded preset: on a second call the markers are already empty, so a
// third-person preset would have its max pose overwritten by its min pose.
void CameraPreset::Init() {
    // First-person getters return before reading the stored poses, so the markers can go unread.
    if (IsFirstPerson) {
        DestroyMarker(MinCameraLocalPosition);
        DestroyMarker(MaxCameraLocalPosition);
        return;
    }
    if (MinCameraLocalPosition) {
        GetMinLocalPosition = MinCameraLocalPosition->localPosition();
        GetMinLocalRotation = MinCameraLocalPosition->localRotation();
        DestroyMarker(MinCameraLocalPosition);
    }
    // Without a max marker both poses are equal and vehicle size no longer matters. This copies
    // the min pose, so the min marker has to be read first.
    if (!MaxCameraLocalPosition) {
        GetMaxLocalPosition = GetMinLocalPosition;
        GetMaxLocalRotation = GetMinLocalRotation;
    } else {
        GetMaxLocalPosition = MaxCameraLocalPosition->localPosition();
        GetMaxLocalRotation = MaxCameraLocalPosition->localRotation();
        DestroyMarker(MaxCameraLocalPosition);
    }
}

float CameraPreset::SizeFactor(float targetSize) const {
    const float span = MaxTargetVehicleSize - MinTargetVehicleSize;
    // An empty or reversed size range would divide by zero or a negative span; it yields the min
    // pose instead.
    if (span <= 0.0f) return 0.0f;
    const float s = engine::Mathf::Clamp(targetSize, MinTargetVehicleSize, MaxTargetVehicleSize);
    // With the default range 5 to 40, a size of 12 gives 7 / 35 = 0.2, a fifth of the way to the
    // max pose; sizes below 5 give 0 and above 40 give 1.
    return engine::Mathf::Clamp01((s - MinTargetVehicleSize) / span);
}

engine::Vector3 CameraPreset::GetLocalPosition(float targetSize) const {
    if (IsFirstPerson) return engine::Vector3::zero;
    return GetMinLocalPosition + (GetMaxLocalPosition - GetMinLocalPosition) * SizeFactor(targetSize);
}

engine::Quaternion CameraPreset::GetLocalRotation(float targetSize) const {
    if (IsFirstPerson) return engine::Quaternion::identity;
    return engine::Quaternion::Lerp(GetMinLocalRotation, GetMaxLocalRotation, SizeFactor(targetSize));
}

// The four stored poses are not listed here, since Init derives them from the markers.
SKY_RECORD(CameraPreset) {
    t.Field("PresetName", &CameraPreset::PresetName);
    t.Field("IsFirstPerson", &CameraPreset::IsFirstPerson);
    t.Field("CheckObstacles", &CameraPreset::CheckObstacles);
    t.Field("LookingBackLimitAngle", &CameraPreset::LookingBackLimitAngle);
    t.Field("LookingBackXOffset", &CameraPreset::LookingBackXOffset);
    t.Field("MinCameraLocalPosition", &CameraPreset::MinCameraLocalPosition);
    t.Field("MaxCameraLocalPosition", &CameraPreset::MaxCameraLocalPosition);
    t.Field("MinTargetVehicleSize", &CameraPreset::MinTargetVehicleSize);
    t.Field("MaxTargetVehicleSize", &CameraPreset::MaxTargetVehicleSize);
    t.Field("VelocityMultiplier", &CameraPreset::VelocityMultiplier);
    t.Field("EnableGForceOffset", &CameraPreset::EnableGForceOffset);
    t.Field("AccelerationGForceMultiplier", &CameraPreset::AccelerationGForceMultiplier);
    t.Field("BrakeGForceMultiplier", &CameraPreset::BrakeGForceMultiplier);
    t.Field("GForceLerp", &CameraPreset::GForceLerp);
    t.Field("EnableRotation", &CameraPreset::EnableRotation);
    t.Field("OnlyYRotation", &CameraPreset::OnlyYRotation);
    t.Field("MinVerticalAngle", &CameraPreset::MinVerticalAngle);
    t.Field("MaxVerticalAngle", &CameraPreset::MaxVerticalAngle);
    t.Field("SetRotationSpeed", &CameraPreset::SetRotationSpeed);
    t.Field("AdditionalRotationMultiplier", &CameraPreset::AdditionalRotationMultiplier);
    t.Field("StandardFOV", &CameraPreset::StandardFOV);
    t.Field("BoostFOV", &CameraPreset::BoostFOV);
    t.Field("SpeedFOVOffset", &CameraPreset::SpeedFOVOffset);
    t.Field("ChangeFovSpeed", &CameraPreset::ChangeFovSpeed);
    t.Field("SplitScreenFOVMultiplayer", &CameraPreset::SplitScreenFOVMultiplayer);
    t.Field("EnableShake", &CameraPreset::EnableShake);
    t.Field("ShakeCameraRadius", &CameraPreset::ShakeCameraRadius);
    t.Field("ShakeSpeed", &CameraPreset::ShakeSpeed);
    t.Field("MinSpeedForStartShake", &CameraPreset::MinSpeedForStartShake);
    t.Field("MaxSpeedForMaxShake", &CameraPreset::MaxSpeedForMaxShake);
}

}  // namespace game
