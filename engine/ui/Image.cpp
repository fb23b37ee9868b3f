/*
 * Turns an image's settings into one shape for the canvas mesh. Populate first picks style and
 * rectangle, from the texture if there is one, else from the sprite, else as a plain rectangle. It
 * then emits the whole shape, or for filled images only the part that fillAmount uncovers. Nothing
 * is cached between calls, so a changed setting shows at the next Populate.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFields.h"
#include "engine/ui/UIShapes.h"

namespace engine {

namespace {

// The largest rectangle of the given aspect (width / height) centred in r.
Rect FitAspect(const Rect& r, float aspect) {
    // Degenerate input comes back unchanged, which also avoids dividing by zero below.
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    Rect out = r;
    // Too wide for the aspect: keep the height and trim the width. A 200 x 100 rectangle with
    // aspect 1 becomes 100 x 100, moved right by 50.
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x = r.x + (r.width - out.width) * 0.5f;
    } else {
        out.height = r.width / aspect;
        out.y = r.y + (r.height - out.height) * 0.5f;
    }
    return out;
}

}  // namespace

// An unknown name leaves the current sprite in place; the empty name skips the lookup and clears
// it.
bool Image::setSprite(const std::string& name) {
    if (!name.empty() && !UISprites::Find(name)) {
        Debug::LogError(Format("[{0}] Image has no sprite named '{1}'", gameObject().name(), name));
        return false;
    }
    sprite_.name = name;
    return true;
}

void Image::setFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

void Image::Populate(UIMesh& mesh, const UIDrawFrame& frame, const Color& color) {
    const Rect r = rectTransform().rect();
    // Null when the name is empty or not found; without a texture both cases draw the plain
    // rectangle.
    const SpriteInfo* sprite = sprite_.empty() ? nullptr : UISprites::Find(sprite_.name);
    // The smaller axis scale turns canvas units into drawing units, so one radius or line width
    // serves both axes: scales 2 and 1.5 make a radius of 24 into 36.
    const float scale = std::fmin(frame.sx, frame.sy);
    UIShapeStyle style;
    style.color = color;
    style.uv = UISprites::whiteUV();
    Rect shape = r;
    // A texture wins over the sprite, whose only remaining say is whether the corners are rounded.
    if (texture_) {
        style.texture = texture_;
        style.uv = Rect(0, 0, 1, 1);
        // A texture with the "RoundedRect" sprite gets rounded corners.
        const bool rounded = sprite && sprite->shape == SpriteShape::RoundedRect;
        style.shade = rounded ? UIShade::RoundedFill : UIShade::Image;
        style.radius = rounded ? cornerRadius_ * scale : 0.0f;
        if (preserveAspect_ && texture_->height() > 0) {
            shape = FitAspect(r, static_cast<float>(texture_->width()) / static_cast<float>(texture_->height()));
        }
    } else if (!sprite) {
        style.shade = UIShade::RoundedFill;
    } else {
        switch (sprite->shape) {
        case SpriteShape::RoundedRect:
            style.radius = cornerRadius_ * scale;
            break;
        case SpriteShape::RoundedFrame:
            style.shade = UIShade::RoundedOutline;
            style.radius = cornerRadius_ * scale;
            style.thickness = outlineWidth_ * scale;
            break;
        case SpriteShape::Circle:
            style.radius = 1e6f;
            if (preserveAspect_) shape = FitAspect(r, 1.0f);
            break;
        case SpriteShape::Ring:
            style.shade = UIShade::RoundedOutline;
            style.radius = 1e6f;
            style.thickness = outlineWidth_ * scale;
            if (preserveAspect_) shape = FitAspect(r, 1.0f);
            break;
        case SpriteShape::Icon:
            style.shade = UIShade::Image;
            style.uv = sprite->uv;
            if (preserveAspect_) shape = FitAspect(r, 1.0f);
            break;
        }
    }
    // Simple and Sliced take the same path here; the fill settings count only for Filled.
    if (type_ != ImageType::Filled) {
        AddShapeQuad(mesh, frame, shape, shape, style);
        return;
    }
    // Clamped again because reflection binds the field directly, without going through
    // setFillAmount.
    const float fill = Mathf::Clamp01(fillAmount_);
    Rect part = shape;
    switch (fillMethod_) {
    case FillMethod::Horizontal:
        part.width = shape.width * fill;
        // Origin 1 grows from the far edge: width 200 at fill 0.25 gives a part 50 wide starting
        // 150 in. Other values keep the near edge.
        if (fillOrigin_ == 1) part.x = shape.xMax() - part.width;
        AddShapeQuad(mesh, frame, shape, part, style);
        break;
    case FillMethod::Vertical:
        part.height = shape.height * fill;
        if (fillOrigin_ == 1) part.y = shape.yMax() - part.height;
        AddShapeQuad(mesh, frame, shape, part, style);
        break;
    case FillMethod::Radial360:
        AddShapeRadial(mesh, frame, shape, fill, fillOrigin_, fillClockwise_, style);
        break;
    }
}

struct ImageFields {
    static void Reflect(TypeBuilder<Image>& t) {
        t.Field("sprite", &Image::sprite_);
        t.Field("texture", &Image::texture_);
        t.Field("imageType", &Image::type_);  // "type" names the component
        t.Field("fillMethod", &Image::fillMethod_);
        t.Field("fillOrigin", &Image::fillOrigin_);
        t.Field("fillAmount", &Image::fillAmount_);
        t.Field("fillClockwise", &Image::fillClockwise_);
        t.Field("preserveAspect", &Image::preserveAspect_);
        t.Field("cornerRadius", &Image::cornerRadius_);
        t.Field("outlineWidth", &Image::outlineWidth_);
    }
};

SKY_COMPONENT(Image, Graphic) { ImageFields::Reflect(t); }

}  // namespace engine
