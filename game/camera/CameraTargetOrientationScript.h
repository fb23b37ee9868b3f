#pragma once
// CameraTargetOrientationScript: a view that orbits a pivot under one finger, with two framings
// (the bike, the rider) that controls switch between.
//
// After each frame, while rotation is enabled and exactly one finger is down:
//   1. dx = the finger's horizontal movement this frame, clamped to [-1, 1] (any pixel counts fully);
//   2. the wanted position is the pivot plus the offset as it stood before this frame's turn;
//   3. the offset turns by rotationSpeedTouch x dx degrees about world up;
//   4. the camera slerps toward the wanted position by _smoothness and looks at the pivot.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

class CameraTargetOrientationScript : public engine::Component {
public:
    bool enableRotation = true;                       // touch orbiting allowed
    engine::Ref<engine::Transform> target;            // the pivot looked at
    float _smoothness = 0.5f;                         // share of the way to the wanted position per frame, 0..1
    engine::Vector3 _cameraOffset;                    // m, pivot to camera, turned by the finger
    float rotationSpeedTouch = 5.0f;                  // degrees per frame at full finger movement
    engine::Ref<engine::Transform> _bikeposition;     // camera stand of the bike framing
    engine::Ref<engine::Transform> _characterPosition;  // camera stand of the rider framing
    engine::Ref<engine::Transform> _bikepivottransform;       // pivot of the bike framing
    engine::Ref<engine::Transform> _characterpivottransform;  // pivot of the rider framing

    void Start() override { _bikeCamPos(); }
    void LateUpdate() override;

    void _bikeCamPos();
    void _charCamPos();

    // One orbit step for a horizontal finger movement of dxPixels (the touch-free core of LateUpdate).
    void Orbit(float dxPixels);

private:
    void Frame(engine::Transform* stand, engine::Transform* pivot);
};

}  // namespace game
