#pragma once
// CarControllerInput: the player's ICarControl. Touch controls call its setters; with a keyboard
// or game controller it reads keys and axes itself each frame.
//
// Each frame, in order:
//   1. Horizontal eases toward TargetHorizontal: away from centre at HorizontalChangeSpeed per
//      second, back toward centre at HorizontalReturnSpeed (so a tap nudges, a hold turns, and
//      the bars come back promptly when let go);
//   2. camera rotation input: the rotating touch on a phone, the mouse elsewhere;
//   3. the fixed keys (F3 restart, N next car, = and - time scale) while a GameController exists;
//   4. with no finger down and no left mouse button: the driving keys and axes (the key fields,
//      or the input-manager names with UseBindingsFromInputManager), overwriting the touch
//      controls' values, and the commands (gears, lights, trailer, reset, restore, view, exit).
#include <string>

#include "engine/core/Action.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/InitializePlayer.h"
#include "game/vehicle/VehicleLinks.h"

namespace game {

class CarLighting;

class CarControllerInput : public InitializePlayer, public ICarControl {
public:
    float HorizontalChangeSpeed = 10.0f;  // units of steering per second, away from centre
    float HorizontalReturnSpeed = 10.0f;  // units of steering per second, back toward centre
    bool RotateCameraWithMousePressed = false;
    bool UseBindingsFromInputManager = false;
    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";

    engine::KeyCode PichUpKey = engine::KeyCode::Keypad8;
    engine::KeyCode PichDownKey = engine::KeyCode::Keypad2;
    engine::KeyCode NextGearKey = engine::KeyCode::LeftShift;
    engine::KeyCode PrevGearKey = engine::KeyCode::RightShift;
    engine::KeyCode SwitchLightsKey = engine::KeyCode::L;
    engine::KeyCode SwitchLeftTurnLightsKey = engine::KeyCode::Q;
    engine::KeyCode SwitchRightTurnLightsKey = engine::KeyCode::E;
    engine::KeyCode SwitchAlarmKey = engine::KeyCode::X;
    engine::KeyCode ConnectTrailerKey = engine::KeyCode::T;
    engine::KeyCode ResetCarKey = engine::KeyCode::R;
    engine::KeyCode RestoreCarKey = engine::KeyCode::F2;
    engine::KeyCode ChangeViewKey = engine::KeyCode::C;
    engine::KeyCode HandBrakeKey = engine::KeyCode::Space;
    engine::KeyCode BoostKey = engine::KeyCode::LeftAlt;
    engine::KeyCode EnterExitKey = engine::KeyCode::F;

    std::string SteerAxis = "Steer";
    std::string AccelerationAxis = "Acceleration";
    std::string BrakeReverseAxis = "BrakeReverse";
    std::string PitchAxis = "Pitch";
    std::string NextGearButton = "NextGear";
    std::string PrevGearButton = "PrevGear";
    std::string SwitchLightsButton = "SwitchLights";
    std::string SwitchLeftTurnLightsButton = "SwitchLeftTurnLights";
    std::string SwitchRightTurnLightsButton = "SwitchRightTurnLights";
    std::string SwitchAlarmButton = "SwitchAlarm";
    std::string ConnectTrailerButton = "ConnectTrailer";
    std::string ResetCarButton = "ResetCar";
    std::string RestoreCarButton = "RestoreCar";
    std::string ChangeViewButton = "ChangeView";
    std::string HandBrakeButton = "HandBrake";
    std::string BoostButton = "Boost";
    std::string EnterExitButton = "EnterExit";
    std::string DpadX = "DpadX";
    std::string DpadY = "DpadY";
    std::string MouseX = "Mouse X";
    std::string MouseY = "Mouse Y";

    engine::Action<> OnChangeViewAction;
    float TargetHorizontal = 0.0f;
    engine::Ref<game::CarLighting> CarLighting;  // the car's lamps, found at binding; null without
    int TouchCount = 0;
    engine::Touch Touch;
    int RotateTouchId = -1;
    engine::Vector2 PrevDpadValue;
    bool DpadUpDown = false, DpadDownDown = false, DpadLeftDown = false, DpadRightDown = false;

    // ICarControl
    float Acceleration() const override { return acceleration_; }
    float BrakeReverse() const override { return brakeReverse_; }
    float Horizontal() const override { return horizontal_; }
    float Pitch() const override { return pitch_; }
    bool HandBrake() const override { return handBrake_; }
    bool Boost() const override { return boost_; }

    const engine::Vector2& ViewDelta() const { return viewDelta_; }
    bool ManualCameraRotation() const { return manualCameraRotation_; }
    bool IsFirstPlayer() const { return isFirstPlayer_; }

    void SetAcceleration(float value) { acceleration_ = value; }
    void SetBrakeReverse(float value) { brakeReverse_ = value; }
    void SetSteer(float value) { TargetHorizontal = value; }
    void SetPitch(float value) { pitch_ = value; }
    void SetHandBrake(bool value) { handBrake_ = value; }
    void SetBoost(bool value) { boost_ = value; }
    void SetViewDelta(const engine::Vector2& value) { viewDelta_ = value; }

    void NextGear();
    void PrevGear();
    void SwitchLights();
    void SwitchLeftTurnSignal();
    void SwitchRightTurnSignal();
    void SwitchAlarm();
    void ConnectTrailer();
    void ResetCar();
    void RestoreCar();
    void ChangeView();
    void TryExitFromCar();

    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void Update() override;

private:
    void EaseHorizontal(float dt);
    void UpdateCameraRotation();
    void ReadFixedKeys();
    void ReadKeyboard();
    void ReadInputManager();
    void UpdateDpad();

    // The axis and button names above, resolved once: they are read every frame.
    struct InputNames {
        engine::InputName HorizontalAxis;
        engine::InputName VerticalAxis;
        engine::InputName SteerAxis;
        engine::InputName AccelerationAxis;
        engine::InputName BrakeReverseAxis;
        engine::InputName PitchAxis;
        engine::InputName NextGearButton;
        engine::InputName PrevGearButton;
        engine::InputName SwitchLightsButton;
        engine::InputName SwitchLeftTurnLightsButton;
        engine::InputName SwitchRightTurnLightsButton;
        engine::InputName SwitchAlarmButton;
        engine::InputName ConnectTrailerButton;
        engine::InputName ResetCarButton;
        engine::InputName RestoreCarButton;
        engine::InputName ChangeViewButton;
        engine::InputName HandBrakeButton;
        engine::InputName BoostButton;
        engine::InputName EnterExitButton;
        engine::InputName DpadX;
        engine::InputName DpadY;
        engine::InputName MouseX;
        engine::InputName MouseY;
    };
    InputNames names_;

    float acceleration_ = 0.0f;
    float brakeReverse_ = 0.0f;
    float horizontal_ = 0.0f;
    float pitch_ = 0.0f;
    bool handBrake_ = false;
    bool boost_ = false;
    engine::Vector2 viewDelta_;
    bool manualCameraRotation_ = false;
    bool isFirstPlayer_ = false;
};

}  // namespace game
