// The trailer on the game's pickup: the parked brake, the hitch zone's reach, connecting (the
// joint's set-up and its closing limit, the support leg), towing through a turn, the wheels by
// the car's gear and brake, unhitching, and a hitch that breaks.
#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TrailerController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game::CarController;
using game::TrailerController;

// Car() must run before Trailer(), which places the trailer from the car's ball. Gap() and Swing()
// read both pointers, so they need both calls first.
class TrailerTest : public VehicleTest {
protected:
    // The default spawn is 2 cm above the top of a Floor() at height 0. It also sets the inherited
    // driver, through which the tests steer, brake and accelerate.
    CarController* Car(const Vector3& at = Vector3(0, 0.02f, 0)) {
        GameObject* copy = engine::Instantiate(engine::Resources::Load<GameObject>("CarPickup"), at, Quaternion::identity);
        car = copy->GetComponent<CarController>();
        driver = copy->AddComponent<game::ScriptedCarControl>();
        car->SetCarControl(driver);
        return car;
    }
    // A trailer parked straight behind the car with its coupling `gap` metres behind the ball.
    TrailerController* Trailer(float gap) {
        // With no rotation the hitch lies `coupling` ahead of the trailer's origin, so the origin
        // goes to ball.z - gap - coupling. For a ball at z -2, a coupling of 3 and a gap of 0.9,
        // the origin lands at -5.9 and the hitch at -2.9. Only x and z are lined up, so Gap(),
        // which also counts height, can read more than `gap`.
        const Vector3 ball = car->TrailerConnectorPosition->position();
        GameObject* prefab = engine::Resources::Load<GameObject>("CarTrailer");
        const float coupling = prefab->transform().Find("Hitch")->localPosition().z;
        GameObject* copy = engine::Instantiate(prefab, Vector3(ball.x, 0.02f, ball.z - gap - coupling), Quaternion::identity);
        trailer = copy->GetComponent<TrailerController>();
        return trailer;
    }
    float Gap() const {
        return Vector3::Distance(car->TrailerConnectorPosition->position(), trailer->TrailerConnectorPosition->position());
    }
    // The signed yaw from car to trailer, wrapped so that headings of 350 and 10 degrees are 20
    // apart, not 340. Callers take the absolute value to cover both sides.
    float Swing() const {
        return engine::Mathf::DeltaAngle(car->transform().eulerAngles().y, trailer->transform().eulerAngles().y);
    }

    // Both point into the current engine's scene, so after a TearDown() and SetUp() they must be
    // set again by Car() and Trailer().
    CarController* car = nullptr;
    TrailerController* trailer = nullptr;
};

TEST_F(TrailerTest, AParkedTrailerHoldsFullBrakeAndDoesNotRollDownASlope) {
    GameObject* slope = GameObject::Create("Slope");
    // The box is 1 m thick and centred half a metre down, so its tilted top passes close to the
    // origin. The trailer gets the same 6 degree tilt and drops onto it with its wheels parallel
    // to the surface.
    slope->transform().SetPositionAndRotation(Vector3(0, -0.5f, 0), Quaternion::Euler(6, 0, 0));
    slope->AddComponent<engine::BoxCollider>()->setSize(Vector3(40, 1, 40));
    GameObject* copy = engine::Instantiate(engine::Resources::Load<GameObject>("CarTrailer"), Vector3(0, 0.6f, 0),
                                           Quaternion::Euler(6, 0, 0));
    trailer = copy->GetComponent<TrailerController>();
    // One second to land and settle, so that the drop is not counted as rolling. The three seconds
    // after it may move the trailer by less than 5 cm.
    Frames(50);
    const Vector3 settled = trailer->transform().position();
    Frames(150);
    for (const auto& w : trailer->Wheels) EXPECT_FLOAT_EQ(w->CurrentBrakeTorque, w->MaxBrakeTorque);
    EXPECT_LT(Vector3::Distance(trailer->transform().position(), settled), 0.05f);
    EXPECT_EQ(trailer->SupportTargetPos, trailer->DisconnectedSupportPosition);
}

TEST_F(TrailerTest, TheCarFindsATrailerOnlyWithinReachOfItsBall) {
    struct Case {
        float gap;
        bool found;
    } cases[] = {{0.0f, true}, {0.9f, true}, {1.5f, false}, {3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // A new engine for each case; otherwise the trailer of an earlier case would still stand
        // within reach and be found in the 1.5 m and 3 m cases. The floor and car go with the old
        // engine and are made again.
        TearDown();
        SetUp();
        Floor();
        Car();
        Trailer(c.gap);
        Frames(10);
        EXPECT_EQ(car->NearestTrailer() == trailer, c.found);
        EXPECT_EQ(car->CanConnectTrailer(), c.found);
        car->TryConnectDisconnectTrailer();  // nothing in reach: nothing happens
        EXPECT_EQ(car->ConnectedTrailer() == trailer, c.found);
    }
}

TEST_F(TrailerTest, HitchingMakesTheJointAndItsLimitClosesOnTheCarsBall) {
    Floor();
    Car();
    Trailer(0.9f);  // at the edge of reach
    Frames(10);
    ASSERT_EQ(car->NearestTrailer(), trailer);
    int raised = 0;
    car->OnConnectTrailer.Add([&] { ++raised; });
    // Measured before hitching and with no frame in between, because the joint's limit has to
    // start from exactly this distance.
    const float gap = Gap();
    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(car->ConnectedTrailer(), trailer);
    EXPECT_EQ(trailer->ConnectedToCar(), car);
    engine::ConfigurableJoint* joint = trailer->ConfigurableJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(trailer->AfterJointCreate);

    // Its settings come from the trailer's joint config; the anchors are the two hitch points.
    const game::ConfigurableJointConfig& cfg = trailer->JointConfig;
    EXPECT_EQ(joint->connectedBody(), car->RB());
    EXPECT_EQ(joint->axis(), cfg.Axis);
    EXPECT_EQ(joint->xMotion, cfg.XMotion);
    EXPECT_EQ(joint->yMotion, cfg.YMotion);
    EXPECT_EQ(joint->zMotion, cfg.ZMotion);
    EXPECT_FLOAT_EQ(joint->lowAngularXLimit.limit, -100.0f);
    EXPECT_FLOAT_EQ(joint->highAngularXLimit.limit, 100.0f);
    EXPECT_FLOAT_EQ(joint->angularYLimit.limit, 20.0f);
    EXPECT_FLOAT_EQ(joint->angularZLimit.limit, 13.0f);
    EXPECT_FLOAT_EQ(joint->breakForce(), 5000000.0f);
    EXPECT_FALSE(joint->enableCollision());
    // The two anchors live in different spaces: connectedAnchor is local to the car and is turned
    // into a world point here, while anchor is local to the trailer and compares directly with the
    // hitch's local position.
    EXPECT_LT(Vector3::Distance(car->transform().TransformPoint(joint->connectedAnchor()),
                                car->TrailerConnectorPosition->position()), 1e-4f);
    EXPECT_LT(Vector3::Distance(joint->anchor(), trailer->TrailerConnectorPosition->localPosition()), 1e-4f);

    // The limit starts at the gap and closes by ConnectSpeed x step of the rest: 4 % a step.
    EXPECT_NEAR(joint->linearLimit.limit, gap, 1e-5f);
    float expected = gap;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        expected *= 0.96f;
        EXPECT_NEAR(joint->linearLimit.limit, expected, 1e-4f);
    }
    // The wheels roll free while it closes.
    for (const auto& w : trailer->Wheels) EXPECT_FLOAT_EQ(w->CurrentBrakeTorque, 0.0f);
    // Below 1 cm it is exactly 0; the hitch points have met, the hitch held and the leg is up.
    Frames(200);
    EXPECT_EQ(car->ConnectedTrailer(), trailer);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(joint->linearLimit.limit, 0.0f);
    EXPECT_FALSE(trailer->AfterJointCreate);
    EXPECT_LT(Gap(), 0.05f);
    EXPECT_EQ(trailer->TrailerSupportObject->transform().localPosition(), trailer->ConnectedSupportPosition);
}

TEST_F(TrailerTest, TheSupportLegTravelsAtOneMetreASecond) {
    Floor();
    Car();
    Trailer(0.0f);
    Frames(5);
    engine::Transform& leg = trailer->TrailerSupportObject->transform();
    const Vector3 down = trailer->DisconnectedSupportPosition;
    const Vector3 up = trailer->ConnectedSupportPosition;
    // Called on the trailer directly, so the leg is tested without the car's search for a trailer.
    trailer->ConnectVehicle(car);
    Frames(10);
    // Ten steps of 0.02 s at 1 m/s make 0.2 m. The minimum covers a leg whose whole travel is
    // shorter than that, as it stops at its target.
    EXPECT_NEAR(Vector3::Distance(leg.localPosition(), down), std::min(0.2f, Vector3::Distance(up, down)), 1e-4f);
    // One second in all, enough for a travel of up to 1 m. The exact comparison requires the leg
    // to land on its target, not just near it.
    Frames(40);
    EXPECT_EQ(leg.localPosition(), up);
    // Null unhitches. No frame follows, so only the new target can be checked; the leg has not
    // moved yet.
    trailer->ConnectVehicle(nullptr);
    EXPECT_EQ(trailer->SupportTargetPos, down);
}

TEST_F(TrailerTest, TheTrailerFollowsThroughATurnWithinItsSwingAndParksWhenUnhitched) {
    Floor();
    Car();
    Trailer(0.1f);
    Frames(10);
    car->TryConnectDisconnectTrailer();
    // Time for the hitch to close before driving off: a gap of 0.1 m shrinking by 4 % a step
    // passes below 1 cm after 57 steps.
    Frames(60);
    // Away, then round a tight circle.
    float widest = 0.0f, furthestApart = 0.0f;
    for (int i = 0; i < 600; ++i) {
        driver->controls.throttle = 0.6f;
        driver->controls.steer = i > 100 ? 1.0f : 0.0f;
        Frames(1);
        // Full lock starts at step 101, so measuring begins one second into the turn and leaves
        // out the straight run.
        if (i > 150) {
            widest = std::max(widest, std::fabs(Swing()));
            furthestApart = std::max(furthestApart, Gap());
        }
    }
    EXPECT_GT(car->CurrentSpeed(), 3.0f);
    EXPECT_GT(widest, 10.0f) << "the trailer swings out behind the turning car";
    // The joint's limit is 100 degrees to either side; the extra degree is slack for the solver.
    EXPECT_LE(widest, 101.0f);
    EXPECT_LT(furthestApart, 0.1f) << "the coupling stays on the ball";

    // Braking in gear: the trailer's wheels follow the car's brake and keep their drive torque.
    car->Gearbox.AutomaticGearBox = false;
    car->setCurrentGear(1);
    driver->controls = {};
    driver->controls.brake = 1.0f;
    Frames(120);
    for (const auto& w : trailer->Wheels) {
        // The expected torque is scaled by the car's own brake value, so the test holds the
        // trailer to what the car really applies, not to the pedal.
        EXPECT_FLOAT_EQ(w->CurrentBrakeTorque, w->MaxBrakeTorque * car->CurrentBrake());
        EXPECT_FLOAT_EQ(w->WheelCollider()->motorTorque(), TrailerController::kRollingTorque);
    }
    // In neutral there is no drive torque at all.
    car->setCurrentGear(0);
    Frames(1);
    for (const auto& w : trailer->Wheels) EXPECT_FLOAT_EQ(w->WheelCollider()->motorTorque(), 0.0f);

    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(car->ConnectedTrailer(), nullptr);
    EXPECT_EQ(trailer->ConnectedToCar(), nullptr);
    // Car and trailer drop their references to each other at once, but the joint itself is given
    // two frames to disappear.
    Frames(2);
    EXPECT_EQ(trailer->ConfigurableJoint(), nullptr);
    for (const auto& w : trailer->Wheels) EXPECT_FLOAT_EQ(w->CurrentBrakeTorque, w->MaxBrakeTorque);
    // The car drives off alone.
    car->Gearbox.AutomaticGearBox = true;
    driver->controls = {};
    driver->controls.throttle = 0.6f;
    // Taken after unhitching, so it is the parked spot. In the next three seconds the gap must
    // grow past 3 m while the trailer stays within 10 cm, so the car has left without dragging it.
    const Vector3 parked = trailer->transform().position();
    Frames(150);
    EXPECT_GT(Gap(), 3.0f);
    EXPECT_LT(Vector3::Distance(trailer->transform().position(), parked), 0.1f);
}

TEST_F(TrailerTest, AHitchThatBreaksUnhitchesInTheNextStepAndTellsTheCar) {
    Floor();
    Car();
    Trailer(0.0f);
    Frames(10);
    // Set before hitching, because the joint takes its settings from this config when it is made.
    trailer->JointConfig.BrakeForce = 50.0f;  // far below what towing takes
    int raised = 0;
    car->OnConnectTrailer.Add([&] { ++raised; });
    car->TryConnectDisconnectTrailer();
    ASSERT_EQ(raised, 1);
    driver->controls.throttle = 1.0f;
    // Ends as soon as the car has lost the trailer, or after 200 steps (4 s), so a hitch that
    // holds fails the checks below instead of looping forever.
    for (int i = 0; i < 200 && car->ConnectedTrailer(); ++i) Frames(1);
    EXPECT_EQ(car->ConnectedTrailer(), nullptr);
    EXPECT_EQ(trailer->ConnectedToCar(), nullptr);
    // The same event is raised for both changes: once for hitching, once for the break.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(trailer->SupportTargetPos, trailer->DisconnectedSupportPosition);
}

TEST_F(TrailerTest, ATrailerWithoutASupportLegSaysSo) {
    GameObject* prefab = engine::Resources::Load<GameObject>("CarTrailer");
    GameObject* copy = engine::Instantiate(prefab, Vector3(0, 1, 0), Quaternion::identity);
    // A clone of an inactive object starts inactive, so its start-up waits for SetActive(true). By
    // then the leg is gone and the name is set, which is why the error can be expected under
    // [Legless]. The first copy stays inactive.
    copy->SetActive(false);
    GameObject* second = engine::Instantiate(copy);
    second->setName("Legless");
    second->GetComponent<TrailerController>()->TrailerSupportObject = nullptr;
    second->SetActive(true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Legless] trailer without TrailerSupportObject"));
    Frames(5);  // and it still parks
    for (const auto& w : second->GetComponent<TrailerController>()->Wheels) EXPECT_GT(w->CurrentBrakeTorque, 0.0f);
}

}  // namespace
}  // namespace vehicle_tests
