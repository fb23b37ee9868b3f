#pragma once
// A capsule or a convex hull against a box many times its size (a ground slab of a few hundred
// metres): the box is first cut down to the part around the other shape, then the general
// closest-point search runs at that shape's own scale. Against the whole slab the search loses
// precision with the distance from the slab's centre, and bodies resting on it jitter, sink,
// tip over and never come to rest.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace engine::detail {

struct ClippedBoxCreateFunc final : btCollisionAlgorithmCreateFunc {
    // general: the collision configuration's own convex-against-convex path, used for the cut box
    // and, unchanged, against boxes that are not big.
    explicit ClippedBoxCreateFunc(btCollisionAlgorithmCreateFunc* general) : general_(general) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc* general_;
};

}  // namespace engine::detail
