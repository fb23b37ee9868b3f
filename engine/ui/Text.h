#pragma once
// Text: a UI label in "DejaVuSans" or "DejaVuSans-Bold", laid out inside its rectangle with one of
// nine alignments, wrapped at spaces (or running over the edge), lines that do not fit cut off
// (or shown anyway), optionally shrunk or grown to fit (best fit). fontSize is in canvas units;
// glyphs are rasterised at the size they appear on screen, so text stays crisp at any scale.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
SKY_ENUM(HorizontalWrapMode, {"Wrap", 0}, {"Overflow", 1})
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
SKY_ENUM(VerticalWrapMode, {"Truncate", 0}, {"Overflow", 1})

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::string& font() const { return font_; }
    void setFont(std::string f);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    HorizontalWrapMode horizontalOverflow() const { return horizontal_; }
    void setHorizontalOverflow(HorizontalWrapMode m) { horizontal_ = m; }
    VerticalWrapMode verticalOverflow() const { return vertical_; }
    void setVerticalOverflow(VerticalWrapMode m) { vertical_ = m; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s);
    bool resizeTextForBestFit() const { return bestFit_; }
    void setResizeTextForBestFit(bool on) { bestFit_ = on; }
    int resizeTextMinSize() const { return minSize_; }
    void setResizeTextMinSize(int s) { minSize_ = s; }
    int resizeTextMaxSize() const { return maxSize_; }
    void setResizeTextMaxSize(int s) { maxSize_ = s; }

    // Size of the text on one line per '\n' at fontSize, canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // A size fitter follows this text: from now on a change of what its size depends on asks
    // the UI for a layout pass (other texts change every frame without one).
    void setSizedByLayout() { sizedByLayout_ = true; }

    // The laid-out glyphs of the last draw: quads in pixels from the top-left of the box.
    struct Glyph {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    struct Layout {
        std::string text, font;
        int pixelSize = 0;
        float boxWidth = 0, boxHeight = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true, truncate = true, bestFit = false;
        int minPixels = 0, maxPixels = 0;
        float lineSpacing = 1;
        // Results
        std::shared_ptr<Texture2D> atlas;
        std::vector<Glyph> glyphs;
        int lines = 0;
        int usedPixelSize = 0;
        bool SameInput(const Layout& o) const;
    };
    // Lays the text out in a box of the given pixel size (cached while nothing changes).
    const Layout& LayoutFor(int pixelSize, float boxWidth, float boxHeight, int minPixels, int maxPixels);

    void Populate(UIMesh& mesh, const UIDrawFrame& frame, const Color& color) override;

private:
    friend struct TextFields;
    std::string text_;
    std::string font_ = "DejaVuSans";
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    bool sizedByLayout_ = false;
    Layout layout_;
};

}  // namespace engine
