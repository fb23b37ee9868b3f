#pragma once
// The renderers a vehicle measures its box from and tests for visibility. Until the build has a
// renderer, a vehicle measures its colliders instead and counts as never seen.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

#if __has_include("engine/render/Renderer.h")
#include "engine/render/Renderer.h"
#define SKY_VEHICLE_HAS_VIEWS 1
namespace game {
using ViewRenderer = engine::MeshRenderer;
}
#else
#include "engine/core/Component.h"
namespace game {
using ViewRenderer = engine::Component;
}
#endif

namespace engine {
class GameObject;
}

namespace game::VehicleViews {

// World box of the active views below `root`; the largest one (by squared diagonal, the earliest
// on ties) through `largest`. False when there is none.
bool Measure(engine::GameObject& root, engine::Bounds& box, ViewRenderer** largest);
// Whether any view was seen by a camera in the last rendered frame.
bool AnyVisible(const std::vector<engine::Ref<ViewRenderer>>& views);

}  // namespace game::VehicleViews
