#pragma once
// TutorialManager: the first race's tutorial ("GamePlay"). It starts 1 s after first activation;
// while it runs the pause and reset buttons are hidden and the touch HUD's four drive buttons
// (gas, brake, left, right) can neither be pressed nor take touches, so the player walks through
// the steps first; finishing it shows the pause and reset buttons and gives the drive buttons
// back. To enable a button here means: pressable, and its image receives touches.
//
// intialize: nothing outside "GamePlay"; with the flag stored, finish at once; otherwise hide
// pause and reset, disable every step but the current one and every other listed control, and
// point the hand at the current step. Steps then advance as in every tutorial (Tutorials.h).
// Each frame while it runs: the drive buttons stay disabled, also when the player's rig (and its
// touch HUD) only arrives with the player binding, after the start intro.
#include "game/menus/Tutorials.h"

namespace game {

class ButtonControls;

class TutorialManager : public TutorialSteps {
public:
    engine::Ref<engine::GameObject> tutorialObject;  // nothing reads it

    static TutorialManager* Instance() { return instance_.get(); }

    bool WantsUpdates() const override { return true; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    std::string_view SceneKey() const override;
    bool HighlightsBeforeFlagTest() const override { return false; }
    void SetButtonEnabled(engine::Button* button, bool on) override;
    void OnSkipped() override;
    void OnStarted() override;
    void OnCompleted() override;

private:
    // The race's button scheme: the race controller's once it has found it, else the scene's.
    static ButtonControls* DriveScheme();
    void SetRaceButtons(bool on);
    void SetDriveButtons(bool on);

    bool running_ = false;                 // started and not yet finished
    engine::Ref<ButtonControls> scheme_;   // the drive buttons' scheme once it is found

    inline static engine::Ref<TutorialManager> instance_;
};

}  // namespace game
