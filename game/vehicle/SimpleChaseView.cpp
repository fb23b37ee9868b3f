#include "game/vehicle/SimpleChaseView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"

namespace game {

using engine::Vector3;

void SimpleChaseView::LateUpdate() {
    // Once the player's rig carries the camera on its vehicle camera, that camera frames the car.
    if (transform().parent()) return;
    CarController* car = Target.get();
    if (!car && GameController::Instance()) car = GameController::Instance()->PlayerCar1();
    if (!car) return;
    const engine::Transform& t = car->transform();
    const float dt = engine::Time::deltaTime();
    const float k = placed_ ? 1.0f - std::exp(-FollowSharpness * dt) : 1.0f;

    // The heading on the ground plane; kept while the car points straight up or down.
    Vector3 forward = t.forward();
    forward.y = 0.0f;
    if (forward.sqrMagnitude() > 1e-4f) heading_ = Vector3::Slerp(heading_, forward.normalized(), k);

    // The offset from the car is what eases, not the world position: a view that chased a world
    // point would fall back in proportion to speed.
    const Vector3 wantedOffset = -heading_ * Distance + Vector3::up * Height;
    offset_ = placed_ ? Vector3::Lerp(offset_, wantedOffset, k) : wantedOffset;
    const Vector3 focus = t.position() + Vector3::up * LookHeight;
    const Vector3 position = t.position() + offset_;
    transform().SetPositionAndRotation(position, engine::Quaternion::LookRotation(focus - position, Vector3::up));
    placed_ = true;

    if (auto* camera = gameObject().GetComponent<engine::Camera>()) {
        const float fov = BaseFov + (car->InBoost() ? BoostFov : 0.0f);
        camera->setFieldOfView(engine::Mathf::Lerp(camera->fieldOfView(), fov, 1.0f - std::exp(-3.0f * dt)));
    }
}

SKY_COMPONENT(SimpleChaseView, engine::Component) {
    t.Field("Target", &SimpleChaseView::Target);
    t.Field("Distance", &SimpleChaseView::Distance);
    t.Field("Height", &SimpleChaseView::Height);
    t.Field("LookHeight", &SimpleChaseView::LookHeight);
    t.Field("FollowSharpness", &SimpleChaseView::FollowSharpness);
    t.Field("BaseFov", &SimpleChaseView::BaseFov);
    t.Field("BoostFov", &SimpleChaseView::BoostFov);
}

}  // namespace game
