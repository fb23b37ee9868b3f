#pragma once
// Text3D: the UI side of a text in the world (the renderer's TextMesh on the same object): its
// colour as something tweens and fades can drive (IColored), alpha on its own, and its string.
//   GetComponent<Text3D>()->setAlpha(remaining / DisappearTime);
#include <string>

#include "engine/core/Colored.h"
#include "engine/core/Component.h"

namespace engine {

class TextMesh;

class Text3D : public Component, public IColored {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;

    Color color() const override;
    void setColor(const Color& c) override;
    float alpha() const { return color().a; }
    void setAlpha(float a);
    std::string text() const;
    void setText(std::string t);
    // The text mesh it drives (added when the object has none).
    TextMesh& textMesh();
};

}  // namespace engine
