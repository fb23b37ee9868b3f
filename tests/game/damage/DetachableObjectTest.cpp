// Detachable parts: when blows knock them loose, what loosening does to the vehicle, how the
// airflow tears them off at speed, how hinges let go, and repair.
#include "engine/physics/Joint.h"
#include "game/vehicledamage/DetachableObject.h"
#include "tests/game/damage/DamageFixture.h"

namespace damage_tests {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::DetachableObject;
using game::PartJoint;

// `dc`, `collider` and `lamp` belong to the vehicle built last. A test that builds a second bumper
// loses its grip on the first vehicle's, and keeps just the part pointer that Bumper returned.
class DetachableTest : public DamageTest {
protected:
    // A vehicle with a 1 kg bumper at its front carrying a lamp; `configure` sets the bumper up.
    DetachableObject* Bumper(const std::function<void(DetachableObject&)>& configure) {
        DetachableObject* bumper = nullptr;
        dc = Vehicle([&](GameObject* r, game::VehicleDamageController&) {
            MeshChild(r, "Shell", Vector3::zero, PointsMesh({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}}));
            GameObject* part = MeshChild(r, "Bumper", Vector3(0, 0, 1), PointsMesh({{-0.3f, 0, 0}, {0.3f, 0, 0}, {0, 0.1f, 0}}));
            collider = part->AddComponent<engine::BoxCollider>();
            collider->setSize(Vector3(0.6f, 0.2f, 0.1f));
            bumper = part->AddComponent<DetachableObject>();
            bumper->Mass = 1;
            bumper->BreakForce = 1e6f;  // N: only the weak-hinge case breaks its hinge
            GameObject* lampObject = GameObject::Create("Lamp");
            // The lamp hangs below the bumper in the hierarchy, which is what makes it a mounted
            // part that dies when the bumper comes loose.
            lampObject->transform().SetParent(&part->transform(), false);
            lamp = lampObject->AddComponent<game::DamageableObject>();
            // Called after the defaults above, so a test can override them, as the weak hinge does
            // with BreakForce.
            configure(*bumper);
        }, true);
        // Held straight: the swinging part's spring would turn a body this small.
        body->setConstraints(engine::FreezeRotation);
        return bumper;
    }
    // A hinge across the bumper's top edge whose spring stiffens with speed.
    static PartJoint SpeedHinge() {
        // At rest the spring has force 100 and aims at -10 degrees. Forward speed raises the force
        // towards 500 at 20 m/s and moves the aim to 30. The same 20 m/s is the speed above which
        // the detach timer runs.
        PartJoint j;
        j.hingeAnchor = Vector3(0, 0.1f, 0);
        j.hingeAxis = Vector3::right;
        j.useLimits = true;
        j.minLimit = -60;
        j.maxLimit = 60;
        j.useSpring = true;
        j.springForce = 100;
        j.springDamper = 2;
        j.springTargetPosition = -10;
        j.UseDetachSpeed = true;
        j.springTargetPositionMaxSpeed = 30;
        j.springForceMaxSpeed = 500;
        j.maxDetachSpeed = 20;
        j.carDirection = 1;
        j.DetachTime = 2;
        return j;
    }
    // Rides in a straight line at `speed` m/s (negative: backwards) for `seconds`; the part in
    // tow takes its share of the momentum, so the speed settles a hair below.
    void Ride(float speed, float seconds) {
        body->setVelocity(Vector3(0, 0, speed));
        // A frame is 0.02 s. The added half rounds to the nearest count, so that 1.9 s gives 95
        // frames even if the float division lands just below 95.
        Frames(static_cast<int>(seconds / 0.02f + 0.5f));
    }
    void LoosenAt(DetachableObject& part, float speed) {
        // The speed is set first because the part takes over the vehicle's velocity as it comes
        // loose. The other way round, the vehicle would jerk away from a part at rest and strain
        // the hinge.
        body->setVelocity(Vector3(0, 0, speed));
        part.SetAsLoose();
    }

    game::VehicleDamageController* dc = nullptr;
    engine::BoxCollider* collider = nullptr;
    game::DamageableObject* lamp = nullptr;
};

TEST_F(DetachableTest, BlowsKnockAPartLooseByLooseForce) {
    struct Case {
        const char* name;
        bool addUp;
        float looseForce;
        std::vector<float> blows;
        int loosenedBy;  // index of the blow that loosens it, -1 for none
    };
    // With blows adding up, 0.4 + 0.4 = 0.8 stays below the LooseForce of 1 and the third makes
    // 1.1, hence index 2. Taken singly, a blow equal to LooseForce is already enough.
    const Case cases[] = {
        {"blows add up: the third of 0.4, 0.4, 0.3", true, 1, {0.4f, 0.4f, 0.3f}, 2},
        {"one at a time none is enough", false, 1, {0.4f, 0.4f, 0.3f}, -1},
        {"one at a time a blow of 1 is", false, 1, {0.4f, 1.0f}, 1},
        {"a negative LooseForce never comes loose", true, -1, {5, 50, 500}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetachableObject* part = Bumper([&](DetachableObject& b) {
            b.UseLoseHealth = c.addUp;
            b.LooseForce = c.looseForce;
        });
        int loosenedBy = -1;
        for (size_t i = 0; i < c.blows.size(); ++i) {
            part->SetDamageForce(c.blows[i]);
            // Blows go on after the part is loose, so just the first index is kept.
            if (part->IsLoose() && loosenedBy < 0) loosenedBy = static_cast<int>(i);
        }
        EXPECT_EQ(loosenedBy, c.loosenedBy);
    }
}

TEST_F(DetachableTest, LooseningTakesTheMassOffKillsTheMountedLampAndRepairPutsItAllBack) {
    DetachableObject* part = Bumper([](DetachableObject& b) { b.Joints = {SpeedHinge()}; });
    const engine::Quaternion rotation = part->transform().localRotation();
    body->setVelocity(Vector3(0, 0, 5));
    part->SetAsLoose();
    // The bumper's 1 kg moves from the vehicle's 100 kg to a rigidbody of its own. Repair has to
    // undo both halves, or the vehicle would get lighter with each loosening.
    EXPECT_FLOAT_EQ(body->mass(), 99.0f);
    auto* own = part->GetComponent<engine::Rigidbody>();
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->mass(), 1.0f);
    EXPECT_NEAR(own->velocity().z, 5.0f, 1e-4f) << "it leaves moving with the vehicle";
    ASSERT_NE(part->Hinge(), nullptr);
    EXPECT_EQ(part->Hinge()->connectedBody(), body);
    EXPECT_FLOAT_EQ(lamp->Health, 100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(lamp->Health, 0.0f) << "killed in the first frame after coming loose";
    EXPECT_FALSE(part->IsDetached());

    Frames(10);
    dc->ForceRestoreCar();
    Frames(1);
    EXPECT_FALSE(part->IsLoose());
    EXPECT_EQ(part->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(part->Hinge(), nullptr);
    EXPECT_EQ(part->transform().localPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(part->transform().localRotation(), rotation);
    EXPECT_FLOAT_EQ(body->mass(), 100.0f);
    EXPECT_FLOAT_EQ(lamp->Health, 100.0f);
    EXPECT_FLOAT_EQ(part->LooseHealth(), part->LooseForce);
}

TEST_F(DetachableTest, APartWithoutHingesFallsOffAndALooseForceOfZeroIsLooseFromTheStart) {
    // No Joints are set, so nothing holds the part: SetAsLoose makes it loose, and the next frame
    // detaches it and turns its collider on again.
    DetachableObject* mirror = Bumper([](DetachableObject& b) { b.DisableCollidersBeetwenLoseAndDetach = true; });
    mirror->SetAsLoose();
    EXPECT_FALSE(collider->enabled()) << "off while it dangles";
    Frames(1);
    EXPECT_TRUE(mirror->IsDetached());
    EXPECT_EQ(mirror->transform().parent(), nullptr) << "a free object";
    EXPECT_TRUE(collider->enabled());

    DetachableObject* flap = Bumper([](DetachableObject& b) {
        // Zero means loose before any blow, in contrast to a negative value, which never comes
        // loose. Repair refits the part and loosens it again within the same call.
        b.LooseForce = 0;
        b.Joints = {SpeedHinge()};
    });
    EXPECT_TRUE(flap->IsLoose());
    dc->ForceRestoreCar();
    EXPECT_TRUE(flap->IsLoose()) << "loose again after repair";
    EXPECT_NE(flap->GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(DetachableTest, TheAirflowTearsAPartOffAfterDetachTimeAboveMaxDetachSpeed) {
    DetachableObject* part = Bumper([](DetachableObject& b) { b.Joints = {SpeedHinge()}; });
    LoosenAt(*part, 25);
    Ride(25, 1.0f);
    Ride(15, 0.1f);  // below 20: the timer starts again
    EXPECT_FLOAT_EQ(part->DetachTimer(), 0.0f);
    // The first second no longer counts: 1.9 s is short of the DetachTime of 2, where 1.0 + 1.9
    // would have been past it. The next 0.2 s makes 2.1.
    Ride(25, 1.9f);
    EXPECT_FALSE(part->IsDetached());
    Ride(25, 0.2f);
    EXPECT_TRUE(part->IsDetached());

    DetachableObject* back = Bumper([](DetachableObject& b) { b.Joints = {SpeedHinge()}; });
    LoosenAt(*back, -25);
    // The speed is above 20 in size and 3 s exceeds DetachTime, so the direction alone keeps the
    // part on.
    Ride(-25, 3.0f);
    EXPECT_FALSE(back->IsDetached()) << "riding backwards the airflow holds it on";
}

TEST_F(DetachableTest, TheSpringStiffensWithSpeedAndAimsByDrivingDirection) {
    DetachableObject* part = Bumper([](DetachableObject& b) { b.Joints = {SpeedHinge()}; });
    LoosenAt(*part, 10);
    Ride(10, 0.1f);
    // 100 + (500 - 100) x 10 / 20 = 300. The tolerance of 1 covers the speed settling slightly
    // below 10.
    EXPECT_NEAR(part->Hinge()->spring().spring, 300.0f, 1.0f) << "half way from 100 to 500 at half of 20 m/s";
    // The target is not blended like the force: it is the full 30 at half speed, and -10 when
    // driving backwards.
    EXPECT_FLOAT_EQ(part->Hinge()->spring().targetPosition, 30.0f);
    EXPECT_FLOAT_EQ(part->Hinge()->spring().damper, 2.0f);
    Ride(-10, 0.1f);
    EXPECT_FLOAT_EQ(part->Hinge()->spring().targetPosition, -10.0f);
}

TEST_F(DetachableTest, AHingeLetsGoWhenStretchedOrBroken) {
    DetachableObject* stretched = Bumper([](DetachableObject& b) { b.Joints = {SpeedHinge()}; });
    stretched->SetAsLoose();
    Frames(1);
    // Moving the part 3 m by hand pulls it off its hinge without any great force, so the stretch
    // check is tested apart from BreakForce.
    stretched->transform().setPosition(stretched->transform().position() + Vector3(0, 3, 0));
    Frames(1);
    EXPECT_TRUE(stretched->IsDetached());

    DetachableObject* weak = Bumper([](DetachableObject& b) {
        b.Joints = {SpeedHinge()};
        b.BreakForce = 1;  // N
    });
    weak->SetAsLoose();
    // Stopping 1 kg at 20 m/s within one 0.02 s step takes about 1000 N, far above the limit of 1
    // N and far below the fixture's usual 1e6 N.
    weak->GetComponent<engine::Rigidbody>()->setVelocity(Vector3(0, 20, 0));
    Frames(2);
    EXPECT_TRUE(weak->IsDetached());
    EXPECT_EQ(weak->Hinge(), nullptr);
}

TEST_F(DetachableTest, ALoosePartsContactsCountAsTheVehicles) {
    DetachableObject* part = Bumper([](DetachableObject& b) { b.Joints = {SpeedHinge()}; });
    int vehicleHeard = 0;
    vehicleController->CollisionAction.Add([&](game::VehicleController*, const engine::Collision&) { ++vehicleHeard; });
    // The same contact is handed over twice, so the part's state is the one thing that differs
    // between the two calls.
    const engine::Collision hit = Contact({Vector3(0, 0, 1)}, Vector3(0, 0, -1), Vector3(0, 0, 10));
    part->OnCollisionEnter(hit);
    EXPECT_EQ(vehicleHeard, 0) << "fixed, its contacts are the vehicle's own already";
    part->SetAsLoose();
    // No frame runs after SetAsLoose, so the lamp has not yet been killed by the loosening and its
    // lost health comes from this contact.
    part->OnCollisionEnter(hit);
    EXPECT_EQ(vehicleHeard, 1);
    EXPECT_LT(lamp->Health, 100.0f) << "and they damage like the vehicle's";
}

}  // namespace
}  // namespace damage_tests
