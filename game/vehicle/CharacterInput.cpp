/*
 * Turns sticks, buttons, keys and axes into one set of move, look, run and jump values, refreshed
 * in each Update for others to read. Entering a vehicle is an event instead, raised at once from a
 * key or a button click. A jump click is held in a flag until the next Update, which turns it into
 * a single frame of jump_. The cursor lock follows the component being enabled and disabled.
 */
#include "game/vehicle/CharacterInput.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/packages/TouchInput.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "game/common/ActionExtentions.h"

namespace game {

using engine::TouchInput;

void CharacterInput::Start() {
    // The tokens are kept because the listeners capture this component; OnDestroy uses them to
    // detach from buttons that may outlive it.
    if (EntrerInCarBtn) enterToken_ = EntrerInCarBtn->onClick().AddListener([this] { RequestEnter(); });
    if (JumpBtn) jumpToken_ = JumpBtn->onClick().AddListener([this] { RequestJump(); });
    if (PfrentForUI) PfrentForUI->SetActive(engine::Application::isMobilePlatform());
}

void CharacterInput::OnEnable() {
    if (LockCursor && !engine::Application::isMobilePlatform()) engine::Cursor::setLockState(engine::CursorLockMode::Locked);
}

void CharacterInput::OnDisable() {
    // Releases the cursor only if it is still locked, so another mode set in the meantime is left
    // alone.
    if (LockCursor && engine::Cursor::lockState() == engine::CursorLockMode::Locked) {
        engine::Cursor::setLockState(engine::CursorLockMode::None);
    }
}

void CharacterInput::OnDestroy() {
    if (EntrerInCarBtn) EntrerInCarBtn->onClick().RemoveListener(enterToken_);
    if (JumpBtn) JumpBtn->onClick().RemoveListener(jumpToken_);
}

void CharacterInput::RequestEnter() { ActionExtentions::SafeInvoke(OnEntrerInCar); }

void CharacterInput::Update() {
    if (TouchInput::GetKeyDown(EnterExitKeyboardKey) || TouchInput::GetKeyDown(EnterExitGamepadKey)) RequestEnter();

    const bool moveHeld = MoveStick && MoveStick->pressed();
    // A held stick replaces the axes completely: held at its centre it gives no movement, even
    // with a key down.
    moveInput_ = moveHeld ? MoveStick->Direction()
                          : engine::Vector2(TouchInput::GetAxis(HorizontalMoveAxis), TouchInput::GetAxis(VerticalMoveAxis));

    const bool touching = TouchInput::touchCount() > 0;
    if ((ViewStick && ViewStick->pressed()) || touching) {
        // Any finger on the screen shuts out the look axes, even one that is not on the look
        // stick. Without a look stick the view then stays still.
        viewInput_ = ViewStick ? ViewStick->Direction() * MobileViewMultiplier : engine::Vector2();
    } else {
        viewInput_ = engine::Vector2(TouchInput::GetAxis(HorizontalViewAxis), TouchInput::GetAxis(VerticalViewAxis));
    }

    // Only the stick runs by deflection; a move axis at full value still needs a run key.
    run_ = TouchInput::GetKey(RunKey) || TouchInput::GetKey(RunGamepadKey) ||
           (moveHeld && moveInput_.magnitude() >= RunStickThreshold);
    // A click can arrive between two updates, so it is read here and cleared just after. Several
    // clicks before one update make one jump, and jump_ falls back to false in the next unless
    // asked for again.
    jump_ = jumpRequested_ || TouchInput::GetKeyDown(JumpKey) || TouchInput::GetKeyDown(JumpGamepadKey);
    jumpRequested_ = false;
}

SKY_COMPONENT(CharacterInput, engine::Component) {
    t.Field("HorizontalMoveAxis", &CharacterInput::HorizontalMoveAxis);
    t.Field("VerticalMoveAxis", &CharacterInput::VerticalMoveAxis);
    t.Field("HorizontalViewAxis", &CharacterInput::HorizontalViewAxis);
    t.Field("VerticalViewAxis", &CharacterInput::VerticalViewAxis);
    t.Field("EnterExitKeyboardKey", &CharacterInput::EnterExitKeyboardKey);
    t.Field("EnterExitGamepadKey", &CharacterInput::EnterExitGamepadKey);
    t.Field("PfrentForUI", &CharacterInput::PfrentForUI);
    t.Field("MoveStick", &CharacterInput::MoveStick);
    t.Field("ViewStick", &CharacterInput::ViewStick);
    t.Field("MobileViewMultiplier", &CharacterInput::MobileViewMultiplier);
    t.Field("EntrerInCarBtn", &CharacterInput::EntrerInCarBtn);
    t.Field("RunKey", &CharacterInput::RunKey);
    t.Field("RunGamepadKey", &CharacterInput::RunGamepadKey);
    t.Field("RunStickThreshold", &CharacterInput::RunStickThreshold);
    t.Field("JumpKey", &CharacterInput::JumpKey);
    t.Field("JumpGamepadKey", &CharacterInput::JumpGamepadKey);
    t.Field("JumpBtn", &CharacterInput::JumpBtn);
    t.Field("LockCursor", &CharacterInput::LockCursor);
    t.Op("RequestJump", &CharacterInput::RequestJump);
    t.Op("RequestEnter", &CharacterInput::RequestEnter);
}

}  // namespace game
