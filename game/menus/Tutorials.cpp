/*
 * Runs a tutorial as an index into a list of buttons, with a stored preference that ends it for
 * good. intialize sets up the current step or takes the skip path; after that OnButtonClick drives
 * the run, moving currentButtonIndex on and passing the next button to EnableButton. Subclasses
 * change the scene key, hand offset, marker use and way of enabling through virtual methods, and
 * the three menu ones start the run from Awake.
 */
#include "game/menus/Tutorials.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/common/PrefKeys.h"

namespace game {

bool TutorialSteps::InOwnScene() const {
    const std::string_view key = SceneKey();
    // The key doubles as scene name and preference key. The base class returns an empty one, which
    // must not match any scene.
    return !key.empty() && engine::SceneManager::GetActiveScene().name() == key;
}

engine::Button* TutorialSteps::Current() const {
    // Null stands for an index out of range, and an unassigned slot gives null too; the helpers
    // that take a button accept it.
    if (currentButtonIndex < 0 || currentButtonIndex >= static_cast<int>(tutorialButtons.size())) return nullptr;
    return tutorialButtons[static_cast<size_t>(currentButtonIndex)].get();
}

void TutorialSteps::SetButtonEnabled(engine::Button* button, bool on) {
    if (button) button->setInteractable(on);
}

void TutorialSteps::ShowMarker(engine::Button* button, bool on) {
    if (!button || button->transform().childCount() == 0) return;
    engine::GameObject& marker = button->transform().GetChild(0)->gameObject();
    // A step with no children of its own has the hand as its first child: that is no marker.
    if (handImage && &marker == handImage.get()) return;
    marker.SetActive(on);
}

void TutorialSteps::ShowHand(bool on) {
    if (handImage) handImage->SetActive(on);
}

void TutorialSteps::StoreFlag() {
    engine::PlayerPrefs::SetInt(SceneKey(), 1);
    engine::PlayerPrefs::Save();
}

void TutorialSteps::SetStepsEnabled(bool on) {
    // Goes through the virtual SetButtonEnabled, so the race tutorial's touch switching applies to
    // the steps as well.
    for (engine::Ref<engine::Button>& b : tutorialButtons) SetButtonEnabled(b.get(), on);
}

void TutorialSteps::SetOthersEnabled(bool on) {
    for (engine::Ref<engine::Button>& b : OtherBtn) SetButtonEnabled(b.get(), on);
}

void TutorialSteps::DisableAllButtons() { SetStepsEnabled(false); }

void TutorialSteps::MoveHandToButton(engine::Button* button) {
    if (!handImage || !button) return;
    // As a child of the step the hand moves with it, and HandOffset is applied relative to that
    // button.
    handImage->transform().SetParent(&button->transform(), false);
    if (auto* rt = handImage->GetComponent<engine::RectTransform>()) rt->setAnchoredPosition(HandOffset());
}

void TutorialSteps::EnableButton(engine::Button* button) {
    SetButtonEnabled(button, true);
    MoveHandToButton(button);
    if (MarkerOnEnable()) ShowMarker(button, true);
}

void TutorialSteps::Highlight(bool withMarker) {
    DisableAllButtons();
    engine::Button* step = Current();
    // Must follow DisableAllButtons, which has just switched this step off with the rest.
    SetButtonEnabled(step, true);
    if (withMarker) ShowMarker(step, true);
    MoveHandToButton(step);
}

void TutorialSteps::intialize() {
    if (!InOwnScene()) return;
    // In a finished tutorial this leaves the steps disabled and the hand on a step; the skip
    // branch below undoes that by enabling the steps and hiding the hand.
    if (HighlightsBeforeFlagTest()) Highlight(MarkerOnEnable());
    if (engine::PlayerPrefs::HasKey(SceneKey())) {
        isTutorialCompleted = true;
        StoreFlag();
        gameObject().SetActive(false);
        ShowMarker(Current(), false);
        // The hand may already sit on a step, outside the object just hidden.
        ShowHand(false);
        OnSkipped();
        SetStepsEnabled(true);
        SetOthersEnabled(true);
        return;
    }
    // Passes true whatever MarkerOnEnable says, so the menu tutorial shows the marker of its
    // starting step though not of those that follow.
    Highlight(true);
    OnStarted();
    // Runs last, so a button listed both here and as a step would end up disabled; keep the two
    // lists apart.
    SetOthersEnabled(false);
}

void TutorialSteps::OnButtonClick(engine::Button*) {
    if (isTutorialCompleted) {
        StoreFlag();
        ShowHand(false);
        ShowMarker(Current(), false);
        SetStepsEnabled(true);
        return;
    }
    // The argument is ignored: the pressed step is taken to be the one at currentButtonIndex.
    engine::Button* step = Current();
    SetButtonEnabled(step, false);
    ShowMarker(step, false);
    ++currentButtonIndex;
    if (engine::Button* next = Current()) {
        EnableButton(next);
        return;
    }
    // With three steps the last press makes the index 3 and Current() null; it is set back to 2,
    // so later calls find a valid step. The cast to int lets an empty list give -1, raised to 0,
    // where an unsigned size would wrap.
    currentButtonIndex = std::max(0, static_cast<int>(tutorialButtons.size()) - 1);
    isTutorialCompleted = true;
    StoreFlag();
    // Finished: the hand stops pointing and the scene's controls are the player's again.
    ShowHand(false);
    OnCompleted();
    SetStepsEnabled(true);
    SetOthersEnabled(true);
}

// --- the three menu tutorials ---

void MenuTutorial::Awake() {
    instance_ = this;
    intialize();
}

void MenuTutorial::OnDestroy() {
    if (instance_.get() == this) instance_ = nullptr;
}

std::string_view MenuTutorial::SceneKey() const { return PrefKeys::MainMenuTutorial; }

void MenuTutorial::waitt() {
    if (handImage) {
        // A RectTransform is placed by its anchored position; a hand without one falls back to the
        // plain local position.
        if (auto* rt = handImage->GetComponent<engine::RectTransform>()) rt->setAnchoredPosition({0.0f, 0.0f});
        else handImage->transform().setLocalPosition(engine::Vector3::zero);
    }
}

void LevelTutorial::Awake() {
    instance_ = this;
    intialize();
}

void LevelTutorial::OnDestroy() {
    if (instance_.get() == this) instance_ = nullptr;
}

std::string_view LevelTutorial::SceneKey() const { return PrefKeys::LevelSelectionTutorial; }

void SelectionTutorial::Awake() {
    instance_ = this;
    intialize();
}

void SelectionTutorial::OnDestroy() {
    if (instance_.get() == this) instance_ = nullptr;
}

std::string_view SelectionTutorial::SceneKey() const { return PrefKeys::BikeSelectionTutorial; }

SKY_COMPONENT(TutorialSteps, engine::Component) {
    t.Field("handImage", &TutorialSteps::handImage);
    t.Field("tutorialButtons", &TutorialSteps::tutorialButtons);
    t.Field("currentButtonIndex", &TutorialSteps::currentButtonIndex);
    t.Field("isTutorialCompleted", &TutorialSteps::isTutorialCompleted);
    t.Op("intialize", &TutorialSteps::intialize);
    t.Op("DisableAllButtons", &TutorialSteps::DisableAllButtons);
    t.Op("EnableButton", &TutorialSteps::EnableButton);
    t.Op("MoveHandToButton", &TutorialSteps::MoveHandToButton);
    t.Op("OnButtonClick", &TutorialSteps::OnButtonClick);
}

SKY_COMPONENT(MenuTutorial, TutorialSteps) {
    t.Field("OtherBtn", &MenuTutorial::OtherBtn);
    t.Op("waitt", &MenuTutorial::waitt);
}

// Registered as otherBtn, while the menu and race tutorials use OtherBtn; the names differ but
// lead to the same inherited list.
SKY_COMPONENT(LevelTutorial, TutorialSteps) { t.Field("otherBtn", &LevelTutorial::OtherBtn); }

SKY_COMPONENT(SelectionTutorial, TutorialSteps) { t.Field("otherBtn", &SelectionTutorial::OtherBtn); }

}  // namespace game
