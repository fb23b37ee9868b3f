// Every level as its AI riders see it: the route runs forward all the way (a spline that turned
// back on itself would stop a rider's progress), the route carries its difficulty's tuning, and
// every boost pad has a boost zone over the deck beside and ahead of it.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ai/AITrigger.h"
#include "tests/game/ai/AIRaceFixture.h"

namespace ai_tests {
namespace {

using engine::Vector3;

class LevelRoutes : public AIRaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRoutes, RunForwardCarryTheirTuningAndEveryPadHasABoostZone) {
    Load(GetParam());
    Frames(1);
    ASSERT_NE(path->AIConfigAsset.get(), nullptr);
    EXPECT_NE(dynamic_cast<game::RaceAIConfigAsset*>(path->AIConfigAsset.get()), nullptr);
    game::RoutePoint prev = path->GetRoutePoint(0);
    for (float d = 0.25f; d < path->Length(); d += 0.25f) {
        const game::RoutePoint p = path->GetRoutePoint(d);
        ASSERT_GT(Vector3::Dot(p.Position - prev.Position, prev.Direction), 0.0f) << "turns back at " << d << " m";
        ASSERT_GT(Vector3::Dot(p.Direction, prev.Direction), 0.9f) << "kinks at " << d << " m";
        prev = p;
    }
    engine::Transform* pads = levelRoot->transform().Find("BoostPads");
    ASSERT_NE(pads, nullptr);
    ASSERT_GT(pads->childCount(), 0);
    for (engine::Transform* pad : pads->children()) {
        auto* zone = pad->GetComponentInChildren<game::AITrigger>(true);
        ASSERT_NE(zone, nullptr) << pad->name();
        EXPECT_GT(zone->BoostProbability, 0.0f);
        auto* box = zone->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_EQ(zone->gameObject().layer(), engine::LayerMask::NameToLayer("Props"));
        // The zone covers the pad and the deck ahead of it: a ray down the route there meets it.
        const Vector3 ahead = pad->TransformPoint(Vector3(0, 0, 6));
        bool inZone = false;
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ahead + Vector3::up * 5, Vector3::down, 6,
                                                                         engine::Physics::AllLayers,
                                                                         engine::QueryTriggerInteraction::Collide)) {
            inZone = inZone || hit.collider == box;
        }
        EXPECT_TRUE(inZone) << pad->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRoutes, ::testing::Range(0, 20));

}  // namespace
}  // namespace ai_tests
