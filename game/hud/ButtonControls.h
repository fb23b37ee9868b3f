#pragma once
// ButtonControls: the button scheme. Accelerate and brake act on press and release; hand brake,
// boost and the two steering buttons act as soon as a finger slides onto or off them. With the
// joystick variant, an on-screen stick steers while it is held (_joy).
//
// Each frame, while _joy is set: the target steering := the stick's horizontal value.
#include <vector>

#include "engine/packages/Joystick.h"
#include "game/hud/BaseControls.h"

namespace game {

class ButtonControls : public BaseControls {
public:
    engine::Ref<ButtonCustom> AccelerationBtn;
    engine::Ref<ButtonCustom> BrakeReverseBtn;
    engine::Ref<ButtonCustom> LeftSteerBtn;
    engine::Ref<ButtonCustom> RightSteerBtn;
    engine::Ref<ButtonCustom> HandBrakeBtn;
    engine::Ref<ButtonCustom> BoostBtn;
    engine::Ref<engine::Joystick> _joystick;  // optional steering stick, -1..1, 0 centred
    bool _joy = false;                        // the stick steers (it is held)

    bool WantsUpdates() const override { return true; }
    void Awake() override;
    void Init(CarControllerInput* userInput) override;
    void Update() override;

    void Leftcontroldown();
    void Rightcontroldown();
    void LeftcontrolUp();
    void LeftcontrolCOmplete(float x);
    void BosstDown();
    void BosstUp();
    // The stick's press and release: they set and clear _joy, and tell the race controller, which
    // keeps the flag of the scheme it reaches.
    void joyTrue();
    void joyFalse();

    // The scheme a scene-wide search of active objects finds first (the earliest created),
    // from the schemes that have woken, so a per-frame look costs no walk over the scene.
    static ButtonControls* FirstActive();

private:
    inline static std::vector<engine::Ref<ButtonControls>> woken_;  // emptied as they go
};

}  // namespace game
