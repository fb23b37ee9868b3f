#pragma once
// LevelManager: the level selection. Levels 0 up to the stored "unlockedLevel" are open: their
// lock pictures hide and their buttons become pressable; the rest stay greyed behind the lock.
// Tapping an open level stores it as "SelectedLevel", shows its border, plays the highlight tween
// and centres the carousel on it; Enterplay loads the race (build index 4), Back the main menu
// (build index 1), and Escape goes back too.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class TweenPlayer;
}  // namespace engine

namespace game {

class MenuSwipe;

class LevelManager : public engine::Component {
public:
    int currentLevelIndex = 0;                           // the level last tapped in this visit
    engine::Ref<engine::TweenPlayer> _anim;              // played on each tap
    int unlockedLevel = 0;                               // the stored "unlockedLevel"
    std::vector<engine::Ref<engine::GameObject>> locks;  // lock of level i, a child of its button
    std::vector<engine::Ref<engine::GameObject>> _levelborder;
    engine::Ref<MenuSwipe> _swipeMenu;

    static LevelManager* Instance() { return instance_.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

    void SelectLevel(int index);
    void Enterplay();
    void Back();
    void _buttonsound();
    void _scrollbarMoving() {}

private:
    inline static engine::Ref<LevelManager> instance_;
};

}  // namespace game
