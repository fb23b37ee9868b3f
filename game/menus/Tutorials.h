#pragma once
// The first-visit tutorials: a pointing hand walks over a fixed sequence of step buttons. Only the
// current step can be pressed and carries its highlight marker (child 0 of the step button);
// pressing it moves the hand on. The scene's other listed controls stay disabled meanwhile. When
// the last step is pressed the tutorial is finished for good: a stored flag whose key is the
// scene's name makes every later visit skip it (any stored value counts).
//
//   MenuTutorial       "MainMenu"        hand at (0, 86) above the step, no marker while moving on
//   LevelTutorial      "LevelSelection"  hand at (0, 78), marker on each step
//   SelectionTutorial  "BikeSelection"   hand at (80, 0) beside the step, marker on each step
//   TutorialManager    "GamePlay"        1 s after first activation; also gates the race controls
//                                        (TutorialManager.h)
//
// intialize, in order: nothing outside its own scene; highlight the current step; with the flag
// stored, finish at once (rewrite the flag, hide itself, everything pressable); otherwise disable
// every step but the current one and every other listed control.
// A step press: after completion it only rewrites the flag and frees the steps; otherwise the
// current step is disabled, the next one enabled and pointed at, and after the last the flag is
// written and the scene's controls are given back.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

// The family's shared steps; each member says how it differs.
class TutorialSteps : public engine::Component {
public:
    engine::Ref<engine::GameObject> handImage;              // the pointing hand, re-parented to the step
    std::vector<engine::Ref<engine::Button>> tutorialButtons;  // the steps in order; child 0 is the marker
    std::vector<engine::Ref<engine::Button>> OtherBtn;        // disabled while the tutorial runs
    int currentButtonIndex = 0;
    bool isTutorialCompleted = false;

    bool WantsUpdates() const override { return false; }

    virtual void intialize();
    void DisableAllButtons();
    void EnableButton(engine::Button* button);
    void MoveHandToButton(engine::Button* button);
    void OnButtonClick(engine::Button* button);

protected:
    // What tells the members apart.
    virtual std::string_view SceneKey() const { return {}; }
    virtual engine::Vector2 HandOffset() const { return {0.0f, 86.0f}; }
    virtual bool MarkerOnEnable() const { return true; }    // EnableButton shows the marker too
    virtual bool HighlightsBeforeFlagTest() const { return true; }  // intialize points at the step first
    // Pressable; the race also switches the button image's touch reception.
    virtual void SetButtonEnabled(engine::Button* button, bool on);
    // Hooks of the race tutorial.
    virtual void OnSkipped() {}
    virtual void OnStarted() {}
    virtual void OnCompleted() {}

    bool InOwnScene() const;
    engine::Button* Current() const;
    void ShowMarker(engine::Button* button, bool on);
    void ShowHand(bool on);
    void StoreFlag();
    void SetOthersEnabled(bool on);
    void SetStepsEnabled(bool on);
    void Highlight(bool withMarker);
};

class MenuTutorial : public TutorialSteps {
public:
    static MenuTutorial* instance() { return instance_.get(); }
    void Awake() override;
    void OnDestroy() override;
    // Puts the hand at the local origin of its current parent.
    void waitt();

protected:
    std::string_view SceneKey() const override;
    bool MarkerOnEnable() const override { return false; }

private:
    inline static engine::Ref<MenuTutorial> instance_;
};

class LevelTutorial : public TutorialSteps {
public:
    static LevelTutorial* instance() { return instance_.get(); }
    void Awake() override;
    void OnDestroy() override;

protected:
    std::string_view SceneKey() const override;
    engine::Vector2 HandOffset() const override { return {0.0f, 78.0f}; }

private:
    inline static engine::Ref<LevelTutorial> instance_;
};

class SelectionTutorial : public TutorialSteps {
public:
    static SelectionTutorial* instance() { return instance_.get(); }
    void Awake() override;
    void OnDestroy() override;

protected:
    std::string_view SceneKey() const override;
    engine::Vector2 HandOffset() const override { return {80.0f, 0.0f}; }

private:
    inline static engine::Ref<SelectionTutorial> instance_;
};

}  // namespace game
