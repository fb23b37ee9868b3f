/*
 * Runs the main menu: its button handlers, its Escape handling and its outgoing links. Handlers
 * act through engine services or through the sound and ads managers, which are looked up at each
 * use and skipped when absent. The three link handlers share one path, Open, which ends in the
 * replaceable opener. The quit question is one panel, driven both by its buttons and by Escape.
 */
#include "game/menus/MenuManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/common/PrefKeys.h"
#include "game/menus/BuildSettings.h"
#include "game/menus/MenuSounds.h"

namespace game {

// The opener is built on the first call and handed out by reference, so assigning to the result
// redirects every later link.
std::function<bool(std::string_view)>& MenuManager::LinkOpener() {
    static std::function<bool(std::string_view)> opener = [](std::string_view url) {
        return engine::Application::OpenURL(url);
    };
    return opener;
}

void MenuManager::Start() {
    // Overwrites whatever time scale was in force before the menu started.
    engine::Time::setTimeScale(1.0f);
    instance_ = this;
    // With no stored scheme the index is 0, so the first tick shows.
    ShowTick(engine::PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex, 0));
    if (SoundManager* sm = SoundManager::instance()) sm->_Initialize();
    // Only this automatic load depends on bannerShow; _showBanner asks for a banner regardless.
    if (AdsManager* ads = AdsManager::instance(); ads && ads->bannerShow) ads->LoadAdBanner();
}

void MenuManager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // One press closes at most one panel, the first active one in list order. The return keeps the
    // same press from also reaching the quit question.
    for (engine::Ref<engine::GameObject>& panel : overlays) {
        if (panel && panel->activeSelf()) {
            _buttonsound();
            panel->SetActive(false);
            return;
        }
    }
    // Both calls play the click themselves, so none is played here.
    if (quitPanel && quitPanel->activeSelf()) CancelQuit();
    else AskQuit();
}

void MenuManager::ShowTick(int index) {
    // Clearing all ticks first means at most one shows, whatever state the scene left them in.
    for (engine::Ref<engine::GameObject>& t : tick) {
        if (t) t->SetActive(false);
    }
    // A stored scheme this menu has no tick for shows none rather than a wrong one.
    if (index >= 0 && index < static_cast<int>(tick.size()) && tick[static_cast<size_t>(index)]) {
        tick[static_cast<size_t>(index)]->SetActive(true);
    }
}

void MenuManager::Play() {
    PlayClick();
    engine::SceneManager::LoadScene("LevelSelection");
}

void MenuManager::Shop() {
    PlayClick();
    engine::SceneManager::LoadScene("BikeSelection");
    if (menuPanel) menuPanel->SetActive(false);
}

void MenuManager::LoadBikeSelection() {
    PlayClick();
    engine::SceneManager::LoadScene("BikeSelection");
}

void MenuManager::SelectControls(int index) {
    // The index is stored unchecked; ShowTick does the range test, so with 3 ticks an index of 5
    // is stored and no tick shows.
    engine::PlayerPrefs::SetInt(PrefKeys::MobileControlsIndex, index);
    ShowTick(index);
}

void MenuManager::_showBanner() {
    if (AdsManager* ads = AdsManager::instance()) ads->LoadAdBanner();
}

void MenuManager::_destroBanner() {
    if (AdsManager* ads = AdsManager::instance()) ads->DestroyAd();
}

void MenuManager::_buttonsound() { PlayClick(); }

void MenuManager::Open(const std::string& url, const char* what) {
    // An empty address never reaches the opener; "what" only completes the warning text.
    if (url.empty()) {
        engine::Debug::LogWarning(std::string("The build settings give no ") + what + " address");
        return;
    }
    // The opener receives a view of the string, so one that keeps the address beyond the call must
    // copy it.
    LinkOpener()(url);
}

void MenuManager::OpenPrivacyPolicy() {
    // Without build settings the link does nothing and logs nothing, unlike an empty address,
    // which warns.
    if (const BuildSettings* s = BuildSettings::Get()) Open(s->privacyPolicyUrl, "privacy policy");
}

void MenuManager::MoreGames() {
    if (const BuildSettings* s = BuildSettings::Get()) Open(s->moreGamesUrl, "more games");
}

void MenuManager::RateUs() {
    if (const BuildSettings* s = BuildSettings::Get()) Open(s->rateUsUrl, "store page");
}

void MenuManager::OnQuit() { engine::Application::Quit(); }

void MenuManager::AskQuit() {
    _buttonsound();
    // A menu without a quit panel has no question to show, so it quits at once.
    if (quitPanel) quitPanel->SetActive(true);
    else OnQuit();
}

void MenuManager::CancelQuit() {
    _buttonsound();
    if (quitPanel) quitPanel->SetActive(false);
}

// The registered names are separate strings, so renaming a C++ member does not rename its entry
// here.
SKY_COMPONENT(MenuManager, engine::Component) {
    t.Field("menuPanel", &MenuManager::menuPanel);
    t.Field("tick", &MenuManager::tick);
    t.Field("quitPanel", &MenuManager::quitPanel);
    t.Field("overlays", &MenuManager::overlays);
    t.Op("Play", &MenuManager::Play);
    t.Op("Shop", &MenuManager::Shop);
    t.Op("LoadBikeSelection", &MenuManager::LoadBikeSelection);
    t.Op("SelectControls", &MenuManager::SelectControls);
    t.Op("_showBanner", &MenuManager::_showBanner);
    t.Op("_destroBanner", &MenuManager::_destroBanner);
    t.Op("_buttonsound", &MenuManager::_buttonsound);
    t.Op("OpenPrivacyPolicy", &MenuManager::OpenPrivacyPolicy);
    t.Op("MoreGames", &MenuManager::MoreGames);
    t.Op("RateUs", &MenuManager::RateUs);
    t.Op("OnQuit", &MenuManager::OnQuit);
    t.Op("AskQuit", &MenuManager::AskQuit);
    t.Op("CancelQuit", &MenuManager::CancelQuit);
}

}  // namespace game
