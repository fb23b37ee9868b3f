#include "engine/physics/ClippedBoxCollision.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <new>

namespace engine::detail {

namespace {

// Boxes with every half extent below this are left whole: the search is exact enough on them,
// and a run over ordinary boxes stays as it was.
constexpr btScalar kClipAbove = 16.0f;

class ClippedBoxAlgorithm final : public btCollisionAlgorithm {
public:
    ClippedBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* general)
        : btCollisionAlgorithm(ci), general_(general) {}
    ~ClippedBoxAlgorithm() override {
        general_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(general_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const bool boxFirst = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* boxWrap = boxFirst ? body0 : body1;
        const btCollisionObjectWrapper* otherWrap = boxFirst ? body1 : body0;
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btVector3 half = box->getHalfExtentsWithMargin();
        if (half.x() < kClipAbove && half.y() < kClipAbove && half.z() < kClipAbove) {
            general_->processCollision(body0, body1, info, result);
            return;
        }
        // The other shape's bounds in the box's frame, grown by its own size: the cut faces stay
        // well clear of it, the faces it can touch are the box's own.
        btVector3 lo, hi;
        otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), lo, hi);
        const btTransform& frame = boxWrap->getWorldTransform();
        const btVector3 centre = frame.invXform((lo + hi) * btScalar(0.5));
        const btVector3 reach = frame.getBasis().transpose().absolute() * ((hi - lo) * btScalar(0.5));
        const btScalar pad = reach.length() + btScalar(0.1);
        btVector3 cutLo, cutHi;
        for (int i = 0; i < 3; ++i) {
            // At least `pad` thick, so a shape pressed into a face still finds the box behind it.
            const btScalar thick = std::min(2 * half[i], pad);
            cutLo[i] = std::clamp(centre[i] - reach[i] - pad, -half[i], half[i] - thick);
            cutHi[i] = std::clamp(centre[i] + reach[i] + pad, -half[i] + thick, half[i]);
        }
        btBoxShape cut((cutHi - cutLo) * btScalar(0.5));
        cut.setMargin(box->getMargin());
        const btTransform cutFrame(frame.getBasis(), frame((cutLo + cutHi) * btScalar(0.5)));
        const btCollisionObjectWrapper cutWrap(boxWrap->m_parent, &cut, boxWrap->getCollisionObject(), cutFrame,
                                               boxWrap->m_partId, boxWrap->m_index);
        if (boxFirst) general_->processCollision(&cutWrap, body1, info, result);
        else general_->processCollision(body0, &cutWrap, info, result);
    }

    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                   btManifoldResult* result) override {
        return general_->calculateTimeOfImpact(body0, body1, info, result);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { general_->getAllContactManifolds(manifolds); }

private:
    btCollisionAlgorithm* general_;
};

}  // namespace

btCollisionAlgorithm* ClippedBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper* body0,
                                                                     const btCollisionObjectWrapper* body1) {
    btCollisionAlgorithm* general = general_->CreateCollisionAlgorithm(ci, body0, body1);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ClippedBoxAlgorithm));
    return new (memory) ClippedBoxAlgorithm(ci, general);
}

}  // namespace engine::detail
