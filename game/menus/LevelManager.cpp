/*
 * Runs the level selection screen. Start opens the unlocked levels by hiding their locks and
 * enabling the buttons above them; a tap then goes through SelectLevel, which stores the choice
 * and updates the highlight. Enterplay loads the race without passing the level along, so the
 * choice travels through the stored setting.
 */
#include "game/menus/LevelManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/packages/TweenPlayer.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/common/PrefKeys.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/MenuSwipe.h"

namespace game {

void LevelManager::Awake() { instance_ = this; }

void LevelManager::Start() {
    // The time scale is global and outlasts a scene change, so a race left while paused would
    // otherwise freeze this menu's scaled time.
    engine::Time::setTimeScale(1.0f);
    if (SoundManager* sm = SoundManager::instance()) sm->_Initialize();
    unlockedLevel = engine::PlayerPrefs::GetInt(PrefKeys::UnlockedLevel, 0);
    // A stored value past the last level (another build's) opens what this scene has.
    const int last = std::min(unlockedLevel, static_cast<int>(locks.size()) - 1);
    // With five locks, a stored 2 opens levels 0 to 2 and a stored 9 opens 0 to 4. With no locks
    // the limit is -1 and nothing runs.
    for (int i = 0; i <= last; ++i) {
        engine::GameObject* lock = locks[static_cast<size_t>(i)].get();
        if (!lock) continue;
        lock->SetActive(false);
        // The button is found through the lock's parent, so a lock must stay a direct child of its
        // level's button.
        engine::Transform* parent = lock->transform().parent();
        if (auto* button = parent ? parent->gameObject().GetComponent<engine::Button>() : nullptr) button->setInteractable(true);
    }
}

void LevelManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}

// Hides every border before showing the chosen one, so at most one is visible. An index without a
// border is still stored, but highlights nothing.
void LevelManager::SelectLevel(int index) {
    if (_swipeMenu) _swipeMenu->OnClickButtonNext(index);
    currentLevelIndex = index;
    engine::PlayerPrefs::SetInt(PrefKeys::SelectedLevel, index);
    if (_anim) _anim->Play();
    for (engine::Ref<engine::GameObject>& border : _levelborder) {
        if (border) border->SetActive(false);
    }
    if (index >= 0 && index < static_cast<int>(_levelborder.size()) && _levelborder[static_cast<size_t>(index)]) {
        _levelborder[static_cast<size_t>(index)]->SetActive(true);
    }
}

void LevelManager::Enterplay() {
    // Scenes are loaded by build index, so reordering the build's scene list means changing this
    // number and the one in Back.
    engine::SceneManager::LoadScene(4);
    PlayClick();
}

void LevelManager::Back() {
    engine::SceneManager::LoadScene(1);
    PlayClick();
}

void LevelManager::_buttonsound() { PlayClick(); }

SKY_COMPONENT(LevelManager, engine::Component) {
    t.Field("currentLevelIndex", &LevelManager::currentLevelIndex);
    t.Field("_anim", &LevelManager::_anim);
    t.Field("unlockedLevel", &LevelManager::unlockedLevel);
    t.Field("locks", &LevelManager::locks);
    t.Field("_levelborder", &LevelManager::_levelborder);
    t.Field("_swipeMenu", &LevelManager::_swipeMenu);
    t.Op("SelectLevel", &LevelManager::SelectLevel);
    t.Op("Enterplay", &LevelManager::Enterplay);
    t.Op("Back", &LevelManager::Back);
    t.Op("_buttonsound", &LevelManager::_buttonsound);
    t.Op("_scrollbarMoving", &LevelManager::_scrollbarMoving);
}

}  // namespace game
