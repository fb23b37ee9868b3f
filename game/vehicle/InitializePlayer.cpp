/*
 * Keeps the link between a component and the vehicle it serves, and ties the component's active
 * state to that link. Start looks a vehicle up and either binds to it or puts the object to sleep,
 * unless something has already bound it.
 */
#include "game/vehicle/InitializePlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "game/common/IRaceSession.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"

namespace game {

game::GameController* InitializePlayer::GameController() { return game::GameController::Instance(); }

// The static lives inside the function, so it exists before its first use, and the returned
// reference lets callers assign a lookup.
std::function<VehicleController*()>& InitializePlayer::FindTargetVehicle() {
    static std::function<VehicleController*()> find;
    return find;
}

VehicleController* InitializePlayer::LookUpTargetVehicle() {
    if (auto& find = FindTargetVehicle()) return find();
    IRaceSession* race = IRaceSession::Current();
    engine::GameObject* bike = race ? race->CurrentBike() : nullptr;
    return bike ? bike->GetComponent<VehicleController>() : nullptr;
}

void InitializePlayer::Start() {
    TargetVehicle = LookUpTargetVehicle();
    if (TargetVehicle && !isInitialized_) {
        Initialize(TargetVehicle);
    } else if (!TargetVehicle && !isInitialized_) {
        gameObject().SetActive(false);
    }
}

bool InitializePlayer::Initialize(VehicleController* vehicle) {
    // The old binding is released through the virtual call, so a derived class undoes its own part
    // too. That also deactivates the object, which is why activation comes after.
    if (isInitialized_) Uninitialize();
    gameObject().SetActive(true);
    vehicle_ = vehicle;
    // Null for a vehicle that is not a car; the binding still succeeds.
    car_ = dynamic_cast<CarController*>(vehicle);
    isInitialized_ = vehicle != nullptr;
    if (!vehicle) engine::Debug::LogError("Error initialize player: Car is null");
    return isInitialized_;
}

void InitializePlayer::Uninitialize() {
    vehicle_ = nullptr;
    car_ = nullptr;
    isInitialized_ = false;
    gameObject().SetActive(false);
}

SKY_COMPONENT(InitializePlayer, engine::Component) {}

}  // namespace game
