#pragma once
// PlayerController: the root of the player's rig. Binding the rig to a vehicle binds every
// component of InitializeObjects (input, dashboard, camera) to it, in list order, and marks the
// vehicle as the player's. Unbinding stops the car's engine and unbinds them all.
#include <vector>

#include "engine/core/Action.h"
#include "game/vehicle/InitializePlayer.h"

namespace game {

class PlayerController : public InitializePlayer {
public:
    std::vector<engine::Ref<InitializePlayer>> InitializeObjects;
    bool NeedAddAudiolistinerToCar = true;
    engine::Action<CarController*> OnExitAction;

    static PlayerController* Instance() { return instance_.get(); }
    bool CanExitFromCar() const { return canExitFromCar_; }
    void setCanExitFromCar(bool v) { canExitFromCar_ = v; }

    // The live rig, or a new one from the settings' template (the mobile one on a phone).
    static PlayerController* GetOrCreatePlayerController();
    // The rig template of this platform, from the settings assets; null when content has none.
    static engine::GameObject* RigTemplate();

    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void Start() override {}
    void OnDestroy() override;
    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void EnterInCar(CarController* car);
    void ExitFromCar();
    void SetWorldPos(engine::Transform* target);

private:
    inline static engine::Ref<PlayerController> instance_;
    bool canExitFromCar_ = false;
};

}  // namespace game
