/*
 * Gives a graphic its rectangle, its root canvas and its fade tint. A fade is kept as two colours,
 * a start time and a duration, and nothing advances it: tint() works out the colour from the clock
 * each time it is read.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform& Graphic::rectTransform() { return RectTransform::Of(gameObject()); }

const RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
    Canvas* c = gameObject().GetComponentInParent<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

double Graphic::Now() const { return fadeUnscaled_ ? Time::unscaledTime() : Time::time(); }

Color Graphic::tint() const {
    // Zero duration means no fade, and also keeps the division below from dividing by zero.
    if (fadeDuration_ <= 0.0f) return fadeTo_;
    const float t = static_cast<float>((Now() - fadeStart_) / fadeDuration_);
    return t >= 1.0f ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, t);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Taken before the fields change, so a fade begun during another carries on from the colour
    // showing now.
    const Color now = tint();
    Color to = target;
    if (!useAlpha) to.a = fadeTo_.a;
    fadeFrom_ = now;
    fadeTo_ = to;
    fadeUnscaled_ = ignoreTimeScale;
    // Now() picks its clock by fadeUnscaled_, so that flag has to be set first.
    fadeStart_ = Now();
    fadeDuration_ = duration > 0.0f ? duration : 0.0f;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color to = fadeTo_;
    to.a = alpha;
    CrossFadeColor(to, duration, ignoreTimeScale, true);
}

struct GraphicFields {
    static void Reflect(TypeBuilder<Graphic>& t) {
        t.Field("color", &Graphic::color_);
        t.Field("raycastTarget", &Graphic::raycastTarget_);
    }
};

SKY_COMPONENT(Graphic, Component) { GraphicFields::Reflect(t); }

}  // namespace engine
