/*
 * Spins an object, carries it round a circle, or both, scaled by the frame's delta time. Start
 * sets the orbit angle once; Update advances it and computes the position afresh from angle and
 * radius.
 */
#include "engine/render/RenderDemoMotion.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

void RenderDemoMotion::Start() { angle_ = startAngle; }

void RenderDemoMotion::Update() {
    const float dt = Time::deltaTime();
    time_ += dt;
    if (spinSpeed != 0.0f) transform().Rotate(spinAxis, spinSpeed * dt, Space::Self);
    if (orbitRadius > 0.0f) {
        angle_ += orbitSpeed * dt;
        const float a = angle_ * Mathf::Deg2Rad;
        const float r = orbitRadius + orbitWobble * std::sin(time_ * 1.3f);
        const Vector3 p = orbitCenter + Vector3(std::sin(a), 0.0f, std::cos(a)) * r;
        // The circle's tangent: at a = 0 the object sits on the +z side and heads along +x, or -x
        // when orbitSpeed is negative.
        const Vector3 heading = Vector3(std::cos(a), 0.0f, -std::sin(a)) * (orbitSpeed >= 0.0f ? 1.0f : -1.0f);
        transform().setLocalPosition(p);
        // Setting the rotation here would overwrite the spin, so a spinning object is not turned
        // to its heading.
        if (spinSpeed == 0.0f) transform().setLocalRotation(Quaternion::LookRotation(heading) * Quaternion::Euler(90, 0, 0));
    }
}

SKY_COMPONENT(RenderDemoMotion, Component) {
    t.Field("spinAxis", &RenderDemoMotion::spinAxis);
    t.Field("spinSpeed", &RenderDemoMotion::spinSpeed);
    t.Field("orbitCenter", &RenderDemoMotion::orbitCenter);
    t.Field("orbitRadius", &RenderDemoMotion::orbitRadius);
    t.Field("orbitSpeed", &RenderDemoMotion::orbitSpeed);
    t.Field("orbitWobble", &RenderDemoMotion::orbitWobble);
    t.Field("startAngle", &RenderDemoMotion::startAngle);
}

}  // namespace engine
