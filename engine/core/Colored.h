#pragma once
// Something with a tint that tweens and animations can drive (UI graphics, world texts).
#include "engine/math/Color.h"

namespace engine {

class IColored {
public:
    virtual ~IColored() = default;
    virtual Color color() const = 0;
    virtual void setColor(const Color& color) = 0;
};

}  // namespace engine
