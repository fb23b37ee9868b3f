#pragma once
// The renderers a vehicle measures its box from and tests for visibility.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Renderer.h"

namespace engine {
class GameObject;
}

namespace game {
using ViewRenderer = engine::MeshRenderer;
}

namespace game::VehicleViews {

// World box of the active mesh renderers below `root`; the largest one (by squared diagonal, the
// earliest on ties) through `largest`. False when there is none.
bool Measure(engine::GameObject& root, engine::Bounds& box, ViewRenderer** largest);
// Whether any view was seen by a camera in the last rendered frame.
bool AnyVisible(const std::vector<engine::Ref<ViewRenderer>>& views);

}  // namespace game::VehicleViews
