/*
 * Locks and frees the race controls around the inherited tutorial steps. Start schedules
 * intialize, which calls back into OnSkipped or OnStarted, and the last step press leads to
 * OnCompleted. These hooks share running_ and scheme_ with Update, which takes over the search
 * when no button scheme existed at the start.
 */
#include "game/menus/TutorialManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/common/PrefKeys.h"
#include "game/hud/ButtonControls.h"
#include "game/hud/ButtonCustom.h"
#include "game/race/GameManager.h"

namespace game {

void TutorialManager::Awake() { instance_ = this; }

void TutorialManager::Start() { Invoke("intialize", 1.0f); }

void TutorialManager::Update() {
    if (!running_) return;
    // Still empty when OnStarted found no scheme. The search repeats per frame until one turns up,
    // which is then locked once.
    if (!scheme_) {
        scheme_ = DriveScheme();
        if (scheme_) SetDriveButtons(false);
    }
}

void TutorialManager::OnDestroy() {
    // A newer instance may have replaced this one in Awake; its registration must survive.
    if (instance_.get() == this) instance_ = nullptr;
}

std::string_view TutorialManager::SceneKey() const { return PrefKeys::GamePlayTutorial; }

void TutorialManager::SetButtonEnabled(engine::Button* button, bool on) {
    if (!button) return;
    button->setInteractable(on);
    if (auto* image = button->GetComponent<engine::Image>()) image->setRaycastTarget(on);
}

ButtonControls* TutorialManager::DriveScheme() {
    if (GameManager* gm = GameManager::Instance()) {
        // A control object of another type fails the cast, and the search falls back to
        // FirstActive.
        if (auto* scheme = dynamic_cast<ButtonControls*>(gm->_bikecontrols.get())) return scheme;
    }
    return ButtonControls::FirstActive();
}

void TutorialManager::SetDriveButtons(bool on) {
    // A skipped tutorial never sets running_, so Update does not search for it; the lookup has to
    // happen here.
    if (!scheme_) scheme_ = DriveScheme();
    ButtonControls* scheme = scheme_.get();
    if (!scheme) return;  // no touch HUD: the keyboard or a pad drives
    for (ButtonCustom* b : {scheme->AccelerationBtn.get(), scheme->BrakeReverseBtn.get(), scheme->LeftSteerBtn.get(),
                            scheme->RightSteerBtn.get()}) {
        if (!b) continue;
        // Only what the tutorial took away is given back: pressable, and taking touches again.
        b->setInteractable(on);
        if (auto* image = b->GetComponent<engine::Image>()) image->setRaycastTarget(on);
    }
}

void TutorialManager::SetRaceButtons(bool on) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->PauseBtn) gm->PauseBtn->SetActive(on);
    if (gm->SpawnBtn) gm->SpawnBtn->SetActive(on);
}

void TutorialManager::OnSkipped() {
    running_ = false;
    SetRaceButtons(true);
    SetDriveButtons(true);
}

void TutorialManager::OnStarted() {
    running_ = true;
    SetRaceButtons(false);
    SetDriveButtons(false);
}

void TutorialManager::OnCompleted() {
    // Cleared so that Update cannot lock a scheme that turns up after the tutorial has ended.
    running_ = false;
    SetRaceButtons(true);
    SetDriveButtons(true);
}

SKY_COMPONENT(TutorialManager, TutorialSteps) {
    t.Field("OtherBtn", &TutorialManager::OtherBtn);
    t.Field("tutorialObject", &TutorialManager::tutorialObject);
}

}  // namespace game
