/*
 * Answers input questions with a fallback for each platform: zero without an accelerometer, the
 * mouse position off mobile, and the engine's UI hit test unless another test is installed.
 */
#include "game/vehicle/InputHelper.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/UISystem.h"

namespace game {

bool InputHelper::EscapeWasPresed() { return engine::Input::GetKeyDown(engine::KeyCode::Escape); }

int InputHelper::GetGamepadNames(std::vector<std::string>& names) {
    names.clear();
    return 0;
}

engine::Vector3 InputHelper::GetAccelerometerData() {
    return engine::Input::supportsAccelerometer() ? engine::Input::acceleration() : engine::Vector3::zero;
}

engine::Vector2 InputHelper::GetNearestTouchPosition(const engine::Vector2& point) {
    if (!engine::Application::isMobilePlatform()) {
        const engine::Vector3 m = engine::Input::mousePosition();
        return {m.x, m.y};
    }
    engine::Vector2 best = engine::Vector2::zero;
    // A negative value marks that no touch has been taken yet, so the first one is accepted.
    // Squared distances suffice for comparing: offsets (3, 4) and (6, 0) give 25 and 36, and the
    // first wins. Without touches the result is zero.
    float bestDistance = -1.0f;
    for (const engine::Touch& t : engine::Input::touches()) {
        const float d = (t.position - point).sqrMagnitude();
        if (bestDistance < 0.0f || d < bestDistance) {
            bestDistance = d;
            best = t.position;
        }
    }
    return best;
}

bool InputHelper::IsPointOverUserInterface(const engine::Vector2& point) {
    if (auto& test = IsOverUserInterface()) return test(point);
    engine::UISystem* ui = engine::UISystem::Find();
    // Without a UI system no point counts as covered.
    return ui && ui->eventSystem().IsPointOverUI(point);
}

std::function<bool(const engine::Vector2&)>& InputHelper::IsOverUserInterface() {
    static std::function<bool(const engine::Vector2&)> test;
    return test;
}

}  // namespace game
