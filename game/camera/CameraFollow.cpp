/*
 * Damps a camera's yaw and height toward a target's, then rebuilds the whole pose from those two
 * values. The previous frame's result is read back from the camera's own transform, so no
 * smoothing state is kept here, and anything else that moves the camera shifts the next step's
 * start.
 */
#include "game/camera/CameraFollow.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"

namespace game {

using engine::Mathf;
using engine::Vector3;

float CameraFollow::ShortestYaw(float current, float wanted) {
    // Repeat folds the difference into [0, 360): from 350 to 10, -340 becomes 20; from 10 to 350,
    // 340 stays and the next line makes it -20.
    float d = Mathf::Repeat(wanted - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& cam = transform();
    const Vector3 targetPos = target->position();

    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = targetPos.y + height;
    const float yaw = cam.eulerAngles().y;
    const float y = cam.position().y;

    // The clamp stops a long frame from overshooting: damping 3 with dt 0.5 gives 1.5, which
    // closes exactly the whole gap.
    const float newYaw = yaw + ShortestYaw(yaw, wantedYaw) * Mathf::Clamp01(rotationDamping * dt);
    const float newHeight = y + (wantedHeight - y) * Mathf::Clamp01(heightDamping * dt);

    const float rad = newYaw * Mathf::Deg2Rad;
    Vector3 p = targetPos - Vector3(std::sin(rad), 0.0f, std::cos(rad)) * distance;
    p.y = newHeight;
    cam.setPosition(p);
    cam.LookAt(targetPos, Vector3::up);
}

SKY_COMPONENT(CameraFollow, engine::Component) {
    t.Field("target", &CameraFollow::target);
    t.Field("distance", &CameraFollow::distance);
    t.Field("height", &CameraFollow::height);
    t.Field("heightDamping", &CameraFollow::heightDamping);
    t.Field("rotationDamping", &CameraFollow::rotationDamping);
}

}  // namespace game
