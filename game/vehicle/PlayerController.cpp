/*
 * Creates the player's rig on demand and moves it between vehicles. Binding goes through the base
 * class first, then to the listed parts, then to the vehicle's player flag and the audio listener;
 * unbinding takes these back and stops a car's engine. Leaving a car ends with OnExitAction, by
 * which time the rig is already free.
 */
#include "game/vehicle/PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "game/common/ActionExtentions.h"
#include "game/common/B.h"
#include "game/vehicle/CarController.h"

namespace game {

void PlayerController::Awake() { instance_ = this; }

engine::GameObject* PlayerController::RigTemplate() {
    ResourcesSettings& rs = B::ResourcesSettings();
    const bool mobile = B::GameSettings().IsMobilePlatform();
    engine::GameObject* rig = mobile ? rs.PlayerControllerTemplate_ForMobile.get() : rs.PlayerControllerTemplate.get();
    if (!rig) {
        engine::Debug::LogError(mobile ? "No player rig: ResourcesSettings has no PlayerControllerTemplate_ForMobile"
                                       : "No player rig: ResourcesSettings has no PlayerControllerTemplate");
    }
    return rig;
}

PlayerController* PlayerController::GetOrCreatePlayerController() {
    if (instance_) return instance_.get();
    engine::GameObject* prefab = RigTemplate();
    if (!prefab) return nullptr;
    engine::GameObject* rig = engine::Instantiate(prefab);
    PlayerController* pc = rig ? rig->GetComponent<PlayerController>() : nullptr;
    // Awake records the instance as well; this covers a rig whose Awake has not run yet, so the
    // next call does not make a second one.
    if (pc) instance_ = pc;
    return pc;
}

// Clears the flag on the vehicle when the rig is destroyed while still bound.
void PlayerController::OnDestroy() {
    if (Vehicle()) Vehicle()->setIsPlayerVehicle(false);
}

bool PlayerController::Initialize(VehicleController* vehicle) {
    // For a rig already bound, the base call runs Uninitialize below first, releasing the old
    // vehicle and parts. A null vehicle fails here, and the rig's object is destroyed.
    if (!InitializePlayer::Initialize(vehicle)) {
        engine::Object::Destroy(&gameObject());
        return false;
    }
    for (const auto& part : InitializeObjects) {
        if (part) part->Initialize(vehicle);
    }
    vehicle->setIsPlayerVehicle(true);
    if (Car() && NeedAddAudiolistinerToCar) {
        if (IVehicleSFX* sfx = Car()->VehicleSFX()) sfx->AddStudioListiner();
    }
    return true;
}

void PlayerController::Uninitialize() {
    // Taken before the base call further down, which clears the vehicle and car references.
    VehicleController* vehicle = Vehicle();
    if (CarController* car = Car()) {
        if (NeedAddAudiolistinerToCar) {
            if (IVehicleSFX* sfx = car->VehicleSFX()) sfx->RemoveStudioListiner();
        }
        car->StopEngine();
    }
    if (vehicle) vehicle->setIsPlayerVehicle(false);
    InitializePlayer::Uninitialize();
    for (const auto& part : InitializeObjects) {
        if (part) part->Uninitialize();
    }
}

void PlayerController::EnterInCar(CarController* car) {
    Initialize(car);
    canExitFromCar_ = true;
}

void PlayerController::ExitFromCar() {
    if (!canExitFromCar_) return;
    // Kept in a local because Uninitialize clears it, and the listeners need the car that was
    // left.
    CarController* car = Car();
    Uninitialize();
    ActionExtentions::SafeInvoke(OnExitAction, car);
}

void PlayerController::SetWorldPos(engine::Transform* target) {
    if (target) transform().SetPositionAndRotation(target->position(), target->rotation());
}

SKY_COMPONENT(PlayerController, game::InitializePlayer) {
    t.Field("InitializeObjects", &PlayerController::InitializeObjects);
    t.Field("NeedAddAudiolistinerToCar", &PlayerController::NeedAddAudiolistinerToCar);
    t.Op("ExitFromCar", &PlayerController::ExitFromCar);
}

}  // namespace game
