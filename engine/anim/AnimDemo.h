#pragma once
// The AnimDemo scene's behaviours (demo use only).
// AnimDemoMotion sways its object about where it started: a figure of x, y and z sine waves
// (amplitude in metres per axis, one period in seconds, phases in cycles), so IK targets move.
// AnimDemoDriver drives an animator: a float parameter swings as a sine and, when states are
// listed, the animator plays them one after another, each for `stateSeconds`.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Animator;

class AnimDemoMotion : public Component {
public:
    Vector3 amplitude = Vector3::zero;
    float period = 2.0f;
    Vector3 phase = Vector3::zero;

    void Start() override;
    void Update() override;

private:
    Vector3 origin_;
    float time_ = 0.0f;
};

class AnimDemoDriver : public Component {
public:
    Ref<Animator> animator;
    std::string floatParameter;
    float floatAmplitude = 1.0f;
    float floatPeriod = 3.0f;
    std::vector<std::string> states;
    float stateSeconds = 3.0f;

    void Update() override;

private:
    float time_ = 0.0f;
    int playing_ = -1;
};

}  // namespace engine
