#pragma once
// TweenPlayer: plays one tween set up in scene data each time Play() is called (bind it to a
// button's click, or call it from code). The tween drives the target object's transform (scale,
// position, rotation as Euler angles) or the colour of its first component that has one
// (engine::IColored: UI graphics, world texts), from `from` to `to` over `duration` seconds after
// `delay`, shaped by `ease`, for `loops` cycles (-1 forever) that restart or go back and forth.
// Play() while playing starts again from the beginning. onComplete fires when the last cycle ends.
//   {"type": "TweenPlayer", "kind": "Scale", "from": [1, 1, 1], "to": [1.2, 1.2, 1], "duration": 0.15,
//    "ease": "OutQuad", "loops": 2, "loopType": "Yoyo", "ignoreTimeScale": true}
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/packages/TweenEase.h"

namespace engine {

class IColored;

enum class TweenKind { Scale = 0, Position = 1, Rotation = 2, Color = 3 };
SKY_ENUM(TweenKind, {"Scale", 0}, {"Position", 1}, {"Rotation", 2}, {"Color", 3})

enum class TweenLoopType { Restart = 0, Yoyo = 1 };
SKY_ENUM(TweenLoopType, {"Restart", 0}, {"Yoyo", 1})

class TweenPlayer : public Component {
public:
    Ref<GameObject> target;  // empty: this object
    TweenKind kind = TweenKind::Scale;
    Vector3 from = Vector3::one;
    Vector3 to = Vector3::one;
    Color fromColor = Color::white;
    Color toColor = Color::white;
    bool fromCurrent = false;  // start from the target's value when Play() is called
    bool local = true;         // position and rotation in the parent's space
    float duration = 0.3f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;             // cycles; -1 plays until stopped
    TweenLoopType loopType = TweenLoopType::Restart;
    bool ignoreTimeScale = false;
    bool playOnStart = false;
    Event<> onComplete;

    void Start() override;
    void Update() override;

    void Play();
    // Holds the target where it is.
    void Stop();
    // Jumps to the end and raises onComplete.
    void Complete();

    bool isPlaying() const { return playing_; }
    // Seconds played since Play(), delay included.
    float elapsed() const { return elapsed_; }

private:
    Transform* TargetTransform() const;
    IColored* TargetColor();
    void Apply(float progress);
    float FinalProgress() const;

    bool playing_ = false;
    float elapsed_ = 0.0f;
    Vector3 startValue_;
    Color startColor_;
    bool reported_ = false;
};

}  // namespace engine
