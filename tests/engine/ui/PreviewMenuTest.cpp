// The preview menu the game opens on: it loads cleanly, its buttons open the showcase scenes and
// Escape brings a player back.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

// Runs against the game's content folder instead of test data, so scene and object names used here
// must match those files. SetUp opens the menu, Tap finds a button by its path and presses it with
// a finger, and Escape sends the key.
class PreviewMenu : public ui_test::UITest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("../../content"); }
    void SetUp() override {
        UITest::SetUp();
        Resize(1280, 720);
        // A failed assertion here ends the setup and keeps the test body from running.
        ASSERT_TRUE(engine->LoadSceneNow("Splash")) << log->Dump();
        Frames(2);
    }
    void Tap(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        // The point comes from the button's laid-out rectangle, so a moved button is still found.
        const Vector2 p = go->GetComponent<RectTransform>()->ScreenRect().center();
        FingerDown(1, p);
        Frames(1);
        FingerUp(1, p);
        // Two frames have to be enough for the click and the scene change, because the caller
        // checks the active scene straight away.
        Frames(2);
    }
    void Escape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        Send(e);
        Frames(1);
        e.type = SDL_KEYUP;
        Send(e);
        Frames(2);
    }
    static std::string Active() { return SceneManager::GetActiveScene().name(); }
};

TEST_F(PreviewMenu, ButtonsOpenTheShowcaseScenesAndEscapeComesBack) {
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning), 0) << log->Dump();
    // Each name serves both as the button's object name and as the scene's name. A later tap
    // depends on the Escape before it, since the button path exists in the menu.
    for (const char* scene : {"TestTrack", "RenderDemo", "AnimDemo", "UIDemo"}) {
        Tap(std::string("Canvas/Menu/") + scene);
        EXPECT_EQ(Active(), scene);
        Escape();
        EXPECT_EQ(Active(), "Splash") << "from " << scene;
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

}  // namespace
