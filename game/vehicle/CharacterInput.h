#pragma once
// CharacterInput: the on-foot character's move and look input and its commands. On a phone the
// on-screen sticks and buttons under PfrentForUI drive it; elsewhere the move and look axes, the
// keys and a game controller. Everything is read through the touch-controls input layer, which
// also sees the device's keys and axes.
//
// Each frame, in order:
//   1. the enter key (keyboard or pad) going down raises OnEntrerInCar;
//   2. MoveInput: the move stick while it is held, else the move axes;
//   3. ViewInput: the look stick x MobileViewMultiplier while it is held or a finger is down,
//      else the look axes;
//   4. running (run key held, or the move stick pushed to its rim) and a jump request (jump key
//      down, or the on-screen jump button clicked since the last frame).
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/packages/Joystick.h"
#include "engine/ui/Button.h"

namespace game {

class CharacterInput : public engine::Component {
public:
    std::string HorizontalMoveAxis = "Horizontal";
    std::string VerticalMoveAxis = "Vertical";
    std::string HorizontalViewAxis = "Mouse X";
    std::string VerticalViewAxis = "Mouse Y";
    engine::KeyCode EnterExitKeyboardKey = engine::KeyCode::F;
    engine::KeyCode EnterExitGamepadKey = engine::KeyCode::JoystickButton3;
    engine::Ref<engine::GameObject> PfrentForUI;  // the on-screen controls, shown on a phone only
    engine::Ref<engine::Joystick> MoveStick;      // on-screen stick for walking
    engine::Ref<engine::Joystick> ViewStick;      // on-screen stick for looking
    float MobileViewMultiplier = 10.0f;           // degrees per frame at the look stick's rim
    engine::Ref<engine::Button> EntrerInCarBtn;   // on-screen enter button
    engine::Action<> OnEntrerInCar;               // the player asks to get into a vehicle

    // Running and jumping.
    engine::KeyCode RunKey = engine::KeyCode::LeftShift;
    engine::KeyCode RunGamepadKey = engine::KeyCode::JoystickButton1;
    float RunStickThreshold = 0.95f;  // 0..1 of the move stick's reach that runs
    engine::KeyCode JumpKey = engine::KeyCode::Space;
    engine::KeyCode JumpGamepadKey = engine::KeyCode::JoystickButton0;
    engine::Ref<engine::Button> JumpBtn;  // on-screen jump button
    // On a desktop the cursor is locked while walking, so looking round never stops at the
    // screen's edge; it is free again in a vehicle, in the menus and on leaving the scene.
    bool LockCursor = true;

    const engine::Vector2& MoveInput() const { return moveInput_; }
    const engine::Vector2& ViewInput() const { return viewInput_; }
    bool Run() const { return run_; }
    // True in the frame a jump was asked for.
    bool Jump() const { return jump_; }

    // The on-screen jump button's click (also bindable from scene data).
    void RequestJump() { jumpRequested_ = true; }
    void RequestEnter();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Vector2 moveInput_;
    engine::Vector2 viewInput_;
    bool run_ = false;
    bool jump_ = false;
    bool jumpRequested_ = false;
    int enterToken_ = 0;
    int jumpToken_ = 0;
};

}  // namespace game
