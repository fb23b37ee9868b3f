#pragma once
// Graphic: the base of everything a canvas draws (images, texts). It has a colour, a flag for
// receiving pointer hits, and a tint that controls such as buttons fade (drawn colour = color x
// tint x the alpha of the canvas groups above it). Graphics draw in hierarchy order: a child
// over its parent, a later sibling over an earlier one.
#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class RectTransform;
class UIMesh;
struct UIDrawFrame;

class Graphic : public Component, public IColored {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;

    Color color() const override { return color_; }
    void setColor(const Color& c) override { color_ = c; }
    // Pointer hits land on this graphic (and so on its object and the parents' handlers).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform& rectTransform();
    const RectTransform& rectTransform() const;
    // The root canvas above, or null.
    Canvas* canvas() const;

    // Fades the tint to a colour (alpha too with useAlpha) over `duration` seconds of unscaled
    // or scaled time; 0 sets it at once.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The tint now, part way through a fade.
    Color tint() const;

    // Appends the graphic's geometry; `color` is the colour to draw with (tint and fades applied).
    virtual void Populate(UIMesh& mesh, const UIDrawFrame& frame, const Color& color) = 0;
    // A hit inside the rectangle may still miss (a shape with holes); screen point, bottom-left.
    virtual bool IsRaycastLocationValid(Vector2 /*screenPoint*/) const { return true; }

protected:
    Color color_ = Color::white;
    bool raycastTarget_ = true;

private:
    friend struct GraphicFields;
    double Now() const;
    Color fadeFrom_ = Color::white, fadeTo_ = Color::white;
    double fadeStart_ = 0.0;
    float fadeDuration_ = 0.0f;
    bool fadeUnscaled_ = true;
};

}  // namespace engine
