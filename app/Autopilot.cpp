#include "app/Autopilot.h"

#include "engine/core/Core.h"
#include "game/ai/RaceAIControl.h"
#include "game/race/GameManager.h"
#include "game/vehicle/Wheel.h"

namespace app {

namespace {

// What the player's hands do besides riding: press the fall panel's respawn once it has shown
// for a second (and start the rider's progress again from where the respawn put the bike, a
// checkpoint behind), and press repair when a wheel has worn through or come off.
class PlayerActions : public engine::Component {
public:
    engine::Ref<game::RaceAIControl> driver;
    float delay = 1.0f;        // s the panel shows before the press
    float wornWheel = 0.3f;    // wheel health (0..1) below which repair is pressed
    float repairEvery = 5.0f;  // s at least between two repairs

    void FixedUpdate() override {
        Repair();
        game::GameManager* gm = game::GameManager::Instance();
        const bool panel = gm && gm->isBikeFallen && gm->bikeFallPanel && gm->bikeFallPanel->activeSelf();
        shownFor_ = panel ? shownFor_ + engine::Time::fixedDeltaTime() : 0.0f;
        if (!panel || shownFor_ < delay) return;
        shownFor_ = 0.0f;
        gm->Respawn();
        if (driver && driver->AIPath) {
            driver->RestartAt(game::PositioningAIControl::NearestDistance(*driver->AIPath, transform().position()));
            driver->Reverse = false;
            driver->ReverseTimer = 0.0f;
        }
    }

private:
    void Repair() {
        repairedFor_ += engine::Time::fixedDeltaTime();
        game::CarController* car = driver ? driver->Car() : nullptr;
        if (!car || repairedFor_ < repairEvery) return;
        bool worn = false;
        for (const auto& w : car->Wheels) worn = worn || (w && (!w->enabled() || w->HealthPercent() < wornWheel));
        if (!worn || !game::FindLink<game::IVehicleDamage>(car->gameObject())) return;
        car->RestoreVehicle();
        repairedFor_ = 0.0f;
    }

    float shownFor_ = 0.0f;
    float repairedFor_ = 0.0f;
};

}  // namespace

bool AttachRacingAutopilot(std::string& error) {
    game::GameManager* gm = game::GameManager::Instance();
    engine::GameObject* bike = gm ? gm->currentbike.get() : nullptr;
    if (!bike) {
        error = "the race scene has no player's bike to ride";
        return false;
    }
    engine::Transform* route = gm->aiPath && gm->levelno < gm->aiPath->childCount() ? gm->aiPath->GetChild(gm->levelno) : nullptr;
    auto* path = route ? route->gameObject().GetComponent<game::AIPath>() : nullptr;
    if (!path) {
        error = "the race scene has no AI route for level " + std::to_string(gm->levelno);
        return false;
    }
    auto* tuning = engine::Resources::Load<game::BaseAIConfigAsset>(kAutopilotTuning);
    if (!tuning) {
        error = std::string("no tuning asset '") + kAutopilotTuning + "'";
        return false;
    }
    route->gameObject().SetActive(true);
    // Rides from the countdown's "go", as a player would (the opponents set off 2 s later); the
    // wait is set before the driver's first activation, at the next frame.
    auto* driver = bike->AddComponent<game::RaceAIControl>();
    driver->StartDelay = kAutopilotStart;
    driver->AIPath = path;
    driver->AIConfigAsset = tuning;
    bike->AddComponent<PlayerActions>()->driver = driver;
    return true;
}

}  // namespace app
