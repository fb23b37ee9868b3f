#pragma once
// Shadow: draws the graphic on the same object a second time behind itself, offset and in one
// colour (a drop shadow under a button or a title).
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Shadow : public Component {
public:
    bool WantsUpdates() const override { return false; }

    const Color& effectColor() const { return effectColor_; }
    void setEffectColor(const Color& c) { effectColor_ = c; }
    // Canvas units; y up, so (4, -6) falls below and to the right.
    Vector2 effectDistance() const { return effectDistance_; }
    void setEffectDistance(Vector2 d) { effectDistance_ = d; }

private:
    friend struct ShadowFields;
    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance_{1.0f, -1.0f};
};

}  // namespace engine
