#pragma once
// Masks clip the graphics below them to their rectangle, for drawing and for pointer hits (a
// scroll view's viewport). RectMask2D clips to the screen rectangle of its own rectangle; Mask
// does the same and can hide its own graphic (showMaskGraphic). Both clip to the axis-aligned
// screen bounds, so a rotated mask clips to its bounding box.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
};

class Mask : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void setShowMaskGraphic(bool on) { showMaskGraphic_ = on; }

private:
    friend struct MaskFields;
    bool showMaskGraphic_ = true;
};

}  // namespace engine
