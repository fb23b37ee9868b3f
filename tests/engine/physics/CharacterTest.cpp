// The character capsule: falls, lands, walks, slides along walls.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Characters = PhysicsTest;

class Walker : public Component {
public:
    Vector3 speed;
    CharacterController* cc = nullptr;
    void Update() override { cc->SimpleMove(speed); }
};

TEST_F(Characters, SimpleMoveFallsLandsAndStopsAtAWall) {
    Floor();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().setPosition(Vector3(0, 1, 5));
    wall->AddComponent<BoxCollider>()->setSize(Vector3(10, 2, 1));
    GameObject* me = GameObject::Create("Me");
    me->transform().setPosition(Vector3(0, 3, 0));
    auto* cc = me->AddComponent<CharacterController>();
    auto* walker = me->AddComponent<Walker>();
    walker->cc = cc;
    Seconds(1.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(me->transform().position().y, 1.0f, 0.1f);  // half the 2 m capsule

    // Walk diagonally into the wall: stopped in z, still sliding along x.
    walker->speed = Vector3(1, 0, 4);
    Seconds(3.0f);
    EXPECT_LT(me->transform().position().z, 4.5f - 0.5f + 0.05f);
    EXPECT_GT(me->transform().position().z, 3.5f);
    EXPECT_GT(me->transform().position().x, 2.5f);
    EXPECT_TRUE(cc->isGrounded());

    // A ray finds the capsule.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(me->transform().position() + Vector3(-3, 0, 0), Vector3::right, hit, 5.0f));
    EXPECT_EQ(hit.collider, cc);
}

}  // namespace
}  // namespace physics_test
