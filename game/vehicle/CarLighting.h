#pragma once
// CarLighting: decides which of a vehicle's lamps are lit. Main lamps follow the driver's switch,
// brake lamps the brake request, reverse lamps the gear; turn signals and hazards blink. Each
// lamp is a LightObject that switches itself (hard or with a fade). A second CarLighting can be
// chained behind (a towed trailer's): every command is repeated on it.
//
// Each frame: the brake lamps switch when the car's brake request starts or ends.
// On a gear change: the reverse lamps are lit exactly in reverse.
// Blinking: a timed sequence lights the blinking lamps for TurnsSwitchHalfRepeatTime seconds,
// then darkens them as long, until the next turn command.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "game/damage/LightObject.h"
#include "game/vehicle/TurnsStates.h"

namespace game {

class CarController;

class CarLighting : public engine::Component {
public:
    float TurnsSwitchHalfRepeatTime = 0.5f;  // s a blinking lamp stays lit, and then dark
    std::vector<engine::Ref<LightObject>> MainLights;
    std::vector<engine::Ref<LightObject>> LeftTurnLights;
    std::vector<engine::Ref<LightObject>> RightTurnLights;
    std::vector<engine::Ref<LightObject>> BrakeLights;
    std::vector<engine::Ref<LightObject>> ReverseLights;
    bool InBrake = false;
    bool MainLightsIsOn = false;
    engine::CoroutineHandle TurnsSequence;
    std::vector<engine::Ref<LightObject>> ActiveTurns;
    TurnsStates CurrentTurnsState = TurnsStates::Off;

    CarController* Car() const;
    // Moves the gear subscription to `car`; the reverse lamps of the old one go out.
    void setCar(CarController* car);
    CarLighting* AdditionalLighting() const { return additional_.get(); }
    // Chains `lighting` behind this one; it takes on the lamps lit here now.
    void setAdditionalLighting(CarLighting* lighting);

    void SwitchMainLights();
    void TurnsEnable(TurnsStates state);
    void TurnsDisable();
    void SetActiveMainLights(bool value);
    void SetActiveBrake(bool value);
    void SetActiveReverse(bool value);
    void SwithOffAllLights();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using Group = std::vector<engine::Ref<LightObject>>;
    static void SwitchGroup(const Group& lamps, bool value);
    void ApplyTurns(TurnsStates state);
    engine::Routine Blink(TurnsStates state);
    template <typename F> void ForChain(F&& f);

    engine::Ref<CarController> car_;
    int gearToken_ = 0;
    engine::Ref<CarLighting> additional_;
    bool inChain_ = false;  // a chain that loops back stops where it started
};

}  // namespace game
