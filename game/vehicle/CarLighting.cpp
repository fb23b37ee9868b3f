/*
 * Sorts the lamps below this object into groups by type and switches whole groups on request. Gear
 * changes arrive through an event subscription, the brake is polled each frame, and the main and
 * turn lamps wait for commands. The SetActive methods and turn commands run through ForChain,
 * which repeats them on the lighting chained behind. Blinking is a coroutine that shares
 * ActiveTurns with the code that stops it, so the lamps it lit can be darkened at any moment.
 */
#include "game/vehicle/CarLighting.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "game/vehicle/CarController.h"

namespace game {

CarController* CarLighting::Car() const { return car_.get(); }

void CarLighting::setCar(CarController* car) {
    if (CarController* old = car_.get()) {
        // Unsubscribing comes first and needs the old car's token, which the new subscription
        // below overwrites.
        old->OnChangeGearAction.Remove(gearToken_);
        SetActiveReverse(false);
    }
    car_ = car;
    // The handler captures this component, so it must be removed before the component goes;
    // OnDestroy does that through setCar(nullptr).
    if (car) gearToken_ = car->OnChangeGearAction.Add([this](int gear) { SetActiveReverse(gear < 0); });
}

void CarLighting::Start() {
    for (LightObject* lamp : GetComponentsInChildren<LightObject>()) {
        switch (lamp->CarLightType) {
            case CarLightType::Main: MainLights.emplace_back(lamp); break;
            case CarLightType::Brake: BrakeLights.emplace_back(lamp); break;
            case CarLightType::TurnLeft: LeftTurnLights.emplace_back(lamp); break;
            case CarLightType::TurnRight: RightTurnLights.emplace_back(lamp); break;
            case CarLightType::Reverse: ReverseLights.emplace_back(lamp); break;
        }
    }
    // A trailer may have no CarController: car_ is then null and Update sees no brake request.
    setCar(GetComponent<CarController>());
    for (const Group* group : {&MainLights, &ReverseLights, &BrakeLights, &LeftTurnLights, &RightTurnLights}) {
        for (const auto& lamp : *group) {
            if (lamp) lamp->TryInitSoftSwitch();
        }
    }
}

void CarLighting::OnDestroy() { setCar(nullptr); }

// A sequence stops with its object; a later command must not see it as running.
void CarLighting::OnDisable() { TurnsSequence = engine::CoroutineHandle{}; }

void CarLighting::Update() {
    CarController* car = car_.get();
    const bool brake = car && car->CurrentBrake() > 0.0f;
    // Lamps are commanded only when the request changes. A chained lighting without a car keeps
    // InBrake false, so its own Update leaves alone the brake lamps lit from ahead.
    if (brake == InBrake) return;
    InBrake = brake;
    SetActiveBrake(brake);
}

void CarLighting::SwitchGroup(const Group& lamps, bool value) {
    for (const auto& lamp : lamps) {
        if (lamp) lamp->Switch(value, false);
    }
}

// Runs f here, then on each lighting behind. In a loop A, B, A the second visit to A finds
// inChain_ set and returns. For the same reason a ForChain call made inside f on this object does
// nothing, so f must work on its own lamps directly, as ApplyTurns does.
template <typename F>
void CarLighting::ForChain(F&& f) {
    if (inChain_) return;
    inChain_ = true;
    f(*this);
    if (CarLighting* next = additional_.get()) next->ForChain(f);
    inChain_ = false;
}

void CarLighting::SetActiveMainLights(bool value) {
    ForChain([value](CarLighting& l) { SwitchGroup(l.MainLights, value); });
}
void CarLighting::SetActiveBrake(bool value) {
    ForChain([value](CarLighting& l) { SwitchGroup(l.BrakeLights, value); });
}
void CarLighting::SetActiveReverse(bool value) {
    ForChain([value](CarLighting& l) { SwitchGroup(l.ReverseLights, value); });
}

void CarLighting::SwitchMainLights() {
    // Without main lamps of its own the switch is ignored: the flag stays as it was and the chain
    // is not told.
    if (MainLights.empty()) return;
    MainLightsIsOn = !MainLightsIsOn;
    SetActiveMainLights(MainLightsIsOn);
}

void CarLighting::TurnsDisable() {
    // The sequence is stopped before the lamps go dark, otherwise it could light them again.
    // ActiveTurns still holds the group that was blinking.
    if (TurnsSequence) StopCoroutine(TurnsSequence);
    TurnsSequence = engine::CoroutineHandle{};
    SwitchGroup(ActiveTurns, false);
}

// The toggle is settled once, against this object's state. With the car on Left and a trailer on
// Off, a second Left gives Off for both; compared separately, the trailer would start blinking.
void CarLighting::TurnsEnable(TurnsStates state) {
    // The same command twice stops the blinking; the lamps behind follow the state reached here,
    // so a trailer never blinks out of step with its car.
    const TurnsStates next = state == CurrentTurnsState ? TurnsStates::Off : state;
    ForChain([next](CarLighting& l) { l.ApplyTurns(next); });
}

// TurnsDisable has to run before ActiveTurns is cleared, since it darkens that list. On an
// inactive object the state is recorded but no sequence starts.
void CarLighting::ApplyTurns(TurnsStates state) {
    TurnsDisable();
    CurrentTurnsState = state;
    if (state == TurnsStates::Off) return;
    ActiveTurns.clear();
    if (gameObject().activeInHierarchy()) TurnsSequence = StartCoroutine(Blink(state));
}

engine::Routine CarLighting::Blink(TurnsStates state) {
    ActiveTurns.clear();
    // Alarm passes both tests: the left lamps are copied in, then the right ones appended.
    if (state == TurnsStates::Left || state == TurnsStates::Alarm) ActiveTurns = LeftTurnLights;
    if (state == TurnsStates::Right || state == TurnsStates::Alarm) {
        ActiveTurns.insert(ActiveTurns.end(), RightTurnLights.begin(), RightTurnLights.end());
    }
    // Never ends by itself. At 0.5 s per half, one blink takes a second.
    for (;;) {
        SwitchGroup(ActiveTurns, true);
        co_await engine::Wait(TurnsSwitchHalfRepeatTime);
        SwitchGroup(ActiveTurns, false);
        co_await engine::Wait(TurnsSwitchHalfRepeatTime);
    }
}

void CarLighting::SwithOffAllLights() {
    SetActiveMainLights(false);
    SetActiveBrake(false);
    SetActiveReverse(false);
    // ApplyTurns also resets CurrentTurnsState along the chain, which TurnsDisable alone would
    // not.
    ForChain([](CarLighting& l) { l.ApplyTurns(TurnsStates::Off); });
}

void CarLighting::setAdditionalLighting(CarLighting* lighting) {
    // Linking to itself counts as unlinking. A null only cuts the link and sends no lamp commands.
    if (lighting == this) lighting = nullptr;
    additional_ = lighting;
    if (!lighting) return;
    // What is lit here now is lit there too, blinking in step.
    lighting->SetActiveMainLights(MainLightsIsOn);
    lighting->SetActiveBrake(InBrake);
    // The gear is read from the car because no flag here remembers the reverse lamps.
    const bool reverse = car_ && car_->CurrentGear() < 0;
    lighting->SetActiveReverse(reverse);
    lighting->ForChain([state = CurrentTurnsState](CarLighting& l) { l.ApplyTurns(state); });
    // The sequence here restarts too, so both begin a lit phase together; left running, it could
    // be anywhere in its cycle.
    if (CurrentTurnsState != TurnsStates::Off) ApplyTurns(CurrentTurnsState);
}

SKY_COMPONENT(CarLighting, engine::Component) {
    t.Field("TurnsSwitchHalfRepeatTime", &CarLighting::TurnsSwitchHalfRepeatTime);
    t.Op("SwitchMainLights", &CarLighting::SwitchMainLights);
    t.Op("TurnsDisable", &CarLighting::TurnsDisable);
    t.Op("SwithOffAllLights", &CarLighting::SwithOffAllLights);
}

}  // namespace game
