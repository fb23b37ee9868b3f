// The 2D batcher's batching and state, text measuring and wrapping, UTF-8 decoding, and
// world-space text meshes.
#include <gtest/gtest.h>

#include "engine/render/Canvas2D.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Drives the canvas, the font decoder and world-space text straight from test code, with no frame
// drawn. The canvas is one shared object reached through Get(), so the batching test clears it
// first and last and reads the recorded batches and vertices in between. The text checks go
// through the canvas's measuring and wrapping functions, which take a font name and size, and skip
// when the font cannot be loaded. The world text test changes one setting at a time and reads the
// mesh back after it.
TEST(Canvas2D, BatchesBreakOnlyOnTextureOrClipChanges) {
    Canvas2D& c = Canvas2D::Get();
    c.Clear();
    auto icon = std::make_shared<Texture2D>(4, 4);
    c.FillRect({0, 0, 10, 10}, Color::red);
    c.FillRoundedRect({0, 0, 10, 10}, 3, Color::blue);
    c.StrokeRoundedRect({0, 0, 10, 10}, 3, 1, Color::blue);
    EXPECT_EQ(c.batches().size(), 1u);
    c.DrawImage({0, 0, 10, 10}, icon);
    c.DrawImage({20, 0, 10, 10}, icon);
    EXPECT_EQ(c.batches().size(), 2u);
    c.PushClipRect({0, 0, 50, 50});
    // Same texture as the batch before, so the new clip rectangle alone forces this third batch.
    c.DrawImage({0, 0, 10, 10}, icon);
    c.PushClipRect({40, 40, 100, 100});
    // Lies outside the clip, yet it is still recorded: clipping is kept as batch state and does
    // not drop quads here. The intersection runs from 40 to 50 on both axes, hence 10 by 10.
    c.FillRect({0, 0, 10, 10}, Color::red);
    EXPECT_EQ(c.batches().size(), 4u);
    EXPECT_EQ(c.batches().back().clip, Rect(40, 40, 10, 10)) << "nested clips intersect";
    c.PopClipRect();
    c.PopClipRect();
    // Plain and rounded shapes alike cost one quad: three shapes of 6 indices make 18.
    EXPECT_EQ(c.batches()[0].indexCount, 18u);
    EXPECT_EQ(c.vertices().size(), 4u * 7);
    // Faded and transformed.
    c.PushAlpha(0.5f);
    // The scale applies before the move: corner (1, 1) becomes (2, 2), then (102, 52).
    c.SetTransform(Affine2D::Translate(100, 50) * Affine2D::Scale(2, 2));
    c.FillRect({1, 1, 1, 1}, Color(1, 1, 1, 0.8f));
    EXPECT_FLOAT_EQ(c.vertices().back().color.a, 0.4f);
    EXPECT_EQ(c.vertices()[c.vertices().size() - 4].position, Vector2(102, 52));
    // Clear must also reset the transform, or the next user of the shared canvas would draw
    // displaced.
    c.Clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.transform().tx, 0.0f);
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    struct Row {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Row rows[] = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xE2\x80\xA2", {0x2022}},
        {"\xF0\x9F\x8F\x8D", {0x1F3CD}},
        {"\xC3", {0xFFFD}},
        {"\xFFz", {0xFFFD, 'z'}},
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    for (const auto& row : rows) {
        std::vector<uint32_t> got;
        // The loop has no increment: NextCodepoint moves i itself, and must do so on broken bytes
        // too or this would never end.
        for (size_t i = 0; i < row.text.size();) got.push_back(Font::NextCodepoint(row.text, i));
        EXPECT_EQ(got, row.codepoints) << row.text;
    }
}

TEST(Font, MeasuresAndWrapsWithTheAtlas) {
    auto font = Font::Get("DejaVuSans");
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    const TextStyle style{"DejaVuSans", 24};
    EXPECT_LT(Canvas2D::MeasureText("iiii", style), Canvas2D::MeasureText("WWWW", style));
    EXPECT_NEAR(Canvas2D::MeasureText("WW", {"DejaVuSans", 48}), 2 * Canvas2D::MeasureText("WW", style), 2.0f);
    EXPECT_GT(Canvas2D::LineHeight(style), 23.5f);
    EXPECT_GT(Canvas2D::MeasureText("PLAY", {"DejaVuSans-Bold", 24}), Canvas2D::MeasureText("PLAY", style));
    // Derived from the font's own measurements, so the expected breaks hold whatever the exact
    // glyph widths are.
    const float width = std::max(Canvas2D::MeasureText("one two", style), Canvas2D::MeasureText("three four", style)) + 1.0f;
    // Guards the setup: if three words fitted, the first line would rightly be longer than "one
    // two".
    ASSERT_GT(Canvas2D::MeasureText("one two three", style), width);
    const auto lines = Canvas2D::WrapText("one two three four\nfive", style, width);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "one two");
    EXPECT_EQ(lines[1], "three four");
    EXPECT_EQ(lines[2], "five");
    for (const auto& l : lines) EXPECT_LE(Canvas2D::MeasureText(l, style), width);
    // A word longer than the width stays whole on its own line.
    EXPECT_EQ(Canvas2D::WrapText("unbreakable", style, 10.0f).size(), 1u);
    EXPECT_EQ(font->Atlas(24).texture->format(), TextureFormat::Alpha8);
}

class WorldText : public testing_support::EngineTest {};

TEST_F(WorldText, SizeAnchorAndColourShapeTheMesh) {
    if (!Font::Get("DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto* text = GameObject::Create("Label")->AddComponent<TextMesh>();
    text->setText("Hi");
    text->setFontSize(10);
    text->setCharacterSize(1.0f);
    text->setAnchor(TextAnchor::LowerLeft);
    const Bounds b = text->mesh().bounds();
    // Two glyphs, four vertices apiece.
    EXPECT_EQ(text->mesh().vertexCount(), 8);
    EXPECT_GT(b.size().y, 0.5f);
    EXPECT_LT(b.size().y, 1.3f) << "about one metre per line at size 10";
    EXPECT_GE(b.min().x, -0.01f);
    EXPECT_GE(b.min().y, -0.01f);
    text->setAnchor(TextAnchor::MiddleCenter);
    EXPECT_NEAR(text->mesh().bounds().center.x, 0.0f, 0.05f);
    text->setColor(Color(1, 1, 1, 0.25f));
    EXPECT_FLOAT_EQ(text->mesh().colors()[0].a, 0.25f);
    // Empty text must give an empty mesh, dropping the quads of "Hi".
    text->setText("");
    EXPECT_EQ(text->mesh().vertexCount(), 0);
}

}  // namespace
