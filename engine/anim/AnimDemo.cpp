/*
 * Two components that give the animation system moving input: one offsets its own transform, the
 * other writes a parameter and requests states on an animator. Each adds up scaled frame time in
 * its own `time_`, so a time scale of 0 freezes both.
 */
#include "engine/anim/AnimDemo.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"

namespace engine {

void AnimDemoMotion::Start() { origin_ = transform().localPosition(); }

void AnimDemoMotion::Update() {
    time_ += Time::deltaTime();
    // The floor keeps the division finite when period is set to zero or below.
    const float w = 2.0f * Mathf::PI / std::max(0.01f, period);
    // Phase is added as whole turns, so 0.25 starts an axis at its peak.
    auto wave = [&](float p) { return std::sin(w * time_ + 2.0f * Mathf::PI * p); };
    transform().setLocalPosition(origin_ + Vector3(amplitude.x * wave(phase.x), amplitude.y * wave(phase.y),
                                                   amplitude.z * wave(phase.z)));
}

void AnimDemoDriver::Update() {
    Animator* a = animator;
    if (!a) a = GetComponent<Animator>();
    if (!a) return;
    time_ += Time::deltaTime();
    if (!floatParameter.empty()) {
        a->SetFloat(floatParameter, floatAmplitude * std::sin(2.0f * Mathf::PI * time_ / std::max(0.01f, floatPeriod)));
    }
    if (!states.empty()) {
        const int n = static_cast<int>(states.size());
        // With three states of 3 seconds, time 7 gives index 2 and time 9 wraps to 0.
        const int want = static_cast<int>(time_ / std::max(0.1f, stateSeconds)) % n;
        // `playing_` starts at -1, so the first update fades to state 0; after that a fade is
        // requested just when the index changes.
        if (want != playing_) {
            playing_ = want;
            a->CrossFadeInFixedTime(states[want], 0.3f);
        }
    }
}

SKY_COMPONENT(AnimDemoMotion, Component) {
    t.Field("amplitude", &AnimDemoMotion::amplitude);
    t.Field("period", &AnimDemoMotion::period);
    t.Field("phase", &AnimDemoMotion::phase);
}

SKY_COMPONENT(AnimDemoDriver, Component) {
    t.Field("animator", &AnimDemoDriver::animator);
    t.Field("floatParameter", &AnimDemoDriver::floatParameter);
    t.Field("floatAmplitude", &AnimDemoDriver::floatAmplitude);
    t.Field("floatPeriod", &AnimDemoDriver::floatPeriod);
    t.Field("states", &AnimDemoDriver::states);
    t.Field("stateSeconds", &AnimDemoDriver::stateSeconds);
}

}  // namespace engine
