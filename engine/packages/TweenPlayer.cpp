/*
 * Turns elapsed time into a progress number and writes the blended value to the target. Play()
 * records the start value and writes it, Update() advances the clock, and both end in Apply(),
 * which eases the progress and sets either a colour or one transform property. playing_ gates
 * Update() and Complete(), so a stopped or finished player does nothing until Play() runs again.
 */
#include "engine/packages/TweenPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Colored.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

void TweenPlayer::Start() {
    if (playOnStart) Play();
}

Transform* TweenPlayer::TargetTransform() const {
    GameObject* go = target;
    return go ? &go->transform() : &transform();
}

// Takes the first component that casts to IColored. Apply() calls this on each colour frame, so
// reported_ limits the warning to one per player instead of one per frame.
IColored* TweenPlayer::TargetColor() {
    GameObject* go = target;
    if (!go) go = &gameObject();
    for (const auto& c : go->components()) {
        if (auto* colored = dynamic_cast<IColored*>(c.get())) return colored;
    }
    if (!reported_) {
        reported_ = true;
        Debug::LogWarning(Format("TweenPlayer on '{0}': '{1}' has no component with a colour", gameObject().name(), go->name()));
    }
    return nullptr;
}

void TweenPlayer::Play() {
    elapsed_ = 0.0f;
    playing_ = true;
    // Set before the fromCurrent branch, so a colour tween whose target has no colour still has a
    // defined start.
    startValue_ = from;
    startColor_ = fromColor;
    if (fromCurrent) {
        Transform* t = TargetTransform();
        switch (kind) {
            case TweenKind::Scale: startValue_ = t->localScale(); break;
            case TweenKind::Position: startValue_ = local ? t->localPosition() : t->position(); break;
            case TweenKind::Rotation: startValue_ = local ? t->localEulerAngles() : t->eulerAngles(); break;
            case TweenKind::Color:
                if (IColored* c = TargetColor()) startColor_ = c->color();
                break;
        }
    }
    // Writes the start value at once. Update() returns early during the delay, so the target holds
    // this value until the delay has passed.
    Apply(0.0f);
}

void TweenPlayer::Stop() { playing_ = false; }

void TweenPlayer::Complete() {
    // Without this guard, a call after Stop() or after the end would raise onComplete again.
    if (!playing_) return;
    // Cleared before the event, so a handler may call Play() and the new run stays active.
    playing_ = false;
    Apply(FinalProgress());
    onComplete.Invoke();
}

float TweenPlayer::FinalProgress() const {
    // A back-and-forth tween with an even number of cycles ends where it began.
    if (loopType == TweenLoopType::Yoyo && loops > 0 && loops % 2 == 0) return 0.0f;
    return 1.0f;
}

void TweenPlayer::Update() {
    if (!playing_) return;
    elapsed_ += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float t = elapsed_ - delay;
    if (t < 0.0f) return;
    // Zero loops play as one cycle. A negative count fails the cycles > 0 tests below, so the
    // tween runs until it is stopped.
    const int cycles = loops == 0 ? 1 : loops;
    // Handled before the divisions by duration further down. An endless tween without a duration
    // just holds its end value.
    if (duration <= 0.0f) {
        if (cycles > 0) Complete();
        else Apply(1.0f);
        return;
    }
    // A little slack: frame times summed in floats land a hair short of the end.
    if (cycles > 0 && t + 1e-4f >= duration * static_cast<float>(cycles)) {
        Complete();
        return;
    }
    // With duration 0.5 and t = 0.7, cycle is 1 and within is 0.4. A Yoyo tween runs odd cycles
    // backward, so it applies 0.6.
    const float cycle = std::floor(t / duration);
    const float within = std::clamp((t - cycle * duration) / duration, 0.0f, 1.0f);
    const bool backward = loopType == TweenLoopType::Yoyo && static_cast<long long>(cycle) % 2 == 1;
    Apply(backward ? 1.0f - within : within);
}

void TweenPlayer::Apply(float progress) {
    const float e = EaseValue(ease, progress);
    if (kind == TweenKind::Color) {
        if (IColored* c = TargetColor()) c->setColor(Color::LerpUnclamped(startColor_, toColor, e));
        return;
    }
    Transform* t = TargetTransform();
    // Unclamped because back and elastic curves leave 0..1, and clamping would cut off the
    // overshoot.
    const Vector3 v = Vector3::LerpUnclamped(startValue_, to, e);
    switch (kind) {
        case TweenKind::Scale: t->setLocalScale(v); break;
        case TweenKind::Position:
            if (local) t->setLocalPosition(v);
            else t->setPosition(v);
            break;
        // Angles are blended as plain numbers, not along the shortest arc: 0 to 360 makes a full
        // turn, and 350 to 10 goes back through 340 degrees.
        case TweenKind::Rotation:
            if (local) t->setLocalRotation(Quaternion::Euler(v));
            else t->setRotation(Quaternion::Euler(v));
            break;
        case TweenKind::Color: break;
    }
}

SKY_COMPONENT(TweenPlayer, Component) {
    t.Field("target", &TweenPlayer::target);
    t.Field("kind", &TweenPlayer::kind);
    t.Field("from", &TweenPlayer::from);
    t.Field("to", &TweenPlayer::to);
    t.Field("fromColor", &TweenPlayer::fromColor);
    t.Field("toColor", &TweenPlayer::toColor);
    t.Field("fromCurrent", &TweenPlayer::fromCurrent);
    t.Field("local", &TweenPlayer::local);
    t.Field("duration", &TweenPlayer::duration);
    t.Field("delay", &TweenPlayer::delay);
    t.Field("ease", &TweenPlayer::ease);
    t.Field("loops", &TweenPlayer::loops);
    t.Field("loopType", &TweenPlayer::loopType);
    t.Field("ignoreTimeScale", &TweenPlayer::ignoreTimeScale);
    t.Field("playOnStart", &TweenPlayer::playOnStart);
    t.Field("onComplete", &TweenPlayer::onComplete);
    t.Op("Play", &TweenPlayer::Play);
    t.Op("Stop", &TweenPlayer::Stop);
    t.Op("Complete", &TweenPlayer::Complete);
}

}  // namespace engine
