/*
 * Forwards colour and text to the TextMesh on the same object: reads cope with a missing mesh,
 * while writes go through textMesh(), which adds one first.
 */
#include "engine/ui/Text3D.h"

#include "engine/data/Reflect.h"
#include "engine/render/TextMesh.h"

namespace engine {

void Text3D::Awake() { textMesh(); }

TextMesh& Text3D::textMesh() {
    if (auto* t = GetComponent<TextMesh>()) return *t;
    return *gameObject().AddComponent<TextMesh>();
}

Color Text3D::color() const {
    auto* t = GetComponent<TextMesh>();
    return t ? t->color() : Color::white;
}

void Text3D::setColor(const Color& c) { textMesh().setColor(c); }

// With no mesh yet, color() gives white, so the mesh added by setColor() ends up white with alpha
// a.
void Text3D::setAlpha(float a) {
    Color c = color();
    c.a = a;
    setColor(c);
}

std::string Text3D::text() const {
    auto* t = GetComponent<TextMesh>();
    return t ? t->text() : std::string();
}

void Text3D::setText(std::string s) { textMesh().setText(std::move(s)); }

SKY_COMPONENT(Text3D, Component) { t.Op("SetText", &Text3D::setText); t.Op("SetAlpha", &Text3D::setAlpha); }

}  // namespace engine
