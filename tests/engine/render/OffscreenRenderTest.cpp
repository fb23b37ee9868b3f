// Drawing for real, offscreen on the machine's GL (Mesa's llvmpipe in CI): a lit box on a
// cleared background, the 2D canvas on top (its y runs down from the top), and the app's
// --screenshot path end to end. Skipped, saying why, only when no GL context can be made.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Renders real frames into a 320 by 240 offscreen target and judges them by the colours read back.
// A test builds its scene or queues canvas shapes, runs one frame, then samples pixels; sampling
// earlier would miss the drawing. The display is opened after the engine is set up and released
// before it is torn down. The last test uses none of this and goes through the application's own
// entry point, checking the image file it leaves.
class Offscreen : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        display = Display::Open({DisplayMode::Offscreen, 320, 240, "test"}, error);
        // Skipping inside SetUp keeps the test body from running, so tests can use display without
        // a null check.
        if (!display) GTEST_SKIP() << "no GL context can be created here: " << error;
    }
    // Runs after a skip too; resetting the empty pointer then does nothing.
    void TearDown() override {
        display.reset();
        EngineTest::TearDown();
    }
    // Reads the whole frame back on each call and picks out one pixel, four bytes wide, from rows
    // stored top first. Pixel (2, 2) starts at byte (2 * 320 + 2) * 4 = 2568.
    Color32 Pixel(int x, int y) {  // y from the top
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(display->device().ReadPixels(rgba, w, h));
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    std::unique_ptr<Display> display;
};

TEST_F(Offscreen, LitBoxOnAClearedBackground) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color(0.1f, 0.2f, 0.6f));
    // Four units back from the box at the origin, looking along +z, so the box covers the middle
    // and leaves the corners as background.
    cam->transform().setPosition({0, 0, -4});
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->setType(LightType::Directional);
    sun->setShadows(LightShadows::Hard);
    sun->transform().setRotation(Quaternion::Euler(30, 20, 0));  // shining onto the box's front
    auto* box = GameObject::Create("Box");
    box->transform().setRotation(Quaternion::Euler(0, 30, 0));
    box->AddComponent<MeshFilter>()->setSharedMesh(MeshGenerators::Box(Vector3::one * 1.5f));
    auto material = std::make_shared<Material>("Standard");
    material->setColor(Color(0.9f, 0.2f, 0.1f));
    box->AddComponent<MeshRenderer>()->setSharedMaterial(material);
    Frames(1);
    EXPECT_GT(RenderSystem::Get().stats().drawCalls, 0);

    const Color32 corner = Pixel(2, 2);
    // The background arrives unaltered: 0.1, 0.2 and 0.6 times 255 are 25.5, 51 and 153.
    EXPECT_NEAR(corner.r, 26, 2);
    EXPECT_NEAR(corner.g, 51, 2);
    EXPECT_NEAR(corner.b, 153, 2);
    const Color32 centre = Pixel(160, 120);
    EXPECT_GT(centre.r, 120) << "the lit red face";
    EXPECT_GT(centre.r, centre.g + 60);
    EXPECT_GT(centre.r, centre.b + 60);
    // Lit more than ambient alone would give: switching the sun off darkens the centre.
    sun->setEnabled(false);
    Frames(1);
    // centre keeps the reading from the sunlit frame, and the new one has to be more than 20
    // levels darker.
    EXPECT_LT(Pixel(160, 120).r + 20, centre.r);
}

TEST_F(Offscreen, CanvasDrawsOnTopWithTheOriginTopLeft) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color::black);
    Canvas2D& canvas = Canvas2D::Get();
    canvas.FillRect({0, 0, 40, 20}, Color::green);
    // A radius of 30 is half the height, so the ends are half circles. Pixel (101, 101) is about
    // 41 from the arc's centre at (130, 130) and so lies outside.
    canvas.FillRoundedRect({100, 100, 100, 60}, 30, Color::white);
    // Leaves x from 250 to 260 of the red rectangle: 255 is drawn, while 245 is within the
    // rectangle but outside the clip.
    canvas.PushClipRect({250, 0, 10, 240});
    canvas.FillRect({240, 0, 80, 240}, Color::red);
    canvas.PopClipRect();
    Frames(1);
    EXPECT_GT(Pixel(10, 5).g, 200);
    EXPECT_LT(Pixel(10, 200).g, 20) << "the rect sits at the top, not the bottom";
    EXPECT_GT(Pixel(150, 130).r, 240);
    EXPECT_LT(Pixel(101, 101).r, 60) << "the rounded corner is cut away";
    EXPECT_GT(Pixel(255, 100).r, 200);
    EXPECT_LT(Pixel(245, 100).r, 20) << "clipped";
    // Shapes are queued for one frame, so a caller has to draw them again for the next.
    EXPECT_TRUE(canvas.empty()) << "cleared at the end of the frame";
}

TEST(ScreenshotCommand, HeadlessRunWritesThePngOfTheLastFrame) {
    testing_support::ScratchDir dir("shot");
    app::CliOptions options;
    options.headless = true;
    options.frames = 3;
    options.contentDir = testing_support::TestData("render").string();
    options.scene = "Showcase";
    options.screenshot = (dir.path() / "out.png").string();
    options.logLevel = "error";
    const int code = app::Run(options);
    // A failed run with no image may just mean there is no GL here. Opening a small probe display
    // tells the cases apart: if it opens, the test goes on and fails on the exit code.
    if (code != 0 && !std::filesystem::exists(options.screenshot)) {
        std::string why;
        if (!Display::Open({DisplayMode::Offscreen, 64, 64, "probe"}, why)) GTEST_SKIP() << "no GL: " << why;
    }
    ASSERT_EQ(code, 0);
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds; n receives the file's own count.
    unsigned char* pixels = stbi_load(options.screenshot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    stbi_image_free(pixels);
    // The options name no size, so this is the size a headless run uses by default.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
}

}  // namespace
