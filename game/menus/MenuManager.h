#pragma once
// MenuManager: the main menu. Play opens the level selection, Shop and LoadBikeSelection the
// garage; SelectControls picks the touch-control scheme and moves the tick mark; the banner, the
// three outgoing links of the build settings, and quit.
//
// Escape never traps a player: it closes an open overlay (settings, showcase) first, otherwise it
// opens the quit question, and Escape on the question dismisses it.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class MenuManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> menuPanel;            // hidden when the garage opens through Shop
    std::vector<engine::Ref<engine::GameObject>> tick;   // one per control scheme, by "MobileControlsIndex"
    engine::Ref<engine::GameObject> quitPanel;            // "Quit the game?"
    std::vector<engine::Ref<engine::GameObject>> overlays;  // panels Escape closes before asking to quit

    static MenuManager* Instance() { return instance_.get(); }

    void Start() override;
    void Update() override;

    void Play();
    void Shop();
    void LoadBikeSelection();
    void SelectControls(int index);
    void _showBanner();
    void _destroBanner();
    void _buttonsound();
    void OpenPrivacyPolicy();
    void MoreGames();
    void RateUs();
    void OnQuit();
    void AskQuit();
    void CancelQuit();

    // Opens a link; the application service unless a test puts something else here.
    static std::function<bool(std::string_view url)>& LinkOpener();

private:
    void ShowTick(int index);
    static void Open(const std::string& url, const char* what);

    inline static engine::Ref<MenuManager> instance_;
};

}  // namespace game
