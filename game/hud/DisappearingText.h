#pragma once
// DisappearingText: a floating text in the world that fades out over DisappearTime seconds and
// removes itself once something passes into (or out of) its trigger volume. A second collider
// during the fade does not restart it.
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text3D;
}

namespace game {

// Which crossing of the trigger volume starts the fade.
enum class DisappearAction { OnEnter = 0, OnExit = 1 };
SKY_ENUM(DisappearAction, {"OnEnter", 0}, {"OnExit", 1})

class DisappearingText : public engine::Component {
public:
    engine::Ref<engine::Text3D> Text;
    float DisappearTime = 3.0f;  // s of the fade
    DisappearAction Action = DisappearAction::OnEnter;
    engine::CoroutineHandle DisappearSequence;

    bool WantsUpdates() const override { return false; }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    engine::Routine OnDisappear();

private:
    void Begin();
};

}  // namespace game
