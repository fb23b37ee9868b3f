// The game's bike rides a level's first jump: reaching the lip at the route's speed there, or at
// a slow speed that the route's margin still covers, it lands on the far deck upright and rides on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "game/ai/AIPath.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace level_tests {
namespace {

using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

class JumpRide : public vehicle_tests::VehicleTest {
protected:
    void Load(const std::string& level, const std::string& route) {
        engine::Instantiate(engine::Resources::Load<engine::GameObject>(level));
        path = engine::Instantiate(engine::Resources::Load<engine::GameObject>(route))->GetComponent<game::AIPath>();
        ASSERT_NE(path, nullptr);
        Frames(1);
    }
    bool Deck(const Vector3& p, RaycastHit& hit) const {
        return Physics::Raycast(p + Vector3::up * 3, Vector3::down, hit, 6, 1u << engine::LayerMask::NameToLayer("Track"),
                                engine::QueryTriggerInteraction::Ignore);
    }
    // Route distances of the first lip and of the deck beyond its gap.
    void FirstGap(float& lip, float& beyond) const {
        RaycastHit hit;
        float d = 0;
        while (d < path->Length() && Deck(path->GetRoutePoint(d).Position, hit)) d += 0.5f;
        lip = d - 0.5f;
        while (d < path->Length() && !Deck(path->GetRoutePoint(d).Position, hit)) d += 0.5f;
        beyond = d;
    }
    game::AIPath* path = nullptr;
};

TEST_F(JumpRide, LandsTheFirstJumpOfLevelOneAtTheRoutesSpeedAndSlower) {
    float lip = 0, beyond = 0;
    bool first = true;
    for (float speed : {-1.0f, 21.0f}) {  // -1: the route's own speed limit at the lip  // -1: the route's own speed limit at the lip
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        Load("levels/Level01", "routes/Route01");
        FirstGap(lip, beyond);
        ASSERT_LT(beyond - lip, 30.0f);
        const game::RoutePoint start = path->GetRoutePoint(lip - 45);
        const float v = speed > 0 ? speed : path->GetRoutePoint(lip).SpeedLimit;
        const engine::Quaternion heading = engine::Quaternion::LookRotation(Vector3(start.Direction.x, 0, start.Direction.z));
        game::BikeController* bike = SpawnBike(start.Position + Vector3::up * 0.05f);
        bike->transform().setRotation(heading);
        bike->RB()->setRotation(heading);
        bike->RB()->setVelocity(heading * Vector3::forward * v);
        driver->controls.throttle = 0.35f;  // about holds the speed
        // Ride until a second after touching down again (the deck runs straight well beyond).
        bool flew = false;
        int grounded = 0;
        for (int step = 0; step < 400 && grounded < 50; ++step) {
            Frames(1);
            flew = flew || (step > 25 && !bike->VehicleIsGrounded);  // past settling on the spawn
            grounded = flew && bike->VehicleIsGrounded ? grounded + 1 : 0;
        }
        SCOPED_TRACE(v);
        EXPECT_TRUE(flew);
        const Vector3 at = bike->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(Deck(at, hit)) << "off the deck at " << at.ToString();
        EXPECT_LT(at.y - hit.point.y, 1.5f);
        float best = 1e9f, along = 0;
        for (float d = lip - 60; d < lip + 300; d += 1) {
            const float gap = (path->GetRoutePoint(d).Position - at).magnitude();
            if (gap < best) best = gap, along = d;
        }
        EXPECT_GT(along, beyond + 20) << "short of the landing";
        EXPECT_LT(std::fabs(bike->Lean()), 20.0f);
        EXPECT_TRUE(bike->VehicleIsGrounded);
    }
}

}  // namespace
}  // namespace level_tests
