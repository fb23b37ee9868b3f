#pragma once
// TextMesh: text in the world (labels, floating hints). One line of fontSize pixels is
// characterSize x fontSize / 10 metres tall, so fontSize 10 with characterSize 1 is 1 m. The
// text sits in the object's x-y plane facing -z (readable from a camera behind it looking
// forward), or turns to face the camera when billboard is set.
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

class TextMesh : public Renderer {
public:
    TextMesh();
    void OnEnable() override;

    const std::string& text() const { return text_; }
    void setText(std::string t) { Set(text_, std::move(t)); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { Set(fontSize_, s); }
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float s) { Set(characterSize_, s); }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { Set(lineSpacing_, s); }
    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor a) { Set(anchor_, a); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { Set(alignment_, a); }
    const Color& color() const { return color_; }
    void setColor(const Color& c) { Set(color_, c); }
    const std::string& font() const { return font_; }
    void setFont(std::string f) { Set(font_, std::move(f)); }
    bool billboard() const { return billboard_; }
    void setBillboard(bool b) { billboard_ = b; }

    Bounds bounds() const override;
    // The quads in local space, rebuilt when something changed; the atlas it samples.
    const Mesh& mesh();
    std::shared_ptr<Texture2D> atlasTexture();

private:
    friend struct TextMeshFields;
    template <typename T, typename V> void Set(T& field, V&& value) {
        field = std::forward<V>(value);
        dirty_ = true;
    }
    void Rebuild();

    std::string text_;
    int fontSize_ = 32;
    float characterSize_ = 0.03f;
    float lineSpacing_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Center;
    Color color_ = Color::white;
    std::string font_ = "DejaVuSans";
    bool billboard_ = false;

    bool dirty_ = true;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    std::shared_ptr<Texture2D> atlas_;
};

}  // namespace engine
