#pragma once
// Image: a coloured rectangle, a procedural sprite (see UISprites.h) or a texture (rounded with
// the "RoundedRect" sprite). Filled images
// show a part of themselves: a bar growing from one edge (Horizontal, Vertical) or a sector
// sweeping round the centre (Radial360), by fillAmount 0..1.
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISprites.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
SKY_ENUM(ImageType, {"Simple", 0}, {"Sliced", 1}, {"Filled", 3})
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
SKY_ENUM(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 4})
// fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
// Radial360 Bottom 0 / Right 1 / Top 2 / Left 3.

class Image : public Graphic {
public:
    // The sprite's name; "" for a plain rectangle (or the texture, when one is set).
    const std::string& sprite() const { return sprite_.name; }
    // False (error logged) for a name that is no sprite.
    bool setSprite(const std::string& name);
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture2D> t) { texture_ = std::move(t); }

    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int o) { fillOrigin_ = o; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool cw) { fillClockwise_ = cw; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    // Corner radius of "RoundedRect", "RoundedFrame" and textures, canvas units.
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r) { cornerRadius_ = r; }
    // Line width of "Ring" and "RoundedFrame", canvas units.
    float outlineWidth() const { return outlineWidth_; }
    void setOutlineWidth(float w) { outlineWidth_ = w; }

    void Populate(UIMesh& mesh, const UIDrawFrame& frame, const Color& color) override;

private:
    friend struct ImageFields;
    SpriteName sprite_;
    std::shared_ptr<Texture2D> texture_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float cornerRadius_ = 24.0f;
    float outlineWidth_ = 8.0f;
};

}  // namespace engine
