#include "game/vehicle/BindPlayerAtStart.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/ScriptedCarControl.h"

namespace game {

void BindPlayerAtStart::Start() {
    GameController* gc = GameController::Instance();
    if (!gc) {
        engine::Debug::LogError("BindPlayerAtStart: scene without GameController");
        return;
    }
    // The GameController's own first activation (which finds the player's car) may come later
    // in this frame's start calls.
    if (!gc->PlayerCar1()) gc->Start();
    gc->UpdateSelectedCars();
}

SKY_COMPONENT(BindPlayerAtStart, engine::Component) {}
SKY_COMPONENT(ScriptedCarControl, engine::Component) {}

}  // namespace game
