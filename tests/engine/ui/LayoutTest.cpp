// Rect transforms and canvas scaling: where anchored elements land on screens of different
// sizes, the scaler's modes, offsets, direct moves of the Transform, layout groups, and which
// changes bring a layout pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

using Layout = ui_test::UITest;

// Compares two rectangles to within 0.01, which leaves room for float rounding in the scaled
// cases. The trace names the element, since one failing screen size can involve several of them.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(Layout, AnchoredElementsFollowTheScreenAtEverySize) {
    Canvas* canvas = MakeCanvas();
    // Pinned to the top-right corner, 20 units in.
    GameObject* corner = Element(*canvas, "Corner", {0, 0}, {200, 100});
    RectTransform& c = *corner->GetComponent<RectTransform>();
    c.setAnchorMin({1, 1});
    c.setAnchorMax({1, 1});
    // With anchor and pivot both at the top right, the position is the gap from the screen corner
    // to the element's own corner. Its left edge is then 20 + 200 = 220 units in and its bottom
    // edge 20 + 100 = 120 units down, the numbers used in the checks below.
    c.setPivot({1, 1});
    c.setAnchoredPosition({-20, -20});
    // Stretched over the canvas with a 10 unit margin.
    GameObject* panel = Element(*canvas, "Panel", {0, 0}, {0, 0});
    RectTransform& p = *panel->GetComponent<RectTransform>();
    // The anchors span the whole parent, so the offsets act as insets from its edges and the size
    // follows the screen.
    p.setAnchorMin({0, 0});
    p.setAnchorMax({1, 1});
    p.setOffsetMin({10, 10});
    p.setOffsetMax({-10, -10});
    // Centred, and a child of the corner element at its bottom-left.
    GameObject* centre = Element(*canvas, "Centre", {0, 50}, {300, 80});
    GameObject* child = Element(*corner, "Child", {0, 0}, {40, 40});
    RectTransform& k = *child->GetComponent<RectTransform>();
    k.setAnchorMin({0, 0});
    k.setAnchorMax({0, 0});
    // Anchor and pivot at (0, 0) with position (0, 0) put the child's bottom-left corner exactly
    // on its parent's, so both share the same x and y on screen.
    k.setPivot({0, 0});

    struct Case {
        int w, h;
        float scale;
    };
    // Matching width and height half-half: the geometric mean of the two ratios.
    const Case cases[] = {{1920, 1080, 1.0f}, {1280, 720, 2.0f / 3.0f}, {2560, 1080, std::sqrt(2560.0f / 1920.0f)}};
    for (const Case& s : cases) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        // The canvas takes on the new size in the frame that follows, so the rectangles are read
        // after it.
        Resize(s.w, s.h);
        Frames(1);
        const float W = static_cast<float>(s.w), H = static_cast<float>(s.h), k2 = s.scale;
        // At 1280 x 720 both ratios are 2/3. At 2560 x 1080 they are 4/3 and 1, and the square
        // root of their product is about 1.155.
        EXPECT_NEAR(canvas->scaleFactor(), k2, 1e-4f);
        // The canvas is measured in its own units around its centre, so the pixel size is divided
        // by the scale. At 2560 x 1080 it is about 2217 x 935 units.
        ExpectRect(canvas->rectTransform().rect(), Rect(-W / k2 / 2, -H / k2 / 2, W / k2, H / k2), "canvas");
        ExpectRect(c.ScreenRect(), Rect(W - 220 * k2, H - 120 * k2, 200 * k2, 100 * k2), "corner");
        ExpectRect(p.ScreenRect(), Rect(10 * k2, 10 * k2, W - 20 * k2, H - 20 * k2), "panel");
        // The centre lies 50 units up and half the height is 40, so the bottom edge is 10 units
        // above the middle of the screen.
        ExpectRect(centre->GetComponent<RectTransform>()->ScreenRect(),
                   Rect(W / 2 - 150 * k2, H / 2 + 10 * k2, 300 * k2, 80 * k2), "centre");
        ExpectRect(k.ScreenRect(), Rect(W - 220 * k2, H - 120 * k2, 40 * k2, 40 * k2), "child");
    }
}

TEST_F(Layout, TheScalerModesPickTheirScale) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    struct Case {
        const char* name;
        CanvasScaleMode mode;
        ScreenMatchMode match;
        float matchWH, constant;
        float expected;  // on a 960 x 1080 screen: width ratio 0.5, height ratio 1
    };
    // Match 0 takes the width ratio, 1 the height ratio and 0.5 gives the square root of 0.5 x 1,
    // about 0.707. Expand takes the smaller ratio and Shrink the larger, whatever the match value.
    // The constant mode ignores the screen and uses its own factor.
    const Case cases[] = {
        {"width", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1, 0.5f},
        {"height", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1, 1.0f},
        {"half", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1, std::sqrt(0.5f)},
        {"expand", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0.5f, 1, 0.5f},
        {"shrink", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0.5f, 1, 1.0f},
        {"constant", CanvasScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.5f, 1.5f},
    };
    Resize(960, 1080);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes all four settings, so nothing carries over from the row before.
        scaler->setUiScaleMode(c.mode);
        scaler->setScreenMatchMode(c.match);
        scaler->setMatchWidthOrHeight(c.matchWH);
        scaler->setScaleFactor(c.constant);
        Frames(1);
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
    }
}

// The canvas finds its scaler once: one added later, removed, or replaced still sets the scale.
TEST_F(Layout, AScalerAddedOrRemovedLaterSetsTheScale) {
    // Built by hand because the canvas from MakeCanvas already has a scaler, and this test has to
    // start without one.
    GameObject* go = GameObject::Create("Bare");
    auto* canvas = go->AddComponent<Canvas>();
    Resize(960, 1080);
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f) << "no scaler: one pixel per unit";
    auto* scaler = go->AddComponent<CanvasScaler>();
    // Matching the width alone gives 960 / 1920 = 0.5.
    scaler->setMatchWidthOrHeight(0.0f);
    Frames(1);
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-4f);
    // The component is gone before the next frame, so the canvas must not go on using the scaler
    // it had found.
    Object::DestroyImmediate(scaler);
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    // This is a new object, and a different match value shows that its settings are used and not
    // those of the destroyed one.
    go->AddComponent<CanvasScaler>()->setMatchWidthOrHeight(0.5f);
    Frames(1);
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(0.5f), 1e-4f);
    go->GetComponent<CanvasScaler>()->setUiScaleMode(CanvasScaleMode::ConstantPixelSize);
    go->GetComponent<CanvasScaler>()->setScaleFactor(2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

TEST_F(Layout, OffsetsAndSizesAgreeWithEachOther) {
    Canvas* canvas = MakeCanvas();
    RectTransform& r = *Element(*canvas, "R", {0, 0}, {100, 100})->GetComponent<RectTransform>();
    // The anchors are apart on x, from 480 to 1440 of the 1920 units, and equal on y. Width is
    // therefore the span plus the size delta, while height is the size delta alone.
    r.setAnchorMin({0.25f, 0.5f});
    r.setAnchorMax({0.75f, 0.5f});
    r.setPivot({0, 0});
    r.setOffsetMin({20, -30});
    r.setOffsetMax({-20, 30});
    // 960 wide span of the anchors, less the two 20 unit insets; 60 tall.
    EXPECT_NEAR(r.rect().width, 920.0f, 1e-3f);
    EXPECT_NEAR(r.rect().height, 60.0f, 1e-3f);
    EXPECT_TRUE(r.offsetMin() == Vector2(20, -30));
    EXPECT_TRUE(r.offsetMax() == Vector2(-20, 30));
    // Keeps the anchors and solves for the size delta: 500 - 960 = -460. A negative value is
    // normal for an element narrower than its anchor span.
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(r.rect().width, 500.0f, 1e-3f);
    EXPECT_NEAR(r.sizeDelta().x, 500.0f - 960.0f, 1e-3f);
    r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 40);
    // The checks of rect() above follow the setters directly. The screen position is read after a
    // frame.
    Frames(1);
    const Rect s = r.ScreenRect();
    // The top edge is 15 units below the top of the 1080 unit canvas, at 1065, and the 40 units of
    // height go down from there.
    EXPECT_NEAR(s.yMax(), 1080.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(s.height, 40.0f, 1e-3f);
}

TEST_F(Layout, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    GameObject* button = Element(*canvas, "Button", {400, 200}, {200, 100});
    GameObject* hand = Element(*canvas, "Hand", {-500, -300}, {80, 80});
    RectTransform& h = *hand->GetComponent<RectTransform>();
    // A script moves the Transform itself.
    hand->transform().setLocalPosition({-450, -250, 0});
    // The element is anchored at the centre of the canvas, so its local position and its anchored
    // position are the same numbers. The new value has to be readable before any frame has run.
    EXPECT_TRUE(h.anchoredPosition() == Vector2(-450, -250));
    Frames(1);
    EXPECT_TRUE(h.anchoredPosition() == Vector2(-450, -250)) << "the layout pass keeps the move";
    // Re-parented with its world pose kept, then placed relative to its new parent.
    hand->transform().SetParent(&button->transform(), true);
    // The hand stays where it is, so its position is now measured from the button: -450 - 400 =
    // -850 and -250 - 200 = -450.
    EXPECT_TRUE(h.anchoredPosition() == Vector2(-850, -450));
    h.setAnchoredPosition({0, 86});
    Frames(1);
    // The button's (400, 200) plus the offset (0, 86) gives (400, 286) on the canvas.
    EXPECT_TRUE(Vector2(hand->transform().position()) == Screen({400, 286}));
}

TEST_F(Layout, ScaleAndRotationOfTheTransformApply) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(*canvas, "Needle", {0, 0}, {200, 20});
    RectTransform& r = *go->GetComponent<RectTransform>();
    // Puts the left end of the needle on the canvas centre, so scale and rotation work around that
    // end.
    r.setPivot({0, 0.5f});
    go->transform().setLocalScale({1.5f, 1.5f, 1});
    go->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));  // counter-clockwise on screen
    Frames(1);
    Vector3 corners[4];
    r.GetWorldCorners(corners);
    // The far end of the needle now points up the screen, 300 units long.
    const Vector2 tipTop(corners[2]);
    // Scaled by 1.5, the top-right corner is 300 units along and 15 units up from the pivot. A
    // quarter turn counter-clockwise makes that 15 left and 300 up.
    EXPECT_NEAR(tipTop.x, 960.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(tipTop.y, 540.0f + 300.0f, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {960, 540 + 250}));
    // This point would be inside the needle if its rotation were ignored, as it reached 300 units
    // to the right before the turn.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {960 + 250, 540}));
}

TEST_F(Layout, ALayoutGroupLinesUpItsChildrenAndTheFitterSizesIt) {
    Canvas* canvas = MakeCanvas();
    GameObject* row = Element(*canvas, "Row", {0, 0}, {100, 300}, false);
    RectTransform& rr = *row->GetComponent<RectTransform>();
    // The fitter changes the width, and a pivot at the left edge makes the row grow to the right.
    rr.setPivot({0, 0.5f});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->setSpacing(10);
    group->setPadding({20, 30, 0, 0});
    group->setChildAlignment(TextAnchor::MiddleLeft);
    row->AddComponent<ContentSizeFitter>()->setHorizontalFit(FitMode::PreferredSize);
    std::vector<RectTransform*> cards;
    // The cards are 100, 110, 120 and 130 units wide, so a card placed by another card's width
    // shows up as a wrong position.
    for (int i = 0; i < 4; ++i) cards.push_back(Element(*row, "Card", {0, 0}, {100 + 10.0f * i, 100})->GetComponent<RectTransform>());
    cards[2]->gameObject().SetActive(false);  // inactive children take no room
    Frames(1);
    // Left padding, three active cards, two gaps and right padding add up to 410. The inactive
    // card takes neither its width of 120 nor a gap.
    EXPECT_NEAR(rr.rect().width, 20 + 100 + 10 + 110 + 10 + 130 + 30, 1e-3f);
    const float left = rr.ScreenRect().x;
    EXPECT_NEAR(cards[0]->ScreenRect().x - left, 20.0f, 1e-3f);
    EXPECT_NEAR(cards[1]->ScreenRect().x - left, 130.0f, 1e-3f);
    // Card 1 ends at 130 + 110 = 240, and one gap of 10 puts the next active card at 250.
    EXPECT_NEAR(cards[3]->ScreenRect().x - left, 250.0f, 1e-3f);
    EXPECT_NEAR(cards[3]->ScreenRect().center().y, 540.0f, 1e-3f) << "centred vertically";
}

// The layout runs again only when something it reads changed. An idle UI (an element moved
// through its Transform, a turning needle, a label without a fitter) costs no pass, yet the move
// is taken over where it happened, so the element keeps its anchor as its parent grows later;
// each change a pass must follow shows after one frame.
TEST_F(Layout, APassRunsForWhatTheLayoutReadsAndOnlyThen) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = Element(*canvas, "Panel", {0, 0}, {400, 400}, false);
    GameObject* hand = Element(*panel, "Hand", {0, 0}, {40, 40});
    RectTransform& h = *hand->GetComponent<RectTransform>();
    // The anchor is the panel's bottom-left corner, at (-200, -200) from its centre. This is what
    // later shows whether the hand follows that corner as the panel grows.
    h.setAnchorMin({0, 0});
    h.setAnchorMax({0, 0});
    auto* speed = Element(*canvas, "Speed", {0, 300}, {200, 50}, false)->AddComponent<Text>();
    GameObject* row = Element(*canvas, "Row", {0, -300}, {600, 100}, false);
    row->AddComponent<HorizontalLayoutGroup>();
    std::vector<GameObject*> cards;
    for (int i = 0; i < 3; ++i) cards.push_back(Element(*row, "Card" + std::to_string(i), {0, 0}, {100, 100}));
    GameObject* labelObject = Element(*canvas, "Label", {0, 200}, {10, 50}, false);
    auto* label = labelObject->AddComponent<Text>();
    label->setText("Go");
    // The fitter makes this label's width depend on its text, unlike Speed, whose text can change
    // without touching the layout.
    labelObject->AddComponent<ContentSizeFitter>()->setHorizontalFit(FitMode::PreferredSize);
    // Lets the passes caused by building the UI finish, so the count taken next is a steady one.
    Frames(3);

    const int settled = ui->layoutPasses();
    for (int i = 0; i < 10; ++i) {
        hand->transform().setLocalPosition({-150.0f + static_cast<float>(i), -150.0f, 0});
        hand->transform().setLocalRotation(Quaternion::Euler(0, 0, 10.0f * static_cast<float>(i)));
        speed->setText(std::to_string(100 + i));
        Frames(1);
    }
    EXPECT_EQ(ui->layoutPasses(), settled) << "an idle UI is laid out again";
    // Anchored to the panel's bottom-left corner, 59 x 50 units from it.
    panel->GetComponent<RectTransform>()->setSizeDelta({600, 600});
    Frames(1);
    // The last move, with i = 9, left the hand at (-141, -150), which is (59, 50) from the old
    // corner. The panel's corner is now at (-300, -300), so the hand belongs at (-241, -250).
    EXPECT_TRUE(Vector2(hand->transform().localPosition()) == Vector2(-300 + 59, -300 + 50));

    // The index is the order of creation and stays with the card when its place among the siblings
    // changes.
    auto left = [&](int card) { return cards[static_cast<size_t>(card)]->GetComponent<RectTransform>()->ScreenRect().x; };
    const float rowLeft = row->GetComponent<RectTransform>()->ScreenRect().x;
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> check;
    };
    // The cases run in order and build on each other. Each card is 100 wide with no spacing. The
    // group first pulls card 1 back to 100, then the order 2, 0, 1 moves it to 200, and switching
    // off card 0 returns it to 100. In the last case the hand keeps its distance (59, 50) from the
    // corner of its new parent, the canvas.
    const Case cases[] = {
        {"a fitted label's text", [&] { label->setText("Go faster"); },
         [&] { EXPECT_NEAR(labelObject->GetComponent<RectTransform>()->rect().width, label->preferredWidth(), 1e-3f); }},
        {"a group's child moved through its Transform", [&] { cards[1]->transform().setLocalPosition({999, 0, 0}); },
         [&] { EXPECT_NEAR(left(1) - rowLeft, 100.0f, 1e-3f); }},
        {"the order of a group's children", [&] { cards[2]->transform().SetSiblingIndex(0); },
         [&] {
             EXPECT_NEAR(left(2) - rowLeft, 0.0f, 1e-3f);
             EXPECT_NEAR(left(1) - rowLeft, 200.0f, 1e-3f);
         }},
        {"a group's child switched off", [&] { cards[0]->SetActive(false); },
         [&] { EXPECT_NEAR(left(1) - rowLeft, 100.0f, 1e-3f); }},
        {"a new parent, the local pose kept", [&] { hand->transform().SetParent(&canvas->transform(), false); },
         [&] { EXPECT_TRUE(Vector2(hand->transform().localPosition()) == Vector2(-960 + 59, -540 + 50)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken afresh for each case, so a pass from an earlier change cannot satisfy
        // the check below.
        const int before = ui->layoutPasses();
        c.change();
        Frames(1);
        EXPECT_GT(ui->layoutPasses(), before);
        c.check();
    }
}

}  // namespace
