#pragma once
// CameraFollow: the race's chase camera. It trails its target at a fixed horizontal distance
// behind and a fixed height above, always looking at it.
//
// Each frame, while a target is set:
//   1. wanted yaw = the target's yaw; wanted height = the target's y + height;
//   2. the camera's yaw closes on the wanted yaw the short way round, by rotationDamping x frame
//      time of the gap (clamped to all of it);
//   3. its height closes on the wanted height by heightDamping x frame time of the gap;
//   4. it stands `distance` behind the target along the damped yaw, at the damped height,
//      and looks at the target with world up.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> target;  // what the camera chases; empty: the camera stays put
    float distance = 10.0f;                 // m behind the target, horizontally
    float height = 5.0f;                    // m above the target's origin
    float heightDamping = 2.0f;             // 1/s, share of the height gap closed per second
    float rotationDamping = 3.0f;           // 1/s, share of the yaw gap closed per second

    void LateUpdate() override;

    // The signed yaw step from `current` to `wanted` (degrees), in (-180, 180].
    static float ShortestYaw(float current, float wanted);
};

}  // namespace game
