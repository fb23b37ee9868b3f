#pragma once
// Geometry helpers for graphics: quads and radial fans of a shape, with the local coordinates the
// canvas shader needs for signed-distance rounded rectangles and outlines.
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/ui/UIMesh.h"

namespace engine {

struct UIShapeStyle {
    UIShade shade = UIShade::RoundedFill;
    float radius = 0.0f;     // corner radius, pixels
    float thickness = 0.0f;  // outline width, pixels
    Color color = Color::white;
    Rect uv;                 // texture rectangle of the whole shape
    std::shared_ptr<Texture2D> texture;  // null: the sprite atlas
};

// Draws `part` (local units) of the shape whose full rectangle is `shape`: a horizontal or
// vertical fill is a part; the rounded corners stay those of the whole shape.
void AddShapeQuad(UIMesh& mesh, const UIDrawFrame& frame, const Rect& shape, const Rect& part, const UIShapeStyle& style);
// Draws the sector swept from `origin` (0 bottom, 1 right, 2 top, 3 left) through fill x 360
// degrees, clockwise or not.
void AddShapeRadial(UIMesh& mesh, const UIDrawFrame& frame, const Rect& shape, float fill, int origin, bool clockwise,
                    const UIShapeStyle& style);

}  // namespace engine
