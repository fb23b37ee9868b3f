/*
 * Lets the crossing chosen by Action start a single coroutine, which lowers the text's alpha frame
 * by frame and then destroys the text's object.
 */
#include "game/hud/DisappearingText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Text3D.h"

namespace game {

void DisappearingText::OnTriggerEnter(engine::Collider&) {
    if (Action == DisappearAction::OnEnter) Begin();
}

void DisappearingText::OnTriggerExit(engine::Collider&) {
    if (Action == DisappearAction::OnExit) Begin();
}

void DisappearingText::Begin() {
    // The handle is never reset, so the first crossing is the only one that counts.
    if (DisappearSequence) return;
    DisappearSequence = StartCoroutine(OnDisappear());
}

engine::Routine DisappearingText::OnDisappear() {
    float remaining = DisappearTime;
    while (true) {
        // Checked before the first wait, so a DisappearTime of 0 or less removes the text without
        // a fade.
        if (remaining <= 0.0f) {
            if (Text) engine::Object::Destroy(&Text->gameObject());
            co_return;
        }
        remaining -= engine::Time::deltaTime();
        // With a time of 3 s, 0.75 s left gives alpha 0.25.
        if (Text && DisappearTime > 0.0f) Text->setAlpha(std::max(0.0f, remaining / DisappearTime));
        co_await engine::NextFrame();
    }
}

SKY_COMPONENT(DisappearingText, engine::Component) {
    t.Field("Text", &DisappearingText::Text);
    t.Field("DisappearTime", &DisappearingText::DisappearTime);
    t.Field("Action", &DisappearingText::Action);
}

}  // namespace game
