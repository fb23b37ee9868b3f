// The vehicle base (velocity angle, direction, speed units, reset, restore) and the wheel
// (brake ramp, stiffness rule, steering and drive filters, the air state, anti-roll, damage).
#include <cmath>

#include "game/common/B.h"
#include "game/vehicle/BikeKit.h"
#include "tests/game/vehicle/CarRig.h"

namespace vehicle_tests {
namespace {

// A static function of the velocity alone, so no engine is needed. The angle is measured from
// straight ahead, positive to the right: (1, 0, 1) gives 45. The first case has a speed of about
// 0.07 m/s and falls under the threshold. Straight back reads -180, not 180.
TEST(VelocityAngle, Table) {
    const struct { engine::Vector3 v; float angle; } cases[] = {
        {{0.05f, 0, 0.05f}, 0},    // slower than 0.1 m/s: no angle
        {{0, 5, 0}, 0},            // vertical motion does not count
        {{3, 0, 0}, 90},           // sliding right
        {{-3, 0, 0}, -90},         // sliding left
        {{0, 0, -3}, -180},        // straight back
        {{1, 0, 1}, 45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(game::VehicleController::VelocityAngleOf(c.v), c.angle, 1e-4f) << c.v.x << "," << c.v.z;
    }
}

// Adds nothing to VehicleTest; it gives the tests of the vehicle base a suite name of their own.
class VehicleBaseTest : public VehicleTest {};

TEST_F(VehicleBaseTest, DirectionAndSpeedUnits) {
    CarRig rig = MakeCar(engine::Vector3(0, 10, 0));
    // In the air and without gravity, so nothing but the test sets the velocity. BaseStep() is
    // called directly, with no physics frame between setting and reading.
    rig.body->setUseGravity(false);
    // 0.9 m/s either way still counts as standing, while exactly 1 m/s backwards already counts as
    // reversing. The last case adds some sideways slide, which must not hide the reversing.
    const struct { engine::Vector3 v; int direction; } cases[] = {
        {{0, 0, 0.9f}, 0}, {{0, 0, -0.9f}, 0}, {{0, 0, 10}, 1}, {{0, 0, -1}, -1}, {{0.5f, 0, -1}, -1}};
    for (const auto& c : cases) {
        rig.body->setVelocity(c.v);
        rig.car->BaseStep();
        EXPECT_EQ(rig.car->VehicleDirection(), c.direction) << c.v.z;
    }
    rig.body->setVelocity(engine::Vector3(0, 0, 10));
    rig.car->BaseStep();
    // 10 m/s x 3.6 = 36 km/h. After the switch to miles the same stored speed is converted by the
    // new factor without another BaseStep().
    EXPECT_FLOAT_EQ(rig.car->SpeedInHour(), 36.0f);
    game::B::GameSettings().EnumMeasurementSystem = game::MeasurementSystem::Mile;
    EXPECT_FLOAT_EQ(rig.car->SpeedInHour(), 10 * 2.2369363f);
    // The settings are reached through a static accessor, so the unit is put back for whatever
    // reads them next.
    game::B::GameSettings().EnumMeasurementSystem = game::MeasurementSystem::KM;
}

TEST_F(VehicleBaseTest, ResetPutsAToppledBikeBackOnItsWheels) {
    Floor();
    game::BikeController* bike = SpawnBike(engine::Vector3(3, 0.5f, 4));
    bike->transform().setRotation(engine::Quaternion::Euler(0, 30, 85));
    // The body gets the same pose as the transform, as no frame runs before the reset to bring the
    // two together.
    bike->RB()->setRotation(engine::Quaternion::Euler(0, 30, 85));
    bike->RB()->setAngularVelocity(engine::Vector3(1, 2, 3));
    bike->BlockControl = true;
    bike->setCurrentGear(2);
    int before = 0, after = 0;
    bike->BeforeResetVehicleAction.Add([&] { ++before; });
    bike->AfterResetVehicleAction.Add([&] { ++after; });
    const engine::Vector3 p = bike->transform().position();
    bike->ResetVehicle();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // The reset lifts the bike by 2 m, takes away the 85 degree roll and keeps the 30 degree
    // heading. Spin, gear and BlockControl were set above to values that it has to clear.
    EXPECT_NEAR(bike->transform().position().y, p.y + 2, 1e-4f);
    EXPECT_NEAR(engine::Vector3::Angle(bike->transform().up(), engine::Vector3::up), 0, 0.01f);
    EXPECT_NEAR(bike->transform().eulerAngles().y, 30, 0.01f);
    EXPECT_EQ(bike->RB()->angularVelocity().magnitude(), 0.0f);
    EXPECT_EQ(bike->CurrentGear(), 0);
    EXPECT_FALSE(bike->BlockControl);
    EXPECT_FLOAT_EQ(bike->EngineRPM(), bike->MinRPM());
}

// Ridden off the edge of a deck and falling, a reset puts the bike back on the deck, upright, at
// rest and clear of the edge, instead of righting it in mid-air.
TEST_F(VehicleBaseTest, ResetOffTheTrackPutsTheBikeBackOnIt) {
    engine::GameObject* deck = engine::GameObject::Create("Deck");
    // The deck's top is at height 0 and its edges are 4 m from the centre. The bike starts at (-2,
    // -2) heading 45 degrees, so it rides along the diagonal and leaves over the corner at (4, 4).
    deck->transform().setPosition(engine::Vector3(0, -0.5f, 0));
    deck->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(8, 1, 8));
    game::BikeController* bike = SpawnBike(engine::Vector3(-2, 0.02f, -2));
    bike->transform().setRotation(engine::Quaternion::Euler(0, 45, 0));
    bike->RB()->setRotation(engine::Quaternion::Euler(0, 45, 0));
    Frames(30);
    // The reset below can only return the bike to a pose recorded while it stood on the deck, so
    // without one the rest of the test would mean nothing.
    ASSERT_TRUE(bike->HasTrackPose());
    driver->controls.throttle = 0.6f;  // off the far corner
    Frames(150);
    ASSERT_LT(bike->transform().position().y, -2.0f);
    bike->ResetVehicle();
    const engine::Vector3 p = bike->transform().position();
    // Less than 3 m from the centre on both axes is more than 1 m inside the edge.
    EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 3.0f) << "on the deck, clear of its edge";
    EXPECT_NEAR(bike->transform().eulerAngles().y, 45, 2.0f);
    EXPECT_EQ(bike->RB()->velocity().magnitude(), 0.0f);
    // Released before the frames run, or the bike would ride off the deck again.
    driver->controls.throttle = 0.0f;
    Frames(50);
    EXPECT_TRUE(bike->VehicleIsGrounded);
    EXPECT_NEAR(bike->transform().position().y, 0.0f, 0.05f);
}

TEST_F(VehicleBaseTest, RestoreWithoutDamageControllerLogs) {
    CarRig rig = MakeCar(engine::Vector3(0, 10, 0));
    // The rig has no damage controller, and asking for a repair must then log an error instead of
    // failing.
    rig.car->RestoreVehicle();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "VehicleDamageController component not found"));
}

TEST_F(VehicleBaseTest, MeasuresBoundsAndAddsTheAiDetectionBox) {
    game::BikeController* bike = SpawnBike(engine::Vector3(0, 5, 0));
    EXPECT_GT(bike->Size(), 1.0f);
    // Found by name among the bike's children, so renaming the box breaks this lookup. As a
    // trigger it reports overlaps without pushing other bodies.
    engine::Transform* box = bike->transform().Find("Collider for AI detection");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject().layer(), static_cast<int>(game::B::GameSettings().LayerForAiDetection));
    auto* trigger = box->gameObject().GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
}

TEST_F(VehicleBaseTest, WheelWithoutVehicleRemovesItself) {
    engine::GameObject* go = engine::GameObject::Create("Loose");
    go->AddComponent<engine::WheelCollider>();
    go->AddComponent<game::Wheel>();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Wheel] Parents without CarController"));
    // The error is logged as soon as the component is added, but its removal is only checked after
    // a frame.
    Frames(1);
    EXPECT_EQ(go->GetComponent<game::Wheel>(), nullptr);
}

// Each test gets a fresh car floating at height 10 without gravity, so its wheels touch nothing
// unless the test adds a floor. The base SetUp() must run first, since the car needs a running
// engine.
class WheelTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        rig = MakeCar(engine::Vector3(0, 10, 0));
        rig.body->setUseGravity(false);
    }
    CarRig rig;
    // The same step that Frames() uses, for tests that call the wheel's methods by hand.
    const float dt = 0.02f;
};

// SetBrakeTorque() sets the target and ApplyBrake() moves the collider towards it. Full brake is
// 1000 here: the first step gives 4 % of it, 40, and the second adds 4 % of the remaining 960,
// making 78.4. A lower target skips the ramp: 0.05 x 1000 = 50 in one step.
TEST_F(WheelTest, BrakeRampsUpAndReleasesAtOnce) {
    WheelProbe* w = rig.front;
    w->SetBrakeTorque(1.0f);  // BrakeSpeed 2: 4 % of the gap per 0.02 s step
    w->ApplyBrake(dt);
    EXPECT_NEAR(w->WheelCollider()->brakeTorque(), 40.0f, 1e-3f);
    w->ApplyBrake(dt);
    EXPECT_NEAR(w->WheelCollider()->brakeTorque(), 40 + 960 * 0.04f, 1e-3f);
    w->SetBrakeTorque(0.05f);  // below the present 76.8: at once
    w->ApplyBrake(dt);
    EXPECT_FLOAT_EQ(w->WheelCollider()->brakeTorque(), 50.0f);
}

TEST_F(WheelTest, SideGripFadesWithForwardSlip) {
    WheelProbe* w = rig.front;
    w->GroundStiffness = 1.0f;
    // Side grip is full up to a slip of 1, falls in a straight line to 0.3 at a slip of 2 and
    // stays there. At 1.5 it is 1 - 0.5 x 0.7 = 0.65. Forward grip keeps the ground's value
    // throughout.
    const struct { float slip, side; } cases[] = {{0, 1}, {1, 1}, {1.5f, 0.65f}, {2, 0.3f}, {3, 0.3f}};
    for (const auto& c : cases) {
        w->StageSlip(c.slip);
        w->ApplyStiffness();
        EXPECT_NEAR(w->WheelCollider()->sidewaysFriction().stiffness, c.side, 1e-5f) << c.slip;
        EXPECT_FLOAT_EQ(w->WheelCollider()->forwardFriction().stiffness, 1.0f);
    }
}

TEST_F(WheelTest, SteeringAndDriveFilters) {
    rig.rear->SetSteerAngle(20);  // SteerPercent 0
    EXPECT_FLOAT_EQ(rig.rear->WheelCollider()->steerAngle(), 0);
    // The wheel's share of the steering may be negative, which turns it against the others: 20 x
    // -0.5 = -10 degrees.
    rig.front->SteerPercent = -0.5f;
    rig.front->SetSteerAngle(20);
    EXPECT_FLOAT_EQ(rig.front->WheelCollider()->steerAngle(), -10);
    rig.front->SetMotorTorque(100, false);  // not a drive wheel
    EXPECT_FLOAT_EQ(rig.front->WheelCollider()->motorTorque(), 0);
    // The second argument overrides the drive wheel filter, so the torque gets through to a wheel
    // that otherwise refuses it.
    rig.front->SetMotorTorque(100, true);
    EXPECT_FLOAT_EQ(rig.front->WheelCollider()->motorTorque(), 100);
    rig.front->HandBrakeWheel = false;
    rig.front->SetHandBrake(true);
    EXPECT_FLOAT_EQ(rig.front->CurrentBrakeTorque, 0);
}

TEST_F(WheelTest, InTheAirEverythingReadsZeroOnDefaultGround) {
    // Lets the wheel take its readings from real physics steps instead of checking its initial
    // values.
    Frames(3);
    WheelProbe* w = rig.front;
    EXPECT_FALSE(w->IsGrounded());
    EXPECT_FLOAT_EQ(w->CurrentForwardSlip(), 0);
    EXPECT_FLOAT_EQ(w->SlipNormalized(), 0);
    EXPECT_FLOAT_EQ(w->SuspensionPos(), 0);
    EXPECT_FLOAT_EQ(w->WheelTemperature(), 0);
    ASSERT_NE(w->CurrentGroundConfig(), nullptr);
    // Off the ground the config falls back to the shared default instead of null, so code that
    // reads it in the air still gets a surface.
    EXPECT_EQ(w->CurrentGroundConfig(), game::Wheel::DefaultGroundConfig());
    EXPECT_EQ(w->CurrentGroundConfig()->GroundType, game::GroundType::Asphalt);
}

TEST_F(WheelTest, AntiRollPushesTheMoreCompressedSide) {
    // Two identical cars on the ground; only one gets the anti-roll push of a 0.5 difference.
    Floor(9.75f);
    // Same height and set-up, 20 m to the side. Subtracting its vertical speed takes out what the
    // suspension does to both cars and leaves the push alone.
    CarRig other = MakeCar(engine::Vector3(20, 10, 0));
    other.body->setUseGravity(false);
    Frames(3);
    ASSERT_TRUE(rig.front->IsGrounded());
    rig.front->AntiRollWheel = rig.rear;
    rig.front->AntiRollBar = 1;
    rig.front->StageSuspension(0.8f);
    rig.rear->StageSuspension(0.3f);
    // Taken before the push, so that any difference already there is not counted as gained.
    const float before = rig.body->velocity().y - other.body->velocity().y;
    rig.front->ApplyAntiRollForce();
    Frames(1);
    // (0.8 - 0.3) x 1 x 3 x 200 kg = 300 N up for a 0.02 s step on 200 kg: +0.03 m/s.
    const float gained = rig.body->velocity().y - other.body->velocity().y - before;
    EXPECT_NEAR(gained, 0.03f, 0.01f);
}

TEST_F(WheelTest, DamageWobblesTheViewAndRepairStraightens) {
    engine::GameObject* view = engine::GameObject::Create("View");
    engine::GameObject* spoke = engine::GameObject::Create("Spoke");
    spoke->transform().SetParent(&view->transform(), false);
    view->transform().SetParent(&rig.front->transform(), false);
    // A wheel that knows its view from creation: a fresh one on the same rig.
    rig.front->WheelView = &view->transform();
    rig.front->ViewChilds = {&spoke->transform()};
    // Filled in by hand because the rig's wheel was created before this view existed. The repair
    // needs the stored rotation to know what straight is.
    rig.front->InitialChildRotations[&spoke->transform()] = spoke->transform().localRotation();
    rig.front->SetDamage(20);  // 5 degrees x 20 / 100 = 1 degree
    // Damage adds up: two hits of 1 degree each leave the spoke 2 degrees off.
    rig.front->SetDamage(20);
    EXPECT_NEAR(engine::Quaternion::Angle(spoke->transform().localRotation(), engine::Quaternion::identity), 2.0f, 1e-2f);
    rig.front->RestoreObject();
    EXPECT_NEAR(engine::Quaternion::Angle(spoke->transform().localRotation(), engine::Quaternion::identity), 0.0f, 1e-3f);
}

TEST_F(WheelTest, DeathDetachesTheWheelAndRepairPutsItBack) {
    engine::GameObject* view = engine::GameObject::Create("View");
    view->transform().SetParent(&rig.rear->transform(), false);
    rig.rear->WheelView = &view->transform();
    // Set by hand, as the view was added after the wheel was created; the repair hangs the view
    // back under this parent.
    rig.rear->InitialParent = &rig.rear->transform();
    rig.rear->Kill();
    EXPECT_FALSE(rig.rear->enabled());
    EXPECT_FALSE(rig.rear->WheelCollider()->enabled());
    EXPECT_FALSE(rig.rear->IsGrounded());
    EXPECT_EQ(view->transform().parent(), nullptr);
    // The lost wheel falls as a body of its own. The repair has to remove that body again, or
    // physics would go on moving the view apart from the car.
    EXPECT_NE(view->GetComponent<engine::Rigidbody>(), nullptr);
    rig.rear->RestoreObject();
    EXPECT_TRUE(rig.rear->enabled());
    EXPECT_TRUE(rig.rear->WheelCollider()->enabled());
    EXPECT_EQ(view->transform().parent(), &rig.rear->transform());
    EXPECT_EQ(view->GetComponent<engine::Rigidbody>(), nullptr);
}

// A bike's wheel view sits in its fork or swing-arm: after a fall and a repair it is back where
// it was built, not at the collider's offset from the wheel object.
TEST_F(VehicleBaseTest, RepairPutsABikeWheelBackInItsFork) {
    Floor();
    game::BikeController* bike = SpawnBike();
    Frames(5);
    for (const auto& wheel : bike->Wheels) {
        engine::Transform* view = wheel->WheelView.get();
        // Position and mount are noted before Kill(), which takes the view out of its parent.
        const engine::Vector3 position = view->localPosition();
        engine::Transform* mount = view->parent();
        wheel->Kill();
        // 0.4 s of falling moves the view away, so finding it back in place proves that the repair
        // put it there.
        Frames(20);
        ASSERT_EQ(view->parent(), nullptr);
        wheel->RestoreObject();
        EXPECT_EQ(view->parent(), mount) << wheel->gameObject().name();
        EXPECT_LT((view->localPosition() - position).magnitude(), 1e-4f) << wheel->gameObject().name();
    }
}

TEST_F(VehicleBaseTest, AWheelWithoutAColliderSaysSo) {
    Floor();
    game::BikeController* bike = SpawnBike();
    engine::GameObject* spare = engine::GameObject::Create("Spare");
    // Kept inactive while it is put together, so the wheel first wakes with the bike as its parent
    // and what it reports is the missing collider, not a missing vehicle.
    spare->SetActive(false);
    spare->transform().SetParent(&bike->transform(), false);
    spare->AddComponent<game::BikeWheel>();
    spare->SetActive(true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Spare] Wheel without WheelCollider"));
}

}  // namespace
}  // namespace vehicle_tests
