#pragma once
// Canvas: the root of a screen-space UI, drawn over every camera. Its rectangle covers the
// screen in canvas units (screen pixels divided by the scale factor); canvases draw in ascending
// sortingOrder (later ones on top) and receive pointers in the opposite order.
// CanvasScaler: how canvas units map to pixels. With ScaleWithScreenSize the UI is designed at
// the reference resolution (1920x1080) and scaled by the screen's width, height or a blend of
// the two (matchWidthOrHeight 0 = width, 1 = height, 0.5 = geometric mean).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/math/Vector2.h"

namespace engine {

class CanvasScaler;
class RectTransform;

class Canvas : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);
    // Pixels per canvas unit.
    float scaleFactor() const { return scaleFactor_; }
    // A canvas inside another canvas is part of it; only root canvases draw and take pointers.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform& rectTransform();

    // Sizes and scales the root rectangle for a screen (the UI system, every frame; cheap when
    // nothing changed).
    void FitToScreen(int width, int height);
    // Lays out every canvas now, so rectangles and positions read current values.
    static void ForceUpdateCanvases();

    // Registration order, to keep equal sorting orders stable.
    int registrationOrder() const { return registration_; }
    void setRegistrationOrder(int n) { registration_ = n; }

private:
    friend struct CanvasFields;
    friend class CanvasScaler;
    CanvasScaler* Scaler();

    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    int registration_ = 0;
    // Found once (the fit runs every frame): the object's rectangle, and its scaler, which a
    // scaler added later announces itself.
    Ref<RectTransform> rect_;
    Ref<CanvasScaler> scaler_;
    bool hadScaler_ = false, scalerLooked_ = false;
};

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
SKY_ENUM(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
SKY_ENUM(ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2})

class CanvasScaler : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;

    CanvasScaleMode uiScaleMode() const { return mode_; }
    void setUiScaleMode(CanvasScaleMode m) { mode_ = m; }
    Vector2 referenceResolution() const { return reference_; }
    void setReferenceResolution(Vector2 r) { reference_ = r; }
    ScreenMatchMode screenMatchMode() const { return match_; }
    void setScreenMatchMode(ScreenMatchMode m) { match_ = m; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; }
    // Pixels per unit with ConstantPixelSize.
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float s) { scaleFactor_ = s; }

    // Pixels per canvas unit on a screen of this size.
    float ScaleFor(int width, int height) const;

private:
    friend struct CanvasFields;
    CanvasScaleMode mode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 reference_{1920.0f, 1080.0f};
    ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.5f;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
