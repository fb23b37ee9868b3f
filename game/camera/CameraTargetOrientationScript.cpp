/*
 * Holds a camera at an offset from a pivot and swings that offset as a finger moves sideways.
 * Framing chooses the pivot and measures the offset, and each orbit step then works from the
 * stored offset, so a framing should come before orbiting. Start applies the bike framing.
 */
#include "game/camera/CameraTargetOrientationScript.h"

#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace game {

using engine::Vector3;

// The camera moves to its stand before the offset is measured, so the offset matches the new
// framing. Without a stand it is measured from where the camera already is; without a pivot the
// target is cleared, and Orbit does nothing.
void CameraTargetOrientationScript::Frame(engine::Transform* stand, engine::Transform* pivot) {
    if (stand) transform().setPosition(stand->position());
    target = pivot;
    if (!target) return;
    _cameraOffset = transform().position() - target->position();
    transform().LookAt(target->position());
}

void CameraTargetOrientationScript::_bikeCamPos() { Frame(_bikeposition, _bikepivottransform); }
void CameraTargetOrientationScript::_charCamPos() { Frame(_characterPosition, _characterpivottransform); }

void CameraTargetOrientationScript::LateUpdate() {
    if (!enableRotation || engine::Input::touchCount() != 1) return;
    Orbit(engine::Input::GetTouch(0).deltaPosition.x);
}

void CameraTargetOrientationScript::Orbit(float dxPixels) {
    if (!target) return;
    // At the default speed of 5, a 12-pixel move clamps to 1 and turns 5 degrees, while 0.4 pixels
    // turns 2.
    const float dx = engine::Mathf::Clamp(dxPixels, -1.0f, 1.0f);
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(rotationSpeedTouch * dx, Vector3::up);
    // Taken before the offset turns, so this frame's turn shows in the next step. A finger held
    // still gives dx 0, yet the camera keeps closing on the wanted position.
    const Vector3 wanted = target->position() + _cameraOffset;
    _cameraOffset = turn * _cameraOffset;
    transform().setPosition(Vector3::Slerp(transform().position(), wanted, _smoothness));
    transform().LookAt(target->position());
}

SKY_COMPONENT(CameraTargetOrientationScript, engine::Component) {
    t.Field("enableRotation", &CameraTargetOrientationScript::enableRotation);
    t.Field("target", &CameraTargetOrientationScript::target);
    t.Field("_smoothness", &CameraTargetOrientationScript::_smoothness);
    t.Field("_cameraOffset", &CameraTargetOrientationScript::_cameraOffset);
    t.Field("rotationSpeedTouch", &CameraTargetOrientationScript::rotationSpeedTouch);
    t.Field("_bikeposition", &CameraTargetOrientationScript::_bikeposition);
    t.Field("_characterPosition", &CameraTargetOrientationScript::_characterPosition);
    t.Field("_bikepivottransform", &CameraTargetOrientationScript::_bikepivottransform);
    t.Field("_characterpivottransform", &CameraTargetOrientationScript::_characterpivottransform);
    t.Op("_bikeCamPos", &CameraTargetOrientationScript::_bikeCamPos);
    t.Op("_charCamPos", &CameraTargetOrientationScript::_charCamPos);
}

}  // namespace game
