/*
 * Checks colour parsing, HSV and byte conversions, arithmetic and text output against values
 * worked out by hand. Most comparisons go through NearColor, which prints both colours on a
 * mismatch, while byte colours are compared exactly. Float channels may leave the 0..1 range and
 * are clamped only by certain calls, so several cases feed in values outside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "MathTestUtil.h"

namespace engine {
namespace {

::testing::AssertionResult NearColor(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    // The negated comparison also makes a NaN channel fail, since NaN <= tolerance is false.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << actual.ToString() << " vs expected " << expected.ToString();
    return ::testing::AssertionSuccess();
}

TEST(Color, FromHexParsesLongAndShortForms) {
    struct Case {
        const char* text;
        Color expected;
    };
    // A short form doubles each digit, so F80 reads as FF 88 00. With three or six digits there is
    // no alpha in the text and it becomes 1.
    const Case cases[] = {
        {"#FF8000", {1, 128 / 255.0f, 0, 1}},
        {"#ff800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#000000", {0, 0, 0, 1}},
        {"#F80", {1, 0x88 / 255.0f, 0, 1}},
        {"#F808", {1, 0x88 / 255.0f, 0, 0x88 / 255.0f}},
        {"#12aBcD", {0x12 / 255.0f, 0xAB / 255.0f, 0xCD / 255.0f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Color out = Color::clear;
        EXPECT_TRUE(Color::FromHex(c.text, out));
        EXPECT_TRUE(NearColor(out, c.expected, 1e-6f));
    }
}

TEST(Color, FromHexRejectsMalformedTextAndLeavesTheOutputAlone) {
    // Covers a missing hash, non-hex letters, counts of 5, 7 and 10 digits, and a space that
    // brings the length to an otherwise valid six.
    for (const char* text : {"", "#", "FF8000", "#GG0000", "#FF800", "#1234567", "#FF8000FF00", "#FF 800", "red"}) {
        SCOPED_TRACE(text);
        // A non-default starting colour exposes a parser that writes some channels before it finds
        // the bad digit.
        Color out = Color::magenta;
        EXPECT_FALSE(Color::FromHex(text, out));
        EXPECT_TRUE(NearColor(out, Color::magenta));
    }
}

TEST(Color, HsvConversionsRoundTrip) {
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 1, 1), Color::red));
    EXPECT_TRUE(NearColor(Color::HSVToRGB(1.0f / 3.0f, 1, 1), Color::green));
    EXPECT_TRUE(NearColor(Color::HSVToRGB(2.0f / 3.0f, 1, 1), Color::blue));
    EXPECT_TRUE(NearColor(Color::HSVToRGB(1, 1, 1), Color::red));  // hue wraps
    // The lowest channel is value * (1 - saturation) = 0.5, and hue 0.5 puts it in red.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0.5f, 0.5f, 1), Color(0.5f, 1, 1)));
    // With zero saturation the hue has no effect and each colour channel equals the value.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0.3f, 0, 0.25f), Color(0.25f, 0.25f, 0.25f)));
    // Values above 1 are kept by default for bright colours; passing false limits the result to 1.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 1, 2), Color(2, 0, 0)));
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 1, 2, false), Color::red));

    const Color samples[] = {{0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.3f}, {0.5f, 0.5f, 0.1f}, {0.3f, 0.3f, 0.3f}};
    for (const Color& c : samples) {
        SCOPED_TRACE(c.ToString());
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        // Hue must stay below 1, as 1 would name the same red as 0. The grey sample has no hue of
        // its own but must still give one in range.
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        EXPECT_TRUE(NearColor(Color::HSVToRGB(h, s, v), c));
    }
    float h, s, v;
    // Blue is largest and the spread is 0.6 - 0.2 = 0.4, so hue is (4 + (0.2 - 0.4) / 0.4) / 6 =
    // 3.5 / 6 = 7/12, and saturation is 0.4 / 0.6.
    Color::RGBToHSV(Color(0.2f, 0.4f, 0.6f), h, s, v);
    EXPECT_NEAR(h, 7.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(s, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(v, 0.6f, 1e-6f);
}

TEST(Color, Color32ConversionsClampAndRound) {
    // 0.5 * 255 = 127.5 rounds up to 128; 1.2 and -1 are clamped to the ends of the byte range.
    Color32 c(Color(0.5f, 1.2f, -1.0f, 0.2f));
    EXPECT_EQ(c, Color32(128, 255, 0, 51));
    EXPECT_TRUE(NearColor(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1), 1e-6f));
    // Unlike the conversion from float, the byte lerp drops the fraction: 127.5 becomes 127.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 10, 255), 0.5f), Color32(127, 50, 5, 127));
    // 200 * 2 = 400 does not fit in a byte and has to stop at 255 instead of wrapping to 144.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(0, 0, 0, 0), Color32(200, 200, 200, 200), 2.0f),
              Color32(255, 255, 255, 255));
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "RGBA(1, 2, 3, 4)");
}

TEST(Color, ArithmeticLerpAndDerivedValues) {
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
    EXPECT_TRUE(NearColor(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1)));
    EXPECT_TRUE(NearColor(Color::Lerp(Color::black, Color::white, 4.0f), Color::white));
    EXPECT_TRUE(NearColor(Color::LerpUnclamped(Color::black, Color::gray, 2.0f), Color(1, 1, 1, 1)));
    // The operators treat alpha like the other channels: 0.5 + 0.5 gives 1 here, and white / 4 has
    // alpha 0.25.
    EXPECT_TRUE(NearColor(Color::red * 0.5f + Color::blue * 0.5f, Color(0.5f, 0, 0.5f, 1)));
    EXPECT_TRUE(NearColor(Color(0.5f, 0.2f, 1, 1) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.25f, 0.1f, 0.5f, 0.5f)));
    EXPECT_TRUE(NearColor(Color::white / 4.0f, Color(0.25f, 0.25f, 0.25f, 0.25f)));
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::green.grayscale(), 0.587f, 1e-6f);
    EXPECT_EQ(Color(0.2f, 0.7f, 0.4f).maxColorComponent(), 0.7f);
    Color c(0.5f, 0.2f, 0.9f, 0.3f);
    EXPECT_TRUE(NearColor(c.linear().gamma(), c, 1e-5f));
    EXPECT_NEAR(c.linear().r, 0.214041f, 1e-5f);
    // Only red, green and blue go through the curve; alpha is the same in both spaces.
    EXPECT_EQ(c.linear().a, 0.3f);
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color::gray);
    EXPECT_TRUE(Color::grey == Color::gray);
    EXPECT_TRUE(NearColor(Color::yellow, Color(1, 235 / 255.0f, 4 / 255.0f, 1), 1e-6f));  // the warm yellow
}

TEST(Color, ToStringUsesThreeDecimals) {
    EXPECT_EQ(Color(1, 0.5f, 0).ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)");
    EXPECT_TRUE(NearColor(Color(Vector4(Color::cyan)), Color::cyan));
}

}  // namespace
}  // namespace engine
