/*
 * Each setter reads the full position, replaces one coordinate and writes the whole vector back,
 * in world space or relative to the parent.
 */
#include "game/common/TransformExtensions.h"

namespace game::TransformExtensions {

// Under an unrotated, unscaled parent at x = 10, SetGlobalX(t, 12) leaves a local x of 2, while
// SetLocalX(t, 12) would put it at world x 22.
void SetGlobalX(engine::Transform& t, float x) {
    engine::Vector3 p = t.position();
    p.x = x;
    t.setPosition(p);
}

void SetGlobalY(engine::Transform& t, float y) {
    engine::Vector3 p = t.position();
    p.y = y;
    t.setPosition(p);
}

void SetGlobalZ(engine::Transform& t, float z) {
    engine::Vector3 p = t.position();
    p.z = z;
    t.setPosition(p);
}

void SetLocalX(engine::Transform& t, float x) {
    engine::Vector3 p = t.localPosition();
    p.x = x;
    t.setLocalPosition(p);
}

void SetLocalY(engine::Transform& t, float y) {
    engine::Vector3 p = t.localPosition();
    p.y = y;
    t.setLocalPosition(p);
}

void SetLocalZ(engine::Transform& t, float z) {
    engine::Vector3 p = t.localPosition();
    p.z = z;
    t.setLocalPosition(p);
}

// Compares addresses while climbing; a root has no parent and gives false.
bool CheckParent(const engine::Transform& t, const engine::Transform& parent) {
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) {
        if (p == &parent) return true;
    }
    return false;
}

}  // namespace game::TransformExtensions
