// What a canvas draws: few batches for many controls, canvas-group fades and mask clips in the
// geometry, fill shapes, text layout and sizes, shadows, rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

// Each drawing test arranges elements on a canvas, turns them into a mesh with Build, and checks
// the resulting commands, vertices and colours without running a frame. A command names a run of
// indices, and those lead to the vertices, which is the path Bounds and TriangleArea follow to
// measure shapes in pixels. Unless a test resizes the screen, one canvas unit is one pixel and the
// canvas centre is pixel (960, 540), with y running down. The last test reads the sprite atlas
// directly instead.
class Draw : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
    }
    // The returned reference is to the shared mesh member, so the next Build changes what earlier
    // references show. Take any values needed from one build before starting another.
    const UIMesh& Build() {
        ui->BuildMesh(*canvas, mesh);
        return mesh;
    }
    // Pixel bounds of every vertex of the given commands.
    static Rect Bounds(const UIMesh& m, size_t first, size_t count) {
        // The limits start inside out so that the first vertex replaces all four. A range without
        // indices would return them unchanged.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t c = first; c < first + count; ++c) {
            const UIDrawCommand& cmd = m.commands[c];
            for (uint32_t i = 0; i < cmd.indexCount; ++i) {
                const Vector2 p = m.vertices[m.indices[cmd.firstIndex + i]].position;
                x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
            }
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
    // Half the cross product of two sides gives each triangle's area, and fabs keeps triangles of
    // opposite winding from cancelling out. A full 400 x 200 quad gives 40000 + 40000 = 80000.
    // Overlapping triangles would be counted twice.
    static float TriangleArea(const UIMesh& m, const UIDrawCommand& c) {
        float area = 0;
        for (uint32_t i = 0; i < c.indexCount; i += 3) {
            const Vector2 a = m.vertices[m.indices[c.firstIndex + i]].position;
            const Vector2 b = m.vertices[m.indices[c.firstIndex + i + 1]].position;
            const Vector2 d = m.vertices[m.indices[c.firstIndex + i + 2]].position;
            area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }
    GameObject* Label(GameObject& parent, const std::string& s, Vector2 size, TextAnchor a, int fontSize = 32) {
        GameObject* go = Element(parent, "Label", {0, 0}, size, false);
        auto* t = go->AddComponent<Text>();
        t->setText(s);
        t->setAlignment(a);
        t->setFontSize(fontSize);
        return go;
    }
    Canvas* canvas = nullptr;
    UIMesh mesh;
};

TEST_F(Draw, ManyButtonsWithLabelsDrawInTwoBatches) {
    GameObject* panel = Element(*canvas, "Panel", {0, 0}, {1800, 1000});
    panel->GetComponent<Image>()->setSprite("RoundedRect");
    for (int i = 0; i < 12; ++i) {
        // Buttons are 120 wide and 140 apart, so none covers a neighbour's label. That lets all
        // the labels be drawn after all the sprites without changing the picture.
        GameObject* b = Element(*panel, "Button", {-750.0f + 140.0f * i, 0}, {120, 80});
        b->GetComponent<Image>()->setSprite(i % 2 ? "Circle" : "RoundedRect");
        Label(*b, "GO", {120, 80}, TextAnchor::MiddleCenter);
    }
    const UIMesh& m = Build();
    // One panel, twelve buttons and twelve labels give one command each; batching happens later,
    // in Submit.
    EXPECT_EQ(m.commands.size(), 25u);
    Canvas2D scratch;
    EXPECT_EQ(m.Submit(scratch), 2) << "the sprite atlas once, the font once";
    // An icon over a label must stay over it: that costs a third batch, in the right order.
    GameObject* last = &panel->transform().GetChild(11)->gameObject();
    GameObject* badge = Element(*last, "Badge", {0, 0}, {40, 40});
    badge->GetComponent<Image>()->setSprite("Lock");
    const UIMesh& m2 = Build();
    EXPECT_EQ(m2.Submit(scratch), 3);
    const std::vector<int> order = m2.BatchOrder();
    const auto at = [&](int command) { return std::find(order.begin(), order.end(), command) - order.begin(); };
    // The badge is the newest child of the last button, so its command comes last and that
    // button's label comes just before it. The check compares their places in the submission
    // order, not their command numbers.
    const int badgeCmd = static_cast<int>(m2.commands.size()) - 1, labelCmd = badgeCmd - 1;
    EXPECT_GT(at(badgeCmd), at(labelCmd));
}

TEST_F(Draw, GroupsFadeAndMasksClipTheGeometry) {
    GameObject* view = Element(*canvas, "View", {0, 0}, {400, 200});
    view->AddComponent<RectMask2D>();
    view->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    GameObject* inner = Element(*view, "Inner", {0, 0}, {900, 100});
    inner->GetComponent<Image>()->setColor(Color(1, 1, 1, 0.8f));
    const UIMesh& m = Build();
    ASSERT_EQ(m.commands.size(), 2u);
    EXPECT_FALSE(m.commands[0].clipped) << "a mask does not clip its own graphic";
    ASSERT_TRUE(m.commands[1].clipped);
    // Canvas2D pixels: origin top left.
    EXPECT_TRUE(m.commands[1].clip == Rect(760, 440, 400, 200));
    // The group's alpha multiplies the image's own: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(m.vertices[m.indices[m.commands[1].firstIndex]].color.a, 0.4f, 1e-5f);
    // Fully faded graphics are not drawn at all.
    view->GetComponent<CanvasGroup>()->setAlpha(0);
    EXPECT_TRUE(Build().commands.empty());
}

TEST_F(Draw, FillsCoverTheirShareOfTheShape) {
    GameObject* go = Element(*canvas, "Fill", {0, 0}, {400, 200});
    Image* img = go->GetComponent<Image>();
    img->setType(ImageType::Filled);
    img->setFillMethod(FillMethod::Horizontal);
    img->setFillAmount(0.25f);
    img->setFillOrigin(1);
    Rect r = Bounds(Build(), 0, 1);
    // A quarter of the 400 pixel width is kept, and fill origin 1 anchors it to the right edge.
    EXPECT_NEAR(r.width, 100.0f, 1e-3f);
    EXPECT_NEAR(r.xMax(), 960.0f + 200.0f, 1e-3f) << "from the right";

    img->setFillMethod(FillMethod::Radial360);
    struct Case {
        float fill;
        int origin;
        bool clockwise;
    };
    // The cases use all four origins and both directions, with the full circle as the limit where
    // nothing is cut away.
    const Case cases[] = {{0.1f, 0, true}, {0.25f, 1, false}, {0.6f, 2, true}, {0.9f, 3, false}, {1.0f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill << " from " << c.origin);
        img->setFillAmount(c.fill);
        img->setFillOrigin(c.origin);
        img->setFillClockwise(c.clockwise);
        const UIMesh& m = Build();
        ASSERT_EQ(m.commands.size(), 1u);
        // A square's sectors are not proportional to their angle; a 400 x 200 rectangle's even
        // less. What holds exactly: the quarter turns each cover a quarter.
        if (c.fill == 0.25f || c.fill == 1.0f) { EXPECT_NEAR(TriangleArea(m, m.commands[0]), 80000.0f * c.fill, 1.0f); }
        EXPECT_GT(TriangleArea(m, m.commands[0]), 0.0f);
    }
    // A quarter clockwise from the top covers the top-right quarter (screen y runs down).
    img->setFillAmount(0.25f);
    img->setFillOrigin(2);
    img->setFillClockwise(true);
    r = Bounds(Build(), 0, 1);
    // Origin 2 is the top, so the sector runs from the top middle to the right middle: x from 960
    // to 1160 and y from 440 to 540.
    EXPECT_TRUE(r == Rect(960, 440, 200, 100));
}

TEST_F(Draw, TextAlignsWrapsTruncatesAndFits) {
    struct Case {
        TextAnchor anchor;
        bool left, top, right, bottom;  // which box edges the text hugs
    };
    const Case cases[] = {{TextAnchor::UpperLeft, true, true, false, false},
                          {TextAnchor::MiddleCenter, false, false, false, false},
                          {TextAnchor::LowerRight, false, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        GameObject* box = Element(*canvas, "Box", {0, 0}, {600, 300}, false);
        Label(*box, "Mid", {600, 300}, c.anchor, 40);
        const Rect r = Bounds(Build(), 0, 1);
        const Rect boxPx(660, 390, 600, 300);
        // Comparing each gap test with a bool also checks that the text stays away from the edges
        // it should not hug. The vertical limit is looser because a line is taller than its
        // glyphs, and "Mid" has no descenders to fill the space below the baseline.
        EXPECT_EQ(r.xMin() - boxPx.xMin() < 6, c.left);
        EXPECT_EQ(r.yMin() - boxPx.yMin() < 16, c.top);
        EXPECT_EQ(boxPx.xMax() - r.xMax() < 6, c.right);
        EXPECT_EQ(boxPx.yMax() - r.yMax() < 16, c.bottom);
        if (!c.left && !c.right) { EXPECT_NEAR(r.center().x, 960.0f, 3.0f); }
        // Removed at once so that command 0 of the next build is the next case's label.
        Object::DestroyImmediate(box);
    }

    GameObject* narrow = Label(canvas->gameObject(), "one two three four five six seven eight nine ten", {200, 300}, TextAnchor::UpperLeft, 30);
    Text* t = narrow->GetComponent<Text>();
    Build();
    const int wrapped = t->LayoutFor(30, 200, 300, 10, 40).lines;
    EXPECT_GE(wrapped, 3);
    t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->LayoutFor(30, 200, 300, 10, 40).lines, 1);
    t->setHorizontalOverflow(HorizontalWrapMode::Wrap);
    narrow->GetComponent<RectTransform>()->setSizeDelta({200, 70});
    Build();
    EXPECT_EQ(t->LayoutFor(30, 200, 70, 10, 40).lines, 2) << "lines below the box are cut";
    t->setVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(t->LayoutFor(30, 200, 70, 10, 40).lines, wrapped);

    // Best fit: the largest size at which it fits; every glyph inside the box.
    t->setResizeTextForBestFit(true);
    t->setResizeTextMinSize(8);
    t->setResizeTextMaxSize(60);
    const UIMesh& m = Build();
    const Text::Layout& fit = t->LayoutFor(30, 200, 70, 8, 60);
    // At size 30 the text needs at least three lines and only two fit in 70 pixels, so best fit
    // has to shrink it, although the upper limit of 60 would allow growth.
    EXPECT_LT(fit.usedPixelSize, 30);
    EXPECT_GE(fit.usedPixelSize, 8);
    const Rect r = Bounds(m, m.commands.size() - 1, 1);
    // The box is 70 high and centred on 540, so it spans 505 to 575; one pixel of slack is allowed
    // at each end.
    EXPECT_GE(r.yMin(), 540.0f - 35.0f - 1.0f);
    EXPECT_LE(r.yMax(), 540.0f + 35.0f + 1.0f);
}

TEST_F(Draw, TextIsRasterisedAtItsSizeOnScreen) {
    Resize(1280, 720);
    GameObject* go = Label(canvas->gameObject(), "Crisp", {600, 100}, TextAnchor::MiddleCenter, 48);
    Build();
    // The layout is asked for in screen pixels, so each argument is scaled by 2/3: 600 x 100
    // becomes 400 x 66.67, and the best-fit range 10 to 40 rounds to 7 to 27. With best fit off
    // that range does not limit the size, which is why 32 is accepted.
    EXPECT_EQ(go->GetComponent<Text>()->LayoutFor(32, 400, 66.6667f, 7, 27).usedPixelSize, 32) << "48 x 2/3";
    go->transform().setLocalScale({1.5f, 1.5f, 1});
    Build();
    const Text* t = go->GetComponent<Text>();
    // The element's scale cancels the canvas's: 48 * 2/3 * 1.5 = 48.
    EXPECT_EQ(const_cast<Text*>(t)->LayoutFor(48, 600, 100, 10, 40).usedPixelSize, 48) << "a scaled element's text too";
}

TEST_F(Draw, AShadowDrawsACopyBehind) {
    GameObject* go = Element(*canvas, "Button", {0, 0}, {200, 100});
    auto* s = go->AddComponent<Shadow>();
    s->setEffectDistance({4, -6});
    s->setEffectColor(Color(0, 0, 0, 0.5f));
    go->GetComponent<Image>()->setColor(Color(1, 0, 0, 0.8f));
    const UIMesh& m = Build();
    ASSERT_EQ(m.commands.size(), 2u);
    const Rect shadow = Bounds(m, 0, 1), body = Bounds(m, 1, 1);
    EXPECT_NEAR(shadow.x - body.x, 4.0f, 1e-3f);
    // The effect distance has y running up, so -6 becomes +6 in pixels.
    EXPECT_NEAR(shadow.y - body.y, 6.0f, 1e-3f) << "down the screen";
    const Color c = m.vertices[m.indices[m.commands[0].firstIndex]].color;
    // The shadow keeps its own black but fades with the graphic: 0.5 * 0.8 = 0.4.
    EXPECT_TRUE(c == Color(0, 0, 0, 0.4f));
}

TEST_F(Draw, RotatedShapesKeepTheirOwnCoordinates) {
    GameObject* go = Element(*canvas, "Card", {0, 0}, {300, 100});
    go->GetComponent<Image>()->setSprite("RoundedRect");
    go->GetComponent<Image>()->setCornerRadius(20);
    go->transform().setLocalRotation(Quaternion::Euler(0, 0, 30));
    const UIMesh& m = Build();
    // Rounded corners add no geometry: the shape stays a single quad, and each vertex carries its
    // offset from the centre and the corner radius.
    ASSERT_EQ(m.vertices.size(), 4u);
    for (const Vertex2D& v : m.vertices) {
        // The shader rounds the corners in the shape's own frame, not the screen's.
        EXPECT_NEAR(std::fabs(v.rect.x), 150.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(v.rect.y), 50.0f, 1e-3f);
        EXPECT_FLOAT_EQ(v.params.x, 20.0f);
    }
    EXPECT_FALSE(m.vertices[0].position.y == m.vertices[1].position.y) << "the edge is turned";
}

TEST_F(Draw, TheAtlasHasEverySpriteAndOpaqueWhite) {
    auto atlas = BuildSpriteAtlas();
    // Truncation picks the pixel that contains the point, so coordinates must stay below 1 to
    // remain inside the atlas.
    const auto at = [&](Vector2 uv) {
        return atlas->GetPixel32(static_cast<int>(uv.x * atlas->width()), static_cast<int>(uv.y * atlas->height()));
    };
    EXPECT_EQ(at(UISprites::whiteUV().center()).a, 255);
    for (const SpriteInfo& s : UISprites::All()) {
        if (s.shape != SpriteShape::Icon) continue;
        SCOPED_TRACE(s.name);
        int covered = 0;
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                // Samples are taken at the centres of a 16 x 16 grid, 256 in all, which keeps them
                // off the sprite's border. An icon must cover more than 32 of them but not all.
                const Vector2 uv(s.uv.x + s.uv.width * (i + 0.5f) / 16, s.uv.y + s.uv.height * (j + 0.5f) / 16);
                covered += at(uv).a > 128;
            }
        }
        EXPECT_GT(covered, 256 / 8) << "the icon is there";
        EXPECT_LT(covered, 256) << "and has a shape";
        // This looks four pixels left of the icon, so a neighbour packed closer than that could
        // show up here.
        EXPECT_EQ(at(Vector2(s.uv.x - 4.0f / atlas->width(), s.uv.y)).a, 0) << "padding stays clear";
    }
}

}  // namespace
