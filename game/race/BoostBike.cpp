/*
 * Shows the race's boost button when the player enters the trigger and starts a coroutine that
 * hides it again.
 */
#include "game/race/BoostBike.h"

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "game/race/GameManager.h"

namespace game {

void BoostBike::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->BoostBtn) return;
    gm->BoostBtn->SetActive(true);
    StartCoroutine(HideBoostButton());
}

engine::Routine BoostBike::HideBoostButton() {
    co_await engine::Wait(ShowSeconds);
    // The manager is looked up again because it may be gone after the wait.
    if (GameManager* gm = GameManager::Instance(); gm && gm->BoostBtn) gm->BoostBtn->SetActive(false);
}

SKY_COMPONENT(BoostBike, engine::Component) {}

}  // namespace game
