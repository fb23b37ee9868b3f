// Trigger and contact callbacks: once per pair, with the other side's collider, body, points,
// impulse and relative velocity; layers that do not collide stay apart.
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Contacts = PhysicsTest;

class Listener : public Component {
public:
    std::vector<std::string> events;
    Collision lastEnter;
    int stays = 0;
    void OnTriggerEnter(Collider& other) override { events.push_back("trigger enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("trigger exit " + other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("enter " + c.gameObject->name());
        lastEnter = c;
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name()); }
};

TEST_F(Contacts, TriggerReportsOneEnterAndOneLeaveToBothSides) {
    GameObject* zone = GameObject::Create("Zone");
    zone->transform().setPosition(Vector3(0, 0, 10));
    auto* box = zone->AddComponent<BoxCollider>();
    box->setSize(Vector3(4, 4, 4));
    box->setIsTrigger(true);
    auto* zoneEars = zone->AddComponent<Listener>();

    // A body made of two colliders (a compound) flies through: each of its colliders enters
    // and leaves once, and the body's object hears of both.
    GameObject* probe = Box(Vector3(0, 0, 0), 1.0f, Vector3(0.5f, 0.5f, 0.5f), "Probe");
    GameObject* tail = GameObject::Create("Tail");
    tail->transform().SetParent(&probe->transform(), false);
    tail->transform().setLocalPosition(Vector3(0, 0, -1.0f));
    tail->AddComponent<SphereCollider>()->setRadius(0.2f);
    auto* rb = probe->GetComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity(Vector3(0, 0, 5));
    auto* probeEars = probe->AddComponent<Listener>();
    Seconds(4.0f);
    EXPECT_EQ(zoneEars->events, (std::vector<std::string>{"trigger enter Probe", "trigger enter Tail",
                                                          "trigger exit Probe", "trigger exit Tail"}));
    EXPECT_EQ(probeEars->events, (std::vector<std::string>{"trigger enter Zone", "trigger enter Zone",
                                                           "trigger exit Zone", "trigger exit Zone"}));
    EXPECT_GT(probe->transform().position().z, 15.0f);  // a trigger does not stop it
}

TEST_F(Contacts, ContactEnterStayAndExitCarryTheCollisionData) {
    GameObject* floor = Floor();
    auto* floorEars = floor->AddComponent<Listener>();
    GameObject* box = Box(Vector3(0, 2.0f, 0), 2.0f);
    auto* boxEars = box->AddComponent<Listener>();
    Seconds(1.5f);
    ASSERT_EQ(boxEars->events, std::vector<std::string>{"enter Floor"});
    ASSERT_EQ(floorEars->events, std::vector<std::string>{"enter Box"});
    const Collision& hit = boxEars->lastEnter;
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &floor->transform());
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);  // toward the box
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.GetContact(0).thisCollider, box->GetComponent<Collider>());
    // Fell 1.5 m: it hit at about sqrt(2 g h) and the floor stopped it with an impulse of m v.
    EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.5f), 0.4f);
    EXPECT_NEAR(hit.impulse.y, 2.0f * std::sqrt(2.0f * 9.81f * 1.5f), 1.5f);
    EXPECT_NEAR(floorEars->lastEnter.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_GT(boxEars->stays, 20);

    box->GetComponent<Rigidbody>()->setPosition(Vector3(0, 5, 0));
    Steps(2);
    EXPECT_EQ(boxEars->events.back(), "exit Floor");
    EXPECT_EQ(floorEars->events.back(), "exit Box");
}

// A collider that leaves the world ends its contacts without an exit, even when it leaves from
// inside a contact callback; one that comes back touches anew.
TEST_F(Contacts, AColliderThatLeavesEndsItsContactsWithoutAnExit) {
    GameObject* floor = Floor();
    auto* floorEars = floor->AddComponent<Listener>();
    GameObject* box = Box(Vector3(0, 0.6f, 0), 2.0f);
    auto* boxEars = box->AddComponent<Listener>();
    GameObject* doomed = Box(Vector3(3, 0.6f, 0), 2.0f, Vector3::one, "Doomed");
    // The floor removes the second box's collider as soon as it lands on it.
    class Remover : public Component {
    public:
        void OnCollisionEnter(const Collision& c) override {
            if (c.gameObject->name() == "Doomed") Object::DestroyImmediate(c.collider);
        }
    };
    floor->AddComponent<Remover>();
    Seconds(1.0f);
    EXPECT_EQ(floorEars->events, (std::vector<std::string>{"enter Box", "enter Doomed"}));
    EXPECT_EQ(doomed->GetComponent<Collider>(), nullptr);

    // Off and on again between two steps: a new contact, with no exit before it.
    auto* collider = box->GetComponent<Collider>();
    collider->setEnabled(false);
    collider->setEnabled(true);
    Seconds(0.5f);
    EXPECT_EQ(boxEars->events, (std::vector<std::string>{"enter Floor", "enter Floor"}));
    EXPECT_EQ(floorEars->events, (std::vector<std::string>{"enter Box", "enter Doomed", "enter Box"}));
}

// While a body sleeps on the ground its contact holds without stays; a push wakes it and the
// stays come back, with no exit and enter in between.
TEST_F(Contacts, AContactStaysQuietWhileItsBodySleeps) {
    Floor();
    GameObject* box = Box(Vector3(0, 0.6f, 0), 2.0f);
    auto* ears = box->AddComponent<Listener>();
    auto* rb = box->GetComponent<Rigidbody>();
    Seconds(4.0f);
    ASSERT_TRUE(rb->IsSleeping());
    const int staysBefore = ears->stays;
    Seconds(1.0f);
    EXPECT_EQ(ears->stays, staysBefore);
    rb->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
    Seconds(0.2f);
    EXPECT_GE(ears->stays, staysBefore + 9);
    EXPECT_EQ(ears->events, std::vector<std::string>{"enter Floor"});
}

TEST_F(Contacts, CallbacksReachTheBodysObjectForAChildCollider) {
    Floor();
    GameObject* car = GameObject::Create("Car");
    car->transform().setPosition(Vector3(0, 1, 0));
    car->AddComponent<Rigidbody>();
    auto* carEars = car->AddComponent<Listener>();
    GameObject* bumper = GameObject::Create("Bumper");
    bumper->transform().SetParent(&car->transform(), false);
    bumper->AddComponent<BoxCollider>();
    auto* bumperEars = bumper->AddComponent<Listener>();
    Seconds(1.0f);
    EXPECT_EQ(carEars->events, std::vector<std::string>{"enter Floor"});
    EXPECT_EQ(bumperEars->events, std::vector<std::string>{"enter Floor"});
}

TEST_F(Contacts, LayersThatDoNotCollidePassThroughEachOther) {
    const int vehicle = LayerMask::NameToLayer("Vehicle");
    const int ghost = LayerMask::NameToLayer("Ghost");
    ASSERT_FALSE(TagsAndLayers::Get().LayersCollide(vehicle, ghost));
    GameObject* floor = Floor();
    floor->setLayer(ghost);
    GameObject* box = Box(Vector3(0, 1, 0));
    box->setLayer(vehicle);
    Seconds(1.0f);
    EXPECT_LT(box->transform().position().y, -0.5f);  // fell through
    // Changing the layer at run time takes effect.
    box->setLayer(0);
    box->GetComponent<Rigidbody>()->setPosition(Vector3(0, 1, 0));
    box->GetComponent<Rigidbody>()->setVelocity(Vector3::zero);
    floor->setLayer(0);
    Seconds(1.0f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Contacts, IgnoredPairsDoNotTouch) {
    GameObject* floor = Floor();
    GameObject* box = Box(Vector3(0, 1, 0));
    Physics::IgnoreCollision(*floor->GetComponent<Collider>(), *box->GetComponent<Collider>());
    GameObject* other = Box(Vector3(3, 1, 0));
    Seconds(1.0f);
    EXPECT_LT(box->transform().position().y, -0.5f);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
