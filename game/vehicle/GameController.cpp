/*
 * Keeps the list of cars, picks the one the player drives and binds a player rig to it. Start
 * gathers start positions and vehicles and makes sure there is a car if it can, but binds no rig;
 * UpdateSelectedCars does that, and SetNextCar calls it after moving along the list. The rig is
 * remembered in player1_ and reused from car to car. Scene restart and time scale are separate
 * commands.
 */
#include "game/vehicle/GameController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/common/B.h"
#include "game/common/MathExtentions.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/PlayerController.h"

namespace game {

void GameController::Start() {
    if (TimeScaleText) TimeScaleText->gameObject().SetActive(false);
    // Positions assigned beforehand win; the tagged objects are only a fallback.
    if (StartPositions.empty()) {
        for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Respawn")) {
            StartPositions.emplace_back(&go->transform());
        }
    }
    // AllCars keeps its assigned order, with newly found cars added at the end, because the front
    // one becomes the default. AllVehicles is rebuilt from nothing.
    std::erase_if(AllCars, [](const engine::Ref<CarController>& c) { return !c; });
    AllVehicles.clear();
    for (VehicleController* v : engine::FindObjectsOfType<VehicleController>()) AllVehicles.emplace_back(v);
    for (CarController* car : engine::FindObjectsOfType<CarController>()) {
        const bool known = std::any_of(AllCars.begin(), AllCars.end(), [car](const auto& c) { return c.get() == car; });
        if (!known) AllCars.emplace_back(car);
    }
    if (!playerCar1_) {
        if (!AllCars.empty()) {
            playerCar1_ = AllCars.front();
        } else {
            for (const auto& prefab : B::GameSettings().AvailableVehicles) {
                // Skips empty entries and vehicles that are not cars. The first match ends the
                // search, even if creating it yields no car.
                if (!prefab || !prefab->GetComponent<CarController>()) continue;
                engine::GameObject* copy = nullptr;
                if (!StartPositions.empty() && StartPositions.front()) {
                    copy = engine::Instantiate(prefab.get(), StartPositions.front()->position(),
                                               StartPositions.front()->rotation());
                } else {
                    copy = engine::Instantiate(prefab.get());
                }
                if (CarController* car = copy ? copy->GetComponent<CarController>() : nullptr) {
                    // The searches above ran before this copy existed, so it is added to both
                    // lists by hand.
                    AllVehicles.emplace_back(car);
                    AllCars.emplace_back(car);
                    playerCar1_ = car;
                }
                break;
            }
        }
    }
    engine::Application::setScreenAwake(true);
}

void GameController::UpdateSelectedCars() { player1_ = UpdateSelectedCar(player1_, playerCar1_); }

// Looks for a rig in order: the one passed in, the existing instance, a new copy of the template.
// On failure it returns null, which empties player1_, so the next call searches again.
InitializePlayer* GameController::UpdateSelectedCar(InitializePlayer* player, CarController* car) {
    // A rig made by someone else (the character on foot) is the player's rig: no second one.
    if (!player) player = PlayerController::Instance();
    if (!player) {
        engine::GameObject* prefab = PlayerController::RigTemplate();
        engine::GameObject* rig = prefab ? engine::Instantiate(prefab) : nullptr;
        player = rig ? rig->GetComponent<InitializePlayer>() : nullptr;
        if (!player) {
            // Without a rig nobody drives the car: say so rather than run on unbound.
            if (prefab) engine::Debug::LogError(engine::Format("Player rig template '{0}' has no InitializePlayer on its root", prefab->name()));
            return nullptr;
        }
    }
    // The rig is renamed only once it has a vehicle, but is returned even when Initialize fails.
    if (player->Initialize(car) && player->Vehicle()) {
        player->gameObject().setName(engine::Format("PlayerController_{0}", player->Vehicle()->gameObject().name()));
    }
    return player;
}

void GameController::SetNextCar() {
    if (playerCar1_) {
        // The old car gives up its sound listener before the selection moves on, while playerCar1_
        // still points to it.
        if (IVehicleSFX* sfx = playerCar1_->VehicleSFX()) sfx->RemoveStudioListiner();
    }
    std::erase_if(AllCars, [](const engine::Ref<CarController>& c) { return !c; });
    if (AllCars.empty()) return;
    // Used when no car is selected or the selected one is gone, which leads to the second car if
    // there is one.
    int next = 1;
    if (playerCar1_) {
        auto it = std::find_if(AllCars.begin(), AllCars.end(), [&](const auto& c) { return c.get() == playerCar1_.get(); });
        next = static_cast<int>(it - AllCars.begin()) + 1;
    }
    // From the last of three cars the index is 3, which has to come back within 0 to 2. The empty
    // list was ruled out above, so the upper bound is never -1.
    next = MathExtentions::Repeat(next, 0, static_cast<int>(AllCars.size()) - 1);
    playerCar1_ = AllCars[static_cast<size_t>(next)];
    UpdateSelectedCars();
}

void GameController::RestartScene() {
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
}

void GameController::ChangeTimeScale(float delta) {
    // The step is added to the present scale, so calls accumulate: 1.9 + 0.3 stops at 2. The floor
    // of 0.1 means this command cannot freeze the game.
    const float scale = MathExtentions::Clamp(engine::Time::timeScale() + delta, 0.1f, 2.0f);
    engine::Time::setTimeScale(scale);
    if (TimeScaleText) {
        // The label is visible only away from normal speed. The comparison is approximate because
        // repeated steps may not land on 1 exactly.
        TimeScaleText->gameObject().SetActive(!engine::Mathf::Approximately(scale, 1.0f));
        // Tenths added up in float drift (0.70000005); the label shows the scale to 0.01.
        TimeScaleText->setText(engine::Format("Time scale: {0}", std::round(static_cast<double>(scale) * 100.0) / 100.0));
    }
}

SKY_COMPONENT(GameController, engine::Component) {
    RegisterSingletonFields(t);
    t.Field("TimeScaleText", &GameController::TimeScaleText);
    t.Field("StartPositions", &GameController::StartPositions);
    t.Field("AllCars", &GameController::AllCars);
    t.Op("SetNextCar", &GameController::SetNextCar);
    t.Op("UpdateSelectedCars", &GameController::UpdateSelectedCars);
    t.Op("RestartScene", &GameController::RestartScene);
    t.Op("ChangeTimeScale", &GameController::ChangeTimeScale);
}

}  // namespace game
