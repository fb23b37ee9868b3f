#pragma once
// GameController: the scene's list of drivable cars and which one is the player's. At first
// activation it collects the start positions ("Respawn"-tagged objects unless set), the cars of
// the scene, and the player's car (the first car, or one made from the settings' first available
// vehicle at the first start position). Binding the player happens in UpdateSelectedCars.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/common/Singleton.h"
#include "game/vehicle/InitializePlayer.h"

namespace engine {
class Transform;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CarController;
class InitializePlayer;
class VehicleController;

class GameController : public Singleton<GameController> {
public:
    // Optional label, shown with "Time scale: {0}" while the time scale is not 1.
    engine::Ref<engine::Text> TimeScaleText;
    std::vector<engine::Ref<engine::Transform>> StartPositions;
    std::vector<engine::Ref<CarController>> AllCars;
    std::vector<engine::Ref<VehicleController>> AllVehicles;

    InitializePlayer* Player1() const { return player1_.get(); }
    CarController* PlayerCar1() const { return playerCar1_.get(); }
    void setPlayerCar1(CarController* car) { playerCar1_ = car; }
    bool SplitScreen() const { return false; }

    bool WantsUpdates() const override { return false; }
    void Start() override;

    void SetNextCar();
    void UpdateSelectedCars();
    InitializePlayer* UpdateSelectedCar(InitializePlayer* player, CarController* car);
    void RestartScene();
    void ChangeTimeScale(float delta);

private:
    engine::Ref<InitializePlayer> player1_;
    engine::Ref<CarController> playerCar1_;
};

}  // namespace game
