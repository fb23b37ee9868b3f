// A window on a bare X server (no window manager): after a size change, and while SDL's idea of
// the size is wrong, what is drawn, how the UI is scaled and where clicks land all follow the
// drawable the window really has. Needs Xvfb; skipped where it is not installed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Display.h"
#include "engine/render/GlxDrawable.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/app/ExeSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// A private X server on a free display number, stopped when the test ends.
class BareXServer {
public:
    // `number` is the display to take; a server that cannot take it reports nothing.
    BareXServer(const char* screen, int number) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        // Xvfb writes the display number to the pipe once it is ready for clients.
        std::vector<std::string> args{"Xvfb", ":" + std::to_string(number), "-displayfd", std::to_string(fds[1]),
                                      "-screen", "0", screen, "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        ::close(fds[1]);
        char buf[16] = {};
        const ssize_t n = pid_ > 0 ? ::read(fds[0], buf, sizeof buf - 1) : -1;
        ::close(fds[0]);
        if (n > 0) display_ = ":" + std::string(buf, static_cast<size_t>(n - (buf[n - 1] == '\n' ? 1 : 0)));
    }
    ~BareXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Counts the clicks it gets.
class ClickTarget : public engine::Component, public engine::IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

class WindowOnABareXServer : public testing_support::EngineTest {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        // ctest runs every test with the offscreen driver; this one needs the X server.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        EngineTest::SetUp();
        engine->AddModule(std::make_unique<engine::InputSystem>());
        engine->AddModule(std::make_unique<engine::RenderSystem>());
        engine->AddModule(std::make_unique<engine::UISystem>());
        // A display number of its own, far from the low numbers other servers take first (a
        // server in another root on this machine shares the abstract socket names with us); one
        // that is taken reports nothing and the next is tried. On a crowded machine a new server
        // may also refuse its first clients for a moment, so each one gets a few tries.
        std::string error;
        const int first = 200 + static_cast<int>(::getpid() % 600);
        for (int attempt = 0; attempt < 8 && !display; ++attempt) {
            server = std::make_unique<BareXServer>("1280x720x24", first + attempt * 7);
            if (server->display().empty()) continue;
            ::setenv("DISPLAY", server->display().c_str(), 1);
            for (int knock = 0; knock < 4 && !display; ++knock) {
                if (knock > 0) SDL_Delay(150);
                display = engine::Display::Open({engine::DisplayMode::Window, 640, 360, "resize test"}, error);
            }
            if (!display) error += " on " + server->display();
        }
        ASSERT_NE(display, nullptr) << error;

        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::CanvasScaler>();
        canvasComponent = canvas->AddComponent<engine::Canvas>();
        engine::GameObject* button = engine::GameObject::Create("Button");
        button->transform().SetParent(&canvas->transform(), false);
        engine::RectTransform& rt = engine::RectTransform::Of(*button);
        rt.setSizeDelta({200, 200});
        rt.setAnchoredPosition({600, -300});  // right of and below the middle, in 1920x1080 units
        button->AddComponent<engine::Image>();
        target = button->AddComponent<ClickTarget>();
    }
    void TearDown() override {
        display.reset();
        if (engine) EngineTest::TearDown();
    }

    void Frame() {
        display->ApplyRequests();
        engine->Frame(1.0f / 60.0f);
        display->Present();
    }
    int RealWidth() const {
        int w = 0, h = 0;
        return engine::GlxDrawableSize(display->window(), w, h) ? w : -1;
    }
    int RealHeight() const {
        int w = 0, h = 0;
        return engine::GlxDrawableSize(display->window(), w, h) ? h : -1;
    }
    // Clicks the middle of the button at the window position the drawable of W x H pixels puts it.
    void ClickButton() {
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        const float s = canvasComponent->scaleFactor();
        SDL_Event e{};
        e.button.windowID = SDL_GetWindowID(display->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(w / 2 + 600 * s);
        e.button.y = static_cast<int>(h / 2 + 300 * s);  // window rows run downwards
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        Frame();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        Frame();
    }
    // What the drawing, the UI and the pointer take the screen to be agrees with the window.
    void ExpectAllFollowTheDrawable(const char* when) {
        const int w = RealWidth(), h = RealHeight();
        ASSERT_GT(w, 0) << when;
        EXPECT_EQ(engine::Screen::width(), w) << when;
        EXPECT_EQ(engine::Screen::height(), h) << when;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], w) << when;
        EXPECT_EQ(viewport[3], h) << when;
        const engine::Rect rect = engine::RectTransform::Of(canvasComponent->gameObject()).rect();
        EXPECT_NEAR(rect.width * canvasComponent->scaleFactor(), static_cast<float>(w), 0.5f) << when;
        const int before = target->clicks;
        ClickButton();
        EXPECT_EQ(target->clicks, before + 1) << when << ": the click missed the button";
    }

    std::unique_ptr<BareXServer> server;
    std::unique_ptr<engine::Display> display;
    engine::Canvas* canvasComponent = nullptr;
    ClickTarget* target = nullptr;
};

TEST_F(WindowOnABareXServer, FullscreenAndBackKeepDrawingUIAndClicksOnTheRealDrawable) {
    for (int i = 0; i < 5; ++i) Frame();
    ExpectAllFollowTheDrawable("windowed");

    display->ToggleFullscreen();
    Frame();
    // SDL takes the request as done; no window manager carries it out, so the window is as big
    // as before for a while.
    int sdlW = 0, sdlH = 0;
    SDL_GetWindowSize(display->window(), &sdlW, &sdlH);
    EXPECT_EQ(sdlW, 1280);
    EXPECT_EQ(RealWidth(), 640);
    ExpectAllFollowTheDrawable("fullscreen asked for");

    // Then the window covers the display itself.
    ASSERT_TRUE(app_tests::WaitFor([&] {
        Frame();
        return RealWidth() == 1280;
    }, 20.0));
    Frame();
    EXPECT_EQ(RealHeight(), 720);
    ExpectAllFollowTheDrawable("fullscreen");

    display->ToggleFullscreen();
    ASSERT_TRUE(app_tests::WaitFor([&] {
        Frame();
        return RealWidth() == 640;
    }, 20.0));
    Frame();
    ExpectAllFollowTheDrawable("windowed again");
}

}  // namespace
