#pragma once
// InitializePlayer: the base of everything bound to the player's vehicle (the player's input,
// the dashboard, the vehicle camera). Binding activates the component's object and hands it the
// vehicle; unbinding clears it and deactivates the object.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/vehicle/CarController.h"

namespace game {

class GameController;

class InitializePlayer : public engine::Component {
public:
    engine::Ref<VehicleController> TargetVehicle;

    VehicleController* Vehicle() const { return vehicle_.get(); }
    CarController* Car() const { return car_.get(); }
    bool IsInitialized() const { return isInitialized_; }
    static game::GameController* GameController();

    // The vehicle a component looks for at first activation: the race's bike, the one its follow
    // camera chases (through IRaceSession). Outside a race there is none, and an unbound
    // component sleeps. FindTargetVehicle() may install another lookup (tests, other scenes).
    static VehicleController* LookUpTargetVehicle();
    static std::function<VehicleController*()>& FindTargetVehicle();

    void Start() override;
    virtual bool Initialize(VehicleController* vehicle);
    virtual void Uninitialize();

private:
    engine::Ref<VehicleController> vehicle_;
    engine::Ref<CarController> car_;
    bool isInitialized_ = false;
};

}  // namespace game
