// GameManager's operations bound to the race scene's controls: pause and resume, leaving the
// race, the fall panel, boost and drag, the touch-control scheme choice.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"
#include "game/common/SoundManager.h"
#include "game/race/EmissionColorChanger.h"
#include "game/race/GameManager.h"
#include "game/race/RacingStats.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarControllerInput.h"

namespace game {

using engine::PlayerPrefs;

namespace {

// Retry, NextLevel and MainMenu load by these numbers, while Restart loads by name, so the numbers
// must keep matching the scene numbering.
constexpr int kRaceScene = 4;
constexpr int kMainMenuScene = 1;

}  // namespace

// Panel and silence come at once, but time stops only a second later through waitTime; until then
// the bike and the race clock keep going.
void GameManager::pause() {
    ShowObject(pausePanel, true);
    SetAudioSources(false);
    Invoke("waitTime", 1.0f);
}

void GameManager::Resume() {
    // A resume inside the pause's first second must not be followed by the pause's time stop.
    CancelInvoke("waitTime");
    engine::Time::setTimeScale(1.0f);
    ShowObject(pausePanel, false);
    SetAudioSources(true);
}

// Leaves the time scale alone; the reloaded scene's Awake sets it back to 1.
void GameManager::Restart() {
    if (currentbike && StartingPoint) currentbike->transform().setPosition(StartingPoint->position());
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

// The reloaded scene reads the selected level from PlayerPrefs again, so the same level is raced.
void GameManager::Retry() {
    engine::Time::setTimeScale(1.0f);
    engine::SceneManager::LoadScene(kRaceScene);
    ShowObject(gameOverPanel, false);
}

void GameManager::MainMenu() {
    engine::Time::setTimeScale(1.0f);
    engine::SceneManager::LoadScene(kMainMenuScene);
    ShowObject(gameOverPanel, false);
}

// Advances the stored selection, not levelno. With 20 levels, a stored 18 becomes 19 and is raced,
// while a stored 19 leads to the main menu.
void GameManager::NextLevel() {
    const int stored = PlayerPrefs::GetInt(PrefKeys::SelectedLevel, 0);
    if (stored >= LastLevel()) {
        // The last level has no next one: back to the menus instead of a race without a track.
        MainMenu();
        return;
    }
    // Has to be stored before the load, because the next race's Awake takes its level from here.
    PlayerPrefs::SetInt(PrefKeys::SelectedLevel, stored + 1);
    engine::SceneManager::LoadScene(kRaceScene);
}

// Also called by RespawnPlayer. It undoes the mute and any time stop but leaves isBikeFallen set;
// RespawnPlayer clears that itself.
void GameManager::DisableFallPanel() {
    engine::Time::setTimeScale(1.0f);
    SetAudioSources(true);
    ShowObject(bikeFallPanel, false);
}

void GameManager::SpeedUp() {
    if (auto* rb = currentbike ? currentbike->GetComponent<engine::Rigidbody>() : nullptr) rb->setDrag(0.0f);
}

// The counterpart of SpeedUp: the drag of 10 stays on the body until SpeedUp sets it back to 0.
void GameManager::Speeddown() {
    if (auto* rb = currentbike ? currentbike->GetComponent<engine::Rigidbody>() : nullptr) rb->setDrag(10.0f);
}

namespace {

// The player's input on the bike, for the race's own boost button when no touch scheme is shown.
CarControllerInput* PlayerInput(CarController* car) {
    // The cast gives null when the car is driven by another kind of control or by none, and the
    // boost is then skipped.
    return car ? dynamic_cast<CarControllerInput*>(car->CarControl()) : nullptr;
}

}  // namespace

void GameManager::BikeBoostDown() {
    if (_bikecontrols) _bikecontrols->BosstDown();
    else if (CarControllerInput* input = PlayerInput(PlayerCar())) input->SetBoost(true);
    // Index 12 needs at least 13 children. KeepRider has by then detached one rider, so this was
    // child 13 on the freshly spawned bike.
    if (currentbike && currentbike->transform().childCount() > 12) currentbike->transform().GetChild(12)->gameObject().SetActive(true);
}

// Must mirror BikeBoostDown, child index included, or the boost or its object would stay on after
// release.
void GameManager::BikeBoostup() {
    if (_bikecontrols) _bikecontrols->BosstUp();
    else if (CarControllerInput* input = PlayerInput(PlayerCar())) input->SetBoost(false);
    if (currentbike && currentbike->transform().childCount() > 12) currentbike->transform().GetChild(12)->gameObject().SetActive(false);
}

// Has no effect until CheckButtonCOntrols has found a touch HUD.
void GameManager::joystickTrue() {
    if (_bikecontrols) _bikecontrols->_joy = true;
}
void GameManager::joystickFalse() {
    if (_bikecontrols) _bikecontrols->_joy = false;
}

// The choice is stored even if no tick exists for it: with three ticks, number 3 is saved but
// lights none. All ticks go off first, so at most one is lit.
void GameManager::SelectBikeControls(int no) {
    PlayerPrefs::SetInt(PrefKeys::MobileControlsIndex, no);
    const int index = PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex, 0);
    for (const auto& t : tick) ShowObject(t, false);
    if (index >= 0 && index < static_cast<int>(tick.size())) ShowObject(tick[static_cast<size_t>(index)], true);
    SelectControls();
}

void GameManager::SelectControls() {
    // Without a touch HUD nothing is applied now, but the stored choice remains.
    if (_mobileui) _mobileui->SelectControl(PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex, 0));
}

void GameManager::_buttonsound() {
    if (SoundManager* sm = SoundManager::instance()) sm->PlayButtonSounds();
}

// Passes the pose to the gates, inactive ones included. LastchekPoint itself is not written here.
void GameManager::SetLastPlayerTransform(engine::Transform* t) {
    for (EmissionColorChanger* gate : engine::FindObjectsOfType<EmissionColorChanger>(true)) gate->SetLastPlayerTransform(t);
}

// Runs 5 s after Start. Until then both HUD references are normally empty, so their users test
// them, and the position display has not been told to start.
void GameManager::CheckButtonCOntrols() {
    _bikecontrols = engine::FindObjectOfType<ButtonControls>();
    _mobileui = engine::FindObjectOfType<MobileUI>();
    if (_racingStats) _racingStats->isRaceStar = true;
}

}  // namespace game
