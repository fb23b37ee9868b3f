#pragma once
// Menu tests on the game's own content: the real scenes, driven by synthetic pointer events (the
// mouse, or a finger as on a phone) at the screen rectangles of their controls.
#include <string>

#include "engine/core/Scene.h"
#include "engine/packages/ads/AdsSimulator.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UITestSupport.h"

namespace menu_test {

class MenuTest : public ui_test::UITest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("..") / ".." / "content"; }
    void SetUp() override {
        UITest::SetUp();
        Resize(1280, 720);
        engine::PlayerPrefs::ResetInMemory();
        engine::ads::AdsSimulatorSettings s;
        s.latencyFrames = 2;
        engine::ads::AdsSimulator::Get().Configure(s);
    }
    void TearDown() override {
        engine::PlayerPrefs::ResetInMemory();
        UITest::TearDown();
    }

    // A returning player: every first-visit tutorial already finished.
    static void TutorialsDone() {
        for (const char* key : {"MainMenu", "LevelSelection", "BikeSelection", "GamePlay"}) engine::PlayerPrefs::SetInt(key, 1);
    }

    bool Load(const std::string& scene) {
        const bool ok = engine->LoadSceneNow(scene);
        Frames(2);
        return ok;
    }
    static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
    engine::Vector2 CentreOf(const std::string& path) {
        engine::GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {};
        return go->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // A press and release at a control's centre, by the mouse or by a finger.
    void Tap(const std::string& path) { TapAt(CentreOf(path)); }
    void TapAt(engine::Vector2 p) {
        if (finger) {
            FingerDown(1, p);
            Frames(1);
            FingerUp(1, p);
        } else {
            MouseMove(p);
            Frames(1);
            MouseButton(p, true);
            Frames(1);
            MouseButton(p, false);
        }
        Frames(2);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Send(e);
        Frames(1);
        e.type = SDL_KEYUP;
        Send(e);
        Frames(2);
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
    static bool Shown(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }

    bool finger = false;
};

}  // namespace menu_test
