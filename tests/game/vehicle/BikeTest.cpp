// The bike's balance model: lean measure and target, roll control, wheel offset, centre-of-mass
// shift from the rider's pitch, reverse, and the dead-wheel cut-out.
#include <cmath>

#include "game/vehicle/BikeKit.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Flies or rides a spawned bike through a few physics frames, then reads its lean, centre of mass,
// speed or wheel positions. Tests of balance alone hang the bike in the air without gravity, so no
// ground contact disturbs the result; tests that need grip lay a floor first and usually let the
// bike settle. Inputs go in through the driver's controls and take effect only when frames run, so
// each reading belongs to the frames just before it.
class BikeTest : public VehicleTest {
protected:
    // A bike hanging in the air (no gravity), turned and moving as given.
    game::BikeController* Airborne(const Quaternion& rotation, const Vector3& velocity) {
        game::BikeController* bike = SpawnBike(Vector3(0, 50, 0));
        bike->RB()->setUseGravity(false);
        // Transform and body get the same rotation, so whichever of the two the first step reads,
        // it finds the same pose.
        bike->transform().setRotation(rotation);
        bike->RB()->setRotation(rotation);
        bike->RB()->setVelocity(velocity);
        return bike;
    }
};

TEST(BikeLean, SignAndRollPlane) {
    const Vector3 fwd = Vector3::forward;
    // A positive roll about z tips the top of the bike towards -x, so leaning left is positive and
    // leaning right negative.
    EXPECT_NEAR(game::BikeController::LeanAngle(Vector3::up, Quaternion::Euler(0, 0, 30) * Vector3::up, fwd), 30, 1e-3f);
    EXPECT_NEAR(game::BikeController::LeanAngle(Vector3::up, Quaternion::Euler(0, 0, -30) * Vector3::up, fwd), -30, 1e-3f);
    // Pitched nose up by 20 degrees with no roll: no lean.
    const Quaternion pitched = Quaternion::Euler(-20, 0, 0);
    // The roll axis is the pitched nose, not the world's forward. World up less its part along
    // that axis points the same way as the bike's up, hence 0.
    EXPECT_NEAR(game::BikeController::LeanAngle(Vector3::up, pitched * Vector3::up, pitched * fwd), 0, 1e-3f);
    // A zero vector has no direction to measure from; the answer must be 0, not NaN.
    EXPECT_FLOAT_EQ(game::BikeController::LeanAngle(Vector3::zero, Vector3::up, fwd), 0);
}

TEST_F(BikeTest, StandsUprightAtRest) {
    Floor();
    game::BikeController* bike = SpawnBike();
    Frames(100);
    EXPECT_NEAR(bike->Lean(), 0, 0.2f);
    EXPECT_FLOAT_EQ(bike->TargetLean(), 0);
    EXPECT_TRUE(bike->VehicleIsGrounded);
    EXPECT_LT(bike->RB()->angularVelocity().magnitude(), 0.05f);
    EXPECT_EQ(bike->CurrentGear(), 0);
}

// A bike put somewhere else mid-ride (a respawn, a lap wrap) rides on: the roll about its wheels
// takes the wheels where they are, not where they last touched ground.
TEST_F(BikeTest, TeleportedMidRideItRidesOn) {
    Floor();
    game::BikeController* bike = SpawnBike(Vector3(0, 0.02f, -150));
    driver->controls.throttle = 0.6f;
    Frames(150);
    driver->controls.steer = 0.4f;  // rolling into a lean when it is moved
    Frames(8);
    const float speed = bike->CurrentSpeed();
    ASSERT_GT(speed, 10.0f);
    const Vector3 there = bike->RB()->position() + Vector3(40, 0, -100);
    // Position alone is changed, on transform and body alike. The velocity is kept, so the ride
    // should go on at the old speed.
    bike->transform().setPosition(there);
    bike->RB()->setPosition(there);
    float fastest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // The peak is kept, not the last value, because a kick from the jump could have died down
        // by the twentieth frame.
        fastest = std::max(fastest, bike->CurrentSpeed());
    }
    // Rolling about a wheel position more than 100 m away would fling the bike; that would show as
    // extra speed or as height above the floor.
    EXPECT_LT(fastest, speed + 2.0f);
    EXPECT_LT(bike->transform().position().y, 0.2f);
}

TEST_F(BikeTest, InTheAirSteeringLeansTheBike) {
    game::BikeController* bike = Airborne(Quaternion::identity, Vector3(0, 0, 10));
    driver->controls.steer = 1;
    Frames(1);
    // Full right steer asks for a lean to the right, which is negative, hence the minus before the
    // curve's value.
    EXPECT_NEAR(bike->TargetLean(), -bike->Bike.SpeedRollAngle.Evaluate(bike->CurrentSpeed()), 1e-3f);
    EXPECT_LT(bike->TargetLean(), -20.0f);
    Frames(40);
    EXPECT_NEAR(bike->Lean(), bike->TargetLean(), 3.0f);
}

TEST_F(BikeTest, WheelsSlideWithTheLean) {
    // The wheels shift towards the side the bike leans to: a roll of 45 leans it to -x and moves
    // them to x = -0.05.
    const struct { float roll, x; } cases[] = {{45, -0.05f}, {-45, 0.05f}, {0, 0}};
    for (const auto& c : cases) {
        game::BikeController* bike = Airborne(Quaternion::Euler(0, 0, c.roll), Vector3::zero);
        // With a limit of 0 at every lean from 0 to 90 degrees, the balance cannot start righting
        // the bike before the offset is read.
        bike->Bike.RollAngualrLimit = engine::AnimationCurve({{0, 0}, {90, 0}});  // hold the lean
        Frames(1);
        EXPECT_NEAR(bike->FrontWheel()->transform().localPosition().x, c.x, 2e-3f) << c.roll;
        EXPECT_NEAR(bike->RearWheel()->transform().localPosition().x, c.x, 2e-3f) << c.roll;
        // Every case spawns at the same point, so the old bike has to be gone at once or the next
        // would overlap it.
        engine::Object::DestroyImmediate(&bike->gameObject());
    }
}

TEST_F(BikeTest, RiderPitchMovesTheCentreOfMassOnTheGround) {
    Floor();
    game::BikeController* bike = SpawnBike();
    Frames(20);
    driver->controls.pitch = 1;
    Frames(1);
    // Negative when the nose is down. With the front wheel 0.1 m below the rear, the expected
    // point lies a tenth of the way from FrontComPosition back to COM, so the shift weakens as the
    // nose dives.
    const float dropped = bike->FrontWheel()->transform().position().y - bike->RearWheel()->transform().position().y;
    const Vector3 front = Vector3::Lerp(bike->FrontComPosition->localPosition(), bike->COM->localPosition(), -dropped);
    EXPECT_LT((bike->RB()->centerOfMass() - front).magnitude(), 1e-3f);
    driver->controls.pitch = -1;
    Frames(1);
    EXPECT_LT((bike->RB()->centerOfMass() - bike->RearComPosition->localPosition()).magnitude(), 0.01f);
    driver->controls.pitch = 0;
    Frames(1);
    EXPECT_LT((bike->RB()->centerOfMass() - bike->COM->localPosition()).magnitude(), 1e-4f);
}

TEST_F(BikeTest, PitchDoesNothingInTheAir) {
    game::BikeController* bike = Airborne(Quaternion::identity, Vector3::zero);
    Frames(1);
    // Read after one frame, so that what the controller sets up at its start does not count as a
    // change.
    const Vector3 before = bike->RB()->centerOfMass();
    driver->controls.pitch = 1;
    Frames(5);
    EXPECT_LT((bike->RB()->centerOfMass() - before).magnitude(), 1e-5f);
}

TEST_F(BikeTest, ReverseIsASetSpeed) {
    Floor();
    game::BikeController* bike = SpawnBike();
    Frames(20);
    driver->controls.brake = 1;  // in neutral at a standstill: reverse, then the pedals swap
    Frames(11);                   // 10 steps in reverse: 1 m/s at 5 m/s per second
    EXPECT_EQ(bike->CurrentGear(), -1);
    EXPECT_NEAR(bike->transform().InverseTransformDirection(bike->RB()->velocity()).z, -1.0f, 0.15f);
    Frames(50);
    // One more second at 5 m/s per second would give 6 m/s; the speed stops at 3, so reverse is
    // capped. Local z keeps the sign tied to the bike's own nose.
    EXPECT_NEAR(bike->transform().InverseTransformDirection(bike->RB()->velocity()).z, -3.0f, 0.15f);
}

TEST_F(BikeTest, ADeadWheelSwitchesTheBalanceOff) {
    game::BikeController* bike = Airborne(Quaternion::Euler(0, 0, 30), Vector3::zero);
    // Marked dead before any frame runs, so no balancing step has yet touched the 30 degree roll.
    bike->RearWheel()->IsDead = true;
    Frames(10);
    EXPECT_NEAR(Vector3::Angle(bike->transform().up(), Vector3::up), 30, 0.5f);  // left as it was
}

TEST_F(BikeTest, DownforceGrowsWithSpeed) {
    game::BikeController* bike = Airborne(Quaternion::identity, Vector3(0, 0, 25));
    engine::GameObject* wing = engine::GameObject::Create("Wing");
    // Parented before the component is added, because the component looks for its vehicle at first
    // activation.
    wing->transform().SetParent(&bike->transform(), false);
    auto* aero = wing->AddComponent<game::AerodynamicForce>();
    aero->MaxUpForce = -2200;  // 10 m/s^2 on 220 kg at MaxSpeed
    aero->MaxSpeed = 50;
    Frames(1);  // first activation finds the vehicle
    const float before = bike->RB()->velocity().y;
    Frames(1);
    // Half of MaxSpeed: half the force, 5 m/s^2 for one 0.02 s step.
    EXPECT_NEAR(bike->RB()->velocity().y - before, -0.1f, 0.01f);
}

TEST_F(BikeTest, KitPiecesWithoutTheirPartnersRemoveThemselves) {
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    loose->AddComponent<game::AerodynamicForce>();
    loose->AddComponent<game::SetCOMRB>();
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "VehicleController not found"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Loose.SetCOMRB] Without Rigidbody"));
    EXPECT_EQ(loose->GetComponent<game::AerodynamicForce>(), nullptr);
    EXPECT_EQ(loose->GetComponent<game::SetCOMRB>(), nullptr);

    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->AddComponent<engine::BoxCollider>();
    auto* body = crate->AddComponent<engine::Rigidbody>();
    // ComPos is assigned after the component is added and still counts, since the value is applied
    // by the time the first frame ends.
    crate->AddComponent<game::SetCOMRB>()->ComPos = Vector3(0, -0.3f, 0.1f);
    Frames(1);
    EXPECT_LT((body->centerOfMass() - Vector3(0, -0.3f, 0.1f)).magnitude(), 1e-5f);
}

TEST_F(BikeTest, AVehicleWithoutMeshesIsAContentError) {
    engine::GameObject* root = engine::GameObject::Create("Bare");
    // Built while inactive, so the controller does not wake before COM is assigned. Activation
    // then runs the setup at once: IsSetUp is checked with no frame in between.
    root->SetActive(false);
    root->AddComponent<engine::Rigidbody>();
    engine::GameObject* com = engine::GameObject::Create("COM");
    com->transform().SetParent(&root->transform(), false);
    auto* v = root->AddComponent<game::VehicleController>();
    v->COM = &com->transform();
    root->SetActive(true);
    EXPECT_FALSE(v->IsSetUp());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Bare] Vehicle without an active mesh renderer"));
    EXPECT_EQ(v->VehicleSFX(), nullptr);
    Frames(2);  // and its step does nothing
}

}  // namespace
}  // namespace vehicle_tests
