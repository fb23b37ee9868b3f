/*
 * Turns touches, mouse, keys and axes into driving values that the car pulls through the
 * ICarControl getters: the engine stage, for one, asks for throttle, brake and boost whenever it
 * runs. Initialize hands this object to the car and Uninitialize takes it back; in between, Update
 * refreshes the values once a frame. On-screen controls write the same fields through the setters,
 * so whichever source wrote last is what the car sees. Commands such as gears, lights or reset
 * hold no state here: they are passed straight on to the car, its lamps or the player rig, and do
 * nothing when that target is absent.
 */
#include "game/vehicle/CarControllerInput.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"
#include "game/common/ActionExtentions.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarLighting.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/InputHelper.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TurnsStates.h"

namespace game {

using engine::Input;

namespace {

bool OverUI(const engine::Vector2& p) { return InputHelper::IsPointOverUserInterface(p); }

// The touch of a finger this frame, if it is still down.
const engine::Touch* TouchOfFinger(int fingerId) {
    for (const engine::Touch& t : Input::touches()) {
        if (t.fingerId == fingerId) return &t;
    }
    // Null tells UpdateCameraRotation that the finger has gone, and it then lets go of the id.
    return nullptr;
}

}  // namespace

// Binds the player to the vehicle. The lamps are looked up even when the car keeps its own
// control, so light, gear and reset commands still reach a car that this object does not steer.
bool CarControllerInput::Initialize(VehicleController* vehicle) {
    InitializePlayer::Initialize(vehicle);
    isFirstPlayer_ = true;
    if (CarController* car = Car()) {
        CarLighting = car->GetComponent<game::CarLighting>();
        // A control found on the car itself can refuse to give way by answering true to
        // KeepsCarWhenPlayerBinds. With no such control, or one that answers false, the player
        // takes over.
        const ICarControl* own = FindLink<ICarControl>(car->gameObject());
        if (!own || !own->KeepsCarWhenPlayerBinds()) car->SetCarControl(this);
    }
    return IsInitialized();
}

// The car is released before the base class unbinds, while Car() can still be asked for it.
void CarControllerInput::Uninitialize() {
    if (CarController* car = Car()) {
        // Clears the control only if it is still this object; a control that someone else has
        // installed since stays in place.
        if (car->CarControl() == this) car->SetCarControl(nullptr);
    }
    CarLighting = nullptr;
    InitializePlayer::Uninitialize();
}

void CarControllerInput::Update() {
    // Easing comes before the reads, so a steering target read in this frame starts to move
    // horizontal_ in the next one. It also runs before the early return below, so steering set by
    // touch is eased just like the keys.
    EaseHorizontal(engine::Time::deltaTime());
    UpdateCameraRotation();
    // Placed ahead of the touch and mouse check, so these keys work while a finger or the left
    // button is down. ReadFixedKeys relies on this test, as it uses the instance without checking
    // it.
    if (GameController::Instance()) ReadFixedKeys();
    // Without this return, idle keys would overwrite the on-screen controls with zeros in each
    // frame. While it applies, the driving values stay as last set.
    if (Input::touchCount() > 0 || Input::GetMouseButton(0)) return;
    if (UseBindingsFromInputManager) {
        // Must run just before ReadInputManager, which takes the D-pad press flags as computed for
        // this frame.
        UpdateDpad();
        ReadInputManager();
    } else {
        ReadKeyboard();
    }
}

// Moves horizontal_ toward TargetHorizontal without overshooting. Example with both speeds at 10,
// horizontal_ 1, target -1 and dt 0.15: the way to centre is 1 and the reach 1.5, so centre is met
// after 0.1 s; the remaining 0.05 s moves on by 0.5, ending at -0.5.
void CarControllerInput::EaseHorizontal(float dt) {
    const float target = TargetHorizontal;
    // The product is negative only when the two lie on opposite sides of centre. If either is 0
    // this is no reversal: a target of 0 counts as a plain return, and a start from 0 goes
    // outward.
    const bool reversing = target * horizontal_ < 0.0f;
    if (reversing || std::fabs(target) < std::fabs(horizontal_)) {
        // Back toward centre first; on a reversal, what is left of the frame turns the other way.
        const float stop = reversing ? 0.0f : target;
        const float distance = std::fabs(horizontal_ - stop);
        const float reach = HorizontalReturnSpeed * dt;
        if (reach < distance) {
            horizontal_ = engine::Mathf::MoveTowards(horizontal_, stop, reach);
            return;
        }
        horizontal_ = stop;
        if (!reversing) return;
        dt -= distance / HorizontalReturnSpeed;  // reach >= distance > 0, so the speed is not 0
    }
    // Reached when moving outward, when already at the target's magnitude, or with the time left
    // over from a reversal.
    horizontal_ = engine::Mathf::MoveTowards(horizontal_, target, HorizontalChangeSpeed * dt);
}

// Sets viewDelta_ and manualCameraRotation_. Off mobile both come from the mouse; on mobile a
// finger is chosen only when the number of touches changes, and is then followed by id until it
// lifts.
void CarControllerInput::UpdateCameraRotation() {
    if (!engine::Application::isMobilePlatform()) {
        // Tests the movement stored by the previous frame, because viewDelta_ is refreshed only
        // afterwards. The limit is on the squared length, so it means a movement of about 0.22.
        manualCameraRotation_ = RotateCameraWithMousePressed ? Input::GetMouseButton(0) : viewDelta_.sqrMagnitude() > 0.05f;
        viewDelta_ = engine::Vector2(Input::GetAxis(names_.MouseX.follow(MouseX)),
                                     Input::GetAxis(names_.MouseY.follow(MouseY)));
        return;
    }
    const int count = Input::touchCount();
    // Since the choice is made only here, a finger that began on free screen goes on rotating the
    // camera when it slides over a button.
    if (count != TouchCount) {
        // A finger already rotating keeps the role when more fingers land.
        if (count > TouchCount && !manualCameraRotation_) {
            RotateTouchId = -1;
            for (int i = 0; i < count; ++i) {
                const engine::Touch t = Input::GetTouch(i);
                if (t.phase == engine::TouchPhase::Began) {
                    // The id is kept even for a touch that begins on the interface, but rotation
                    // then stays off and its movement is reported as zero. The first new touch in
                    // the list decides; others beginning in the same frame are not looked at.
                    RotateTouchId = t.fingerId;
                    if (!OverUI(t.position)) manualCameraRotation_ = true;
                    break;
                }
            }
        } else if (count < TouchCount && manualCameraRotation_) {
            manualCameraRotation_ = false;
            RotateTouchId = -1;
            for (int i = 0; i < count; ++i) {
                const engine::Touch t = Input::GetTouch(i);
                if (!OverUI(t.position)) {
                    RotateTouchId = t.fingerId;
                    manualCameraRotation_ = true;
                    break;
                }
            }
        }
        TouchCount = count;
    }
    // The rotating finger is found by its id: finger ids need not match positions in the list
    // once an earlier finger has lifted.
    if (const engine::Touch* t = RotateTouchId >= 0 ? TouchOfFinger(RotateTouchId) : nullptr) {
        // Copies the touch into the member, so the pointer into the input list is not kept beyond
        // this call.
        Touch = *t;
        // A finger resting on a HUD button is no camera input, whatever it does.
        viewDelta_ = manualCameraRotation_ ? Touch.deltaPosition : engine::Vector2::zero;
    } else {
        // Forgets the id, so that a later touch given the same number is not mistaken for this
        // finger.
        RotateTouchId = -1;
        viewDelta_ = engine::Vector2::zero;
    }
}

// Needs a live GameController; Update checks for it before calling.
void CarControllerInput::ReadFixedKeys() {
    game::GameController* gc = game::GameController::Instance();
    if (Input::GetKeyDown(engine::KeyCode::F3)) gc->RestartScene();
    if (Input::GetKeyDown(engine::KeyCode::N)) gc->SetNextCar();
    if (Input::GetKeyDown(engine::KeyCode::Equals)) gc->ChangeTimeScale(0.1f);
    if (Input::GetKeyDown(engine::KeyCode::Minus)) gc->ChangeTimeScale(-0.1f);
}

// Steering takes the axis raw (keys -1, 0 or 1; a stick as it is): the ease in step 1 shapes it,
// rather than the axis smoothing stacked on top.
void CarControllerInput::ReadKeyboard() {
    TargetHorizontal = Input::GetAxisRaw(names_.HorizontalAxis.follow(HorizontalAxis));
    // One axis serves both pedals, so at most one is above zero: -0.4 gives throttle 0 and brake
    // 0.4.
    const float v = Input::GetAxis(names_.VerticalAxis.follow(VerticalAxis));
    acceleration_ = std::max(v, 0.0f);
    brakeReverse_ = std::max(-v, 0.0f);
    // The up key wins when both are held.
    pitch_ = Input::GetKey(PichUpKey) ? 1.0f : (Input::GetKey(PichDownKey) ? -1.0f : 0.0f);
    // Hand brake and boost last as long as the key is held, so they use GetKey; the commands below
    // use GetKeyDown to act once per press.
    handBrake_ = Input::GetKey(HandBrakeKey);
    boost_ = Input::GetKey(BoostKey);
    if (Input::GetKeyDown(NextGearKey)) NextGear();
    if (Input::GetKeyDown(PrevGearKey)) PrevGear();
    if (Input::GetKeyDown(SwitchLightsKey)) SwitchLights();
    if (Input::GetKeyDown(SwitchLeftTurnLightsKey)) SwitchLeftTurnSignal();
    if (Input::GetKeyDown(SwitchRightTurnLightsKey)) SwitchRightTurnSignal();
    if (Input::GetKeyDown(SwitchAlarmKey)) SwitchAlarm();
    if (Input::GetKeyDown(ConnectTrailerKey)) ConnectTrailer();
    if (Input::GetKeyDown(ResetCarKey)) ResetCar();
    if (Input::GetKeyDown(RestoreCarKey)) RestoreCar();
    if (Input::GetKeyDown(ChangeViewKey)) ChangeView();
    if (Input::GetKeyDown(EnterExitKey)) TryExitFromCar();
}

void CarControllerInput::ReadInputManager() {
    TargetHorizontal = Input::GetAxisRaw(names_.SteerAxis.follow(SteerAxis));
    // Throttle and brake have separate axes here, so both can be above zero at once. Clamping
    // drops the negative half of each axis.
    acceleration_ = engine::Mathf::Clamp01(Input::GetAxis(names_.AccelerationAxis.follow(AccelerationAxis)));
    brakeReverse_ = engine::Mathf::Clamp01(Input::GetAxis(names_.BrakeReverseAxis.follow(BrakeReverseAxis)));
    pitch_ = engine::Mathf::Clamp(Input::GetAxis(names_.PitchAxis.follow(PitchAxis)), -1.0f, 1.0f);
    handBrake_ = Input::GetButton(names_.HandBrakeButton.follow(HandBrakeButton));
    boost_ = Input::GetButton(names_.BoostButton.follow(BoostButton));
    if (Input::GetButtonDown(names_.NextGearButton.follow(NextGearButton))) NextGear();
    if (Input::GetButtonDown(names_.PrevGearButton.follow(PrevGearButton))) PrevGear();
    if (Input::GetButtonDown(names_.SwitchLightsButton.follow(SwitchLightsButton))) SwitchLights();
    // Button and D-pad are joined in one test, so pressing both in the same frame still sends the
    // command once.
    if (Input::GetButtonDown(names_.SwitchLeftTurnLightsButton.follow(SwitchLeftTurnLightsButton)) || DpadLeftDown) SwitchLeftTurnSignal();
    if (Input::GetButtonDown(names_.SwitchRightTurnLightsButton.follow(SwitchRightTurnLightsButton)) || DpadRightDown) SwitchRightTurnSignal();
    if (Input::GetButtonDown(names_.SwitchAlarmButton.follow(SwitchAlarmButton)) || DpadDownDown) SwitchAlarm();
    if (Input::GetButtonDown(names_.ConnectTrailerButton.follow(ConnectTrailerButton)) || DpadUpDown) ConnectTrailer();
    if (Input::GetButtonDown(names_.ResetCarButton.follow(ResetCarButton))) ResetCar();
    // A named button, not a key name: "RestoreCar" is bound to F2 and a pad button.
    if (Input::GetButtonDown(names_.RestoreCarButton.follow(RestoreCarButton))) RestoreCar();
    if (Input::GetButtonDown(names_.ChangeViewButton.follow(ChangeViewButton))) ChangeView();
    if (Input::GetButtonDown(names_.EnterExitButton.follow(EnterExitButton))) TryExitFromCar();
}

// Turns the two D-pad axes into one-frame press flags. Truncation toward zero means a direction
// counts only at full deflection: 0.9 becomes 0, 1.0 becomes 1.
void CarControllerInput::UpdateDpad() {
    const int x = static_cast<int>(std::trunc(Input::GetAxis(names_.DpadX.follow(DpadX))));
    const int y = static_cast<int>(std::trunc(Input::GetAxis(names_.DpadY.follow(DpadY))));
    const int px = static_cast<int>(PrevDpadValue.x);
    const int py = static_cast<int>(PrevDpadValue.y);
    // A press needs the axis to have been at 0 on the previous reading. Holding the direction
    // gives no second press, nor does a jump straight from left to right.
    DpadRightDown = x >= 1 && px == 0;
    DpadLeftDown = x <= -1 && px == 0;
    DpadUpDown = y >= 1 && py == 0;
    DpadDownDown = y <= -1 && py == 0;
    // Stores the truncated values, so the casts above lose nothing on the next call.
    PrevDpadValue = engine::Vector2(static_cast<float>(x), static_cast<float>(y));
}

void CarControllerInput::NextGear() {
    if (Car()) Car()->NextGear();
}
void CarControllerInput::PrevGear() {
    if (Car()) Car()->PrevGear();
}

// CarLighting is null before binding, after Uninitialize and for a car without lamps; the light
// commands then do nothing.
void CarControllerInput::SwitchLights() {
    if (CarLighting) CarLighting->SwitchMainLights();
}
void CarControllerInput::SwitchLeftTurnSignal() {
    if (CarLighting) CarLighting->TurnsEnable(TurnsStates::Left);
}
void CarControllerInput::SwitchRightTurnSignal() {
    if (CarLighting) CarLighting->TurnsEnable(TurnsStates::Right);
}
void CarControllerInput::SwitchAlarm() {
    if (CarLighting) CarLighting->TurnsEnable(TurnsStates::Alarm);
}

void CarControllerInput::ConnectTrailer() {
    if (Car()) Car()->TryConnectDisconnectTrailer();
}
// Reset and restore go through Vehicle() rather than Car(), as they are asked of the vehicle and
// not of its car-specific part.
void CarControllerInput::ResetCar() {
    if (Vehicle()) Vehicle()->ResetVehicle();
}
void CarControllerInput::RestoreCar() {
    if (Vehicle()) Vehicle()->RestoreVehicle();
}
// Only raises the action; changing the view is left to whoever listens.
void CarControllerInput::ChangeView() { ActionExtentions::SafeInvoke(OnChangeViewAction); }

// The rig is looked up on each call rather than cached; without one among the parents the command
// is ignored.
void CarControllerInput::TryExitFromCar() {
    if (auto* rig = GetComponentInParent<PlayerController>(true)) rig->ExitFromCar();
}

// Publishes settings and commands under string names. Data refers to these strings, so renaming
// one here cuts off what was saved under the old name. Working state such as TargetHorizontal or
// RotateTouchId is not registered.
SKY_COMPONENT(CarControllerInput, game::InitializePlayer) {
    t.Field("HorizontalChangeSpeed", &CarControllerInput::HorizontalChangeSpeed);
    t.Field("HorizontalReturnSpeed", &CarControllerInput::HorizontalReturnSpeed);
    t.Field("RotateCameraWithMousePressed", &CarControllerInput::RotateCameraWithMousePressed);
    t.Field("UseBindingsFromInputManager", &CarControllerInput::UseBindingsFromInputManager);
    // This axis and the next, with the key fields below them, are used by ReadKeyboard, when
    // UseBindingsFromInputManager is off.
    t.Field("HorizontalAxis", &CarControllerInput::HorizontalAxis);
    t.Field("VerticalAxis", &CarControllerInput::VerticalAxis);
    t.Field("PichUpKey", &CarControllerInput::PichUpKey);
    t.Field("PichDownKey", &CarControllerInput::PichDownKey);
    t.Field("NextGearKey", &CarControllerInput::NextGearKey);
    t.Field("PrevGearKey", &CarControllerInput::PrevGearKey);
    t.Field("SwitchLightsKey", &CarControllerInput::SwitchLightsKey);
    t.Field("SwitchLeftTurnLightsKey", &CarControllerInput::SwitchLeftTurnLightsKey);
    t.Field("SwitchRightTurnLightsKey", &CarControllerInput::SwitchRightTurnLightsKey);
    t.Field("SwitchAlarmKey", &CarControllerInput::SwitchAlarmKey);
    t.Field("ConnectTrailerKey", &CarControllerInput::ConnectTrailerKey);
    t.Field("ResetCarKey", &CarControllerInput::ResetCarKey);
    t.Field("RestoreCarKey", &CarControllerInput::RestoreCarKey);
    t.Field("ChangeViewKey", &CarControllerInput::ChangeViewKey);
    t.Field("HandBrakeKey", &CarControllerInput::HandBrakeKey);
    t.Field("BoostKey", &CarControllerInput::BoostKey);
    t.Field("EnterExitKey", &CarControllerInput::EnterExitKey);
    // From here to DpadY the names matter only with UseBindingsFromInputManager on; MouseX and
    // MouseY are read in either mode, but not on mobile.
    t.Field("SteerAxis", &CarControllerInput::SteerAxis);
    t.Field("AccelerationAxis", &CarControllerInput::AccelerationAxis);
    t.Field("BrakeReverseAxis", &CarControllerInput::BrakeReverseAxis);
    t.Field("PitchAxis", &CarControllerInput::PitchAxis);
    t.Field("NextGearButton", &CarControllerInput::NextGearButton);
    t.Field("PrevGearButton", &CarControllerInput::PrevGearButton);
    t.Field("SwitchLightsButton", &CarControllerInput::SwitchLightsButton);
    t.Field("SwitchLeftTurnLightsButton", &CarControllerInput::SwitchLeftTurnLightsButton);
    t.Field("SwitchRightTurnLightsButton", &CarControllerInput::SwitchRightTurnLightsButton);
    t.Field("SwitchAlarmButton", &CarControllerInput::SwitchAlarmButton);
    t.Field("ConnectTrailerButton", &CarControllerInput::ConnectTrailerButton);
    t.Field("ResetCarButton", &CarControllerInput::ResetCarButton);
    t.Field("RestoreCarButton", &CarControllerInput::RestoreCarButton);
    t.Field("ChangeViewButton", &CarControllerInput::ChangeViewButton);
    t.Field("HandBrakeButton", &CarControllerInput::HandBrakeButton);
    t.Field("BoostButton", &CarControllerInput::BoostButton);
    t.Field("EnterExitButton", &CarControllerInput::EnterExitButton);
    t.Field("DpadX", &CarControllerInput::DpadX);
    t.Field("DpadY", &CarControllerInput::DpadY);
    t.Field("MouseX", &CarControllerInput::MouseX);
    t.Field("MouseY", &CarControllerInput::MouseY);
    // On-screen controls in scene data drive the bike through these.
    t.Op("SetAcceleration", &CarControllerInput::SetAcceleration);
    t.Op("SetBrakeReverse", &CarControllerInput::SetBrakeReverse);
    // Sets the target and not the steering itself, so an on-screen control passes through the same
    // easing.
    t.Op("SetSteer", &CarControllerInput::SetSteer);
    t.Op("SetPitch", &CarControllerInput::SetPitch);
    t.Op("SetHandBrake", &CarControllerInput::SetHandBrake);
    t.Op("SetBoost", &CarControllerInput::SetBoost);
    // The commands from here on are the very methods the keys call, so an on-screen button and a
    // key have the same effect.
    t.Op("NextGear", &CarControllerInput::NextGear);
    t.Op("PrevGear", &CarControllerInput::PrevGear);
    t.Op("SwitchLights", &CarControllerInput::SwitchLights);
    t.Op("SwitchLeftTurnSignal", &CarControllerInput::SwitchLeftTurnSignal);
    t.Op("SwitchRightTurnSignal", &CarControllerInput::SwitchRightTurnSignal);
    t.Op("SwitchAlarm", &CarControllerInput::SwitchAlarm);
    t.Op("ConnectTrailer", &CarControllerInput::ConnectTrailer);
    t.Op("ResetCar", &CarControllerInput::ResetCar);
    t.Op("RestoreCar", &CarControllerInput::RestoreCar);
    t.Op("ChangeView", &CarControllerInput::ChangeView);
    t.Op("TryExitFromCar", &CarControllerInput::TryExitFromCar);
}

}  // namespace game
