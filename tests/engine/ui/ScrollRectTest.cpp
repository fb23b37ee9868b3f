// Scroll views with a fixed frame time: the content follows the finger, glides on with inertia,
// springs back past its edges (or never passes them), and stays in step with its scrollbar.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

// Builds scroll views in code, drives them with synthetic fingers and stepped frames, and checks
// where the content ends up. Both fixtures anchor the content so that its anchored position reads
// directly as the scroll offset: x runs from 0 to -1400 in the wide view, y from 0 to 1800 in the
// tall one. The drag helpers send one finger move per frame, so the distance moved and the frames
// passed together set the speed a release starts from. The screen stays at 1920x1080, where a
// canvas unit is one pixel, so finger distances compare directly with offsets.
class ScrollView : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        // A 600 x 200 view on content 2000 wide, its left edge at the view's left edge.
        GameObject* root = Element(*canvas, "Scroll View", {0, 0}, {600, 200});
        scroll = root->AddComponent<ScrollRect>();
        GameObject* viewport = Element(*root, "Viewport", {0, 0}, {600, 200}, false);
        viewport->AddComponent<RectMask2D>();
        GameObject* content = Element(*viewport, "Content", {0, 0}, {2000, 0}, false);
        RectTransform& c = *content->GetComponent<RectTransform>();
        // Anchored to the view's left side and stretched over its height: the size {2000, 0} then
        // means 2000 wide and exactly as tall as the view. With the pivot on the left edge, x is
        // the distance from the view's left edge to the content's.
        c.setAnchorMin({0, 0});
        c.setAnchorMax({0, 1});
        c.setPivot({0, 0.5f});
        c.setAnchoredPosition({0, 0});
        scroll->setContent(&c);
        scroll->setViewport(viewport->GetComponent<RectTransform>());
        scroll->setVertical(false);
        card = Element(*content, "Card", {100, 0}, {150, 150});
        card->GetComponent<RectTransform>()->setAnchorMin({0, 0.5f});
        card->GetComponent<RectTransform>()->setAnchorMax({0, 0.5f});
        // Set again after the anchors, so the 100 counts from the content's left edge. The card,
        // 150 wide, covers 25 to 175 and is in view at the start.
        card->GetComponent<RectTransform>()->setAnchoredPosition({100, 0});
        button = card->AddComponent<Button>();
        button->onClick().AddListener([this] { ++clicks; });
    }
    // 0 shows the left end; 600 - 2000 = -1400 shows the right end.
    float x() const { return scroll->content()->anchoredPosition().x; }
    // Drags a finger from the view's centre by `steps` moves of `dx` pixels, one per frame.
    void Drag(float dx, int steps, bool release = true) {
        // The press gets a frame of its own before the first move, and the lift repeats the last
        // position, so the whole drag is exactly dx * steps.
        Vector2 p = Screen({0, 0});
        FingerDown(1, p);
        Frames(1);
        for (int i = 0; i < steps; ++i) {
            p.x += dx;
            FingerMove(1, p);
            Frames(1);
        }
        if (release) {
            FingerUp(1, p);
            Frames(1);
        }
    }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* card = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollView, TheContentFollowsTheFingerThenGlidesToAStop) {
    Drag(-50, 3, false);
    EXPECT_NEAR(x(), -150.0f, 1e-3f) << "the whole way from where the finger went down";
    const float v0 = scroll->velocity().x;
    EXPECT_LT(v0, -500.0f);
    // The same point the last move reached (3 * -50), so lifting adds no movement of its own.
    FingerUp(1, Screen({-150, 0}));
    // The release frame already glides; from then on the velocity decays by the rate per second.
    Frames(1);
    // Read after the release frame, so the glide measured below leaves out what that frame moved.
    float v = scroll->velocity().x, pos = x();
    // The rate is what remains of the speed after one second; a frame lasts 0.02 s, hence the
    // power. A rate of 0.135, for example, would keep about 0.96 of the speed each frame.
    const float perFrame = std::pow(scroll->decelerationRate(), 0.02f);
    EXPECT_NEAR(v, v0 * perFrame, 1e-2f);
    float expectedGlide = 0;
    // Replays the glide frame by frame: decay first, then move by speed * 0.02. It ends once the
    // speed drops below 1 pixel per second, where the view is expected to stop dead instead of
    // creeping on.
    for (float u = v * perFrame; std::fabs(u) >= 1.0f; u *= perFrame) expectedGlide += u * 0.02f;
    // 50 frames make a second, so this is four seconds.
    Frames(4 * 50);
    EXPECT_EQ(scroll->velocity().x, 0.0f) << "at rest after a few seconds";
    EXPECT_NEAR(x() - pos, expectedGlide, 0.05f);
    EXPECT_LT(x(), -400.0f);
    EXPECT_EQ(clicks, 0) << "a drag is no click";
}

TEST_F(ScrollView, PulledPastAnEdgeItStretchesThenSpringsBack) {
    // The finger travels 5 * 40 = 200 pixels to the right while the content already sits at its
    // left end. No movement type is set, so this is how a new ScrollRect behaves.
    Drag(40, 5, false);
    const float pulled = x();
    EXPECT_GT(pulled, 0.0f);
    EXPECT_LT(pulled, 200.0f) << "it follows the finger less and less past the edge";
    FingerUp(1, Screen({200, 0}));
    Frames(50);
    EXPECT_NEAR(x(), 0.0f, 0.5f) << "back within a second";
}

TEST_F(ScrollView, ClampedContentNeverPassesItsEdges) {
    scroll->setMovementType(MovementType::Clamped);
    Drag(40, 5);
    EXPECT_NEAR(x(), 0.0f, 1e-3f);
    // 2400 pixels of travel against 1400 of scroll range, so the limit is what stops the content.
    // The frames after it let any glide run out before the check.
    Drag(-300, 8);
    Frames(100);
    EXPECT_NEAR(x(), -1400.0f, 1e-3f) << "the content's right edge at the view's right edge";
}

TEST_F(ScrollView, TheScrollbarAndTheNormalizedPositionMoveTogether) {
    GameObject* bar = Element(*canvas, "Scrollbar", {0, -150}, {600, 20});
    auto* scrollbar = bar->AddComponent<Scrollbar>();
    GameObject* area = Element(*bar, "Area", {0, 0}, {600, 20}, false);
    // The handle sits in an area of its own inside the bar.
    scrollbar->setHandleRect(Element(*area, "Handle", {0, 0}, {0, 0})->GetComponent<RectTransform>());
    scroll->setHorizontalScrollbar(scrollbar);
    std::vector<Vector2> reported;
    scroll->onValueChanged().AddListener([&](Vector2 v) { reported.push_back(v); });

    scroll->setHorizontalNormalizedPosition(0.5f);
    // Half of the 1400 range, and already in place before a frame has run. The scrollbar and the
    // listener are checked only after the next frame.
    EXPECT_NEAR(x(), -700.0f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(scrollbar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(scrollbar->size(), 0.3f, 1e-4f) << "600 of 2000 in view";
    // Must be fatal: back() on an empty vector is undefined.
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().x, 0.5f, 1e-4f);

    // The other direction: moving the bar moves the content at once, with no frame in between.
    scrollbar->setValue(1.0f);
    EXPECT_NEAR(x(), -1400.0f, 1e-3f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollView, ATapOnACardInsideClicksIt) {
    // The card's centre, at canvas x -300 + 100 = -200, which is (760, 540) on the screen. Down
    // and up at the same point leave the content where it was.
    const Vector2 onCard(Vector2(card->transform().position()));
    FingerDown(1, onCard);
    Frames(1);
    FingerUp(1, onCard);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(x(), 0.0f, 1e-3f);
}

// A list that scrolls up and down: 2000 tall in a 600 x 200 view, its top at the view's top.
class VerticalScrollView : public ui_test::UITest {
protected:
    // The content hangs from the view's top edge by its own top edge and takes the view's width. A
    // growing y pushes it up and reveals what is lower down.
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = MakeCanvas();
        GameObject* root = Element(*canvas, "List View", {0, 0}, {600, 200});
        scroll = root->AddComponent<ScrollRect>();
        GameObject* viewport = Element(*root, "Viewport", {0, 0}, {600, 200}, false);
        GameObject* content = Element(*viewport, "Content", {0, 0}, {0, 2000}, false);
        RectTransform& c = *content->GetComponent<RectTransform>();
        c.setAnchorMin({0, 1});
        c.setAnchorMax({1, 1});
        c.setPivot({0.5f, 1});
        c.setAnchoredPosition({0, 0});
        scroll->setContent(&c);
        scroll->setViewport(viewport->GetComponent<RectTransform>());
        scroll->setHorizontal(false);
    }
    // 0 shows the top; 2000 - 200 = 1800 shows the bottom. The normalized position runs the other
    // way: 1 at the top, 0 at the bottom.
    float y() const { return scroll->content()->anchoredPosition().y; }
    // A negative dy drags down. The finger is always lifted at the end.
    void DragUp(float dy, int steps) {
        Vector2 p = Screen({0, 0});
        FingerDown(1, p);
        Frames(1);
        for (int i = 0; i < steps; ++i) {
            p.y += dy;
            FingerMove(1, p);
            Frames(1);
        }
        FingerUp(1, p);
        Frames(1);
    }
    ScrollRect* scroll = nullptr;
};

TEST_F(VerticalScrollView, ContentAtEitherEndStaysThereAndNeverPassesItsEdges) {
    for (MovementType type : {MovementType::Clamped, MovementType::Elastic}) {
        scroll->setMovementType(type);
        // The first pass leaves the content at its bottom, so each pass starts by putting it back
        // at the top.
        scroll->content()->setAnchoredPosition({0, 0});
        // These frames give the view the chance to correct a position it takes for out of bounds;
        // at either exact end it must leave the content alone.
        Frames(5);
        EXPECT_NEAR(y(), 0.0f, 1e-3f) << "at rest at its top";
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
        scroll->setVerticalNormalizedPosition(0.0f);
        EXPECT_NEAR(y(), 1800.0f, 1e-3f) << "its bottom at the view's bottom";
        Frames(5);
        EXPECT_NEAR(y(), 1800.0f, 1e-3f) << "and it stays there";
    }
    // The loop ends on Elastic, which would let the drags below stretch past the edges.
    scroll->setMovementType(MovementType::Clamped);
    scroll->content()->setAnchoredPosition({0, 0});
    DragUp(-40, 5);  // pulling down past the top
    EXPECT_NEAR(y(), 0.0f, 1e-3f);
    // 8 * 300 = 2400 pixels, more than the 1800 there are to scroll.
    DragUp(300, 8);
    Frames(100);
    EXPECT_NEAR(y(), 1800.0f, 1e-3f);
}

}  // namespace
