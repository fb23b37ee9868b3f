#pragma once
// RenderDemoMotion: the RenderDemo showroom's only behaviour (demo use only): spins its object
// about a local axis and, when orbitRadius > 0, carries it round a circle about orbitCenter (at
// orbitCenter's height, in the parent's space) heading along the circle with its z axis pointing
// down, so a TransformZ trail on it lies flat on the floor. It turns the plinth and the wheels
// and drives the skid-mark emitter.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class RenderDemoMotion : public Component {
public:
    Vector3 spinAxis = Vector3::up;
    float spinSpeed = 0.0f;          // degrees per second
    Vector3 orbitCenter = Vector3::zero;
    float orbitRadius = 0.0f;        // metres; 0 keeps the object where it is
    float orbitSpeed = 0.0f;         // degrees per second along the circle
    float orbitWobble = 0.0f;        // metres the radius swings in and out
    float startAngle = 0.0f;         // degrees

    void Start() override;
    void Update() override;

private:
    float angle_ = 0.0f;
    float time_ = 0.0f;
};

}  // namespace engine
