/*
 * Keeps a canvas registered with the UI system while it is enabled and fits its rectangle to the
 * screen. FitToScreen asks the CanvasScaler, if there is one, for pixels per unit, divides the
 * screen size by that number and also uses it as the transform's scale, so the two cancel out to
 * the full screen. The scaler is cached on the canvas, and the Awake of either component may fill
 * that cache first.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Awake() {
    rectTransform();
    Scaler();
}

CanvasScaler* Canvas::Scaler() {
    // Looked up once; a scaler added later announces itself, and one destroyed is looked for again.
    if (!scalerLooked_ || (hadScaler_ && !scaler_)) {
        scaler_ = GetComponent<CanvasScaler>();
        hadScaler_ = scaler_ != nullptr;
        scalerLooked_ = true;
    }
    return scaler_.get();
}

void CanvasScaler::Awake() {
    Canvas* canvas = GetComponent<Canvas>();
    // Needed when the canvas has already looked and found none: with scalerLooked_ true and
    // hadScaler_ false, Canvas::Scaler would not search again. A scaler already cached keeps its
    // place.
    if (canvas && !canvas->scaler_) {
        canvas->scaler_ = this;
        canvas->hadScaler_ = canvas->scalerLooked_ = true;
    }
}

void Canvas::OnEnable() {
    UISystem::Get().Add(this);
    if (isRootCanvas()) UISystem::Get().LayoutCanvas(*this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->Remove(this);
}

void Canvas::setSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (UISystem* ui = UISystem::Find()) ui->ForgetCanvasOrder();
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Keeps climbing after a match, so the outermost canvas wins; a canvas with none above it
    // returns itself.
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (auto* c = p->gameObject().GetComponent<Canvas>()) root = c;
    }
    return root;
}

RectTransform& Canvas::rectTransform() {
    if (!rect_) rect_ = &RectTransform::Of(gameObject());
    return *rect_;
}

void Canvas::FitToScreen(int width, int height) {
    CanvasScaler* scaler = Scaler();
    float s = scaler ? scaler->ScaleFor(width, height) : 1.0f;
    // Written as a negated test so that NaN is replaced as well as zero and negative scales,
    // before the divisions below.
    if (!(s > 0.0f)) s = 1.0f;
    scaleFactor_ = s;
    RectTransform& rt = rectTransform();
    rt.setDriven(true);
    const Vector2 size(static_cast<float>(width) / s, static_cast<float>(height) / s);
    if (rt.anchorMin() != Vector2::zero || rt.anchorMax() != Vector2::zero) {
        rt.setAnchorMin(Vector2::zero);
        rt.setAnchorMax(Vector2::zero);
    }
    if (rt.pivot() != Vector2(0.5f, 0.5f)) rt.setPivot(Vector2(0.5f, 0.5f));
    if (rt.sizeDelta() != size) rt.setSizeDelta(size);
    // The pivot is the rectangle's centre, so placing it mid-screen makes the scaled rectangle
    // span 0 to width and 0 to height.
    const Vector3 position(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0.0f);
    if (transform().position() != position) transform().setPosition(position);
    if (transform().localScale() != Vector3(s, s, s)) transform().setLocalScale(Vector3(s, s, s));
    if (transform().rotation() != Quaternion::identity) transform().setRotation(Quaternion::identity);
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().UpdateLayout(); }

float CanvasScaler::ScaleFor(int width, int height) const {
    if (mode_ == CanvasScaleMode::ConstantPixelSize) return scaleFactor_;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (reference_.x <= 0 || reference_.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    switch (match_) {
    case ScreenMatchMode::Expand:
        // The smaller ratio leaves at least the reference size on both axes: 3840x1080 against
        // 1920x1080 gives min(2, 1) = 1, a 3840x1080 canvas. Shrink takes 2 for the same screen, a
        // 1920x540 canvas.
        return std::fmin(w / reference_.x, h / reference_.y);
    case ScreenMatchMode::Shrink:
        return std::fmax(w / reference_.x, h / reference_.y);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
        // Blend in log space, so 0.5 is the geometric mean of the two ratios.
        const float lw = std::log2(w / reference_.x), lh = std::log2(h / reference_.y);
        // For 3840x1080 against 1920x1080, lw = 1 and lh = 0, so a match of 0.5 gives 2^0.5, about
        // 1.41.
        return std::exp2(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight_));
    }
    }
}

struct CanvasFields {
    static void Canvas_(TypeBuilder<Canvas>& t) { t.Field("sortingOrder", &Canvas::sortingOrder_); }
    static void Scaler(TypeBuilder<CanvasScaler>& t) {
        t.Field("uiScaleMode", &CanvasScaler::mode_);
        t.Field("referenceResolution", &CanvasScaler::reference_);
        t.Field("screenMatchMode", &CanvasScaler::match_);
        t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_);
        t.Field("scaleFactor", &CanvasScaler::scaleFactor_);
    }
};

SKY_COMPONENT(Canvas, Component) { CanvasFields::Canvas_(t); }
SKY_COMPONENT(CanvasScaler, Component) { CanvasFields::Scaler(t); }

}  // namespace engine
