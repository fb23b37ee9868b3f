/*
 * Sets a braked car on the floor and prints its motion, suspension compression and wheel contact
 * over 150 steps, for reading by eye; it asserts nothing.
 */
#include <cstdio>
#include "tests/engine/physics/PhysicsFixture.h"
namespace physics_test {
TEST_F(PhysicsTest, DebugPark) {
    Floor();
    TestCar car = Car(Vector3(0, 0.72f, 0));
    car.Brake(3000.0f);
    // Wakes the body on every step, so sleeping cannot hide a slow creep.
    car.root->AddComponent<StepHook>()->onStep = [&] { car.body->WakeUp(); };
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        if (i % 5 == 0 || i > 140) {
            Vector3 v = car.body->velocity(), w = car.body->angularVelocity(), p = car.root->transform().position();
            WheelHit h; car.wheels[0]->GetGroundHit(h);
            printf("%3d p=(%.4f %.4f %.4f) v=(%.4f %.4f %.4f) w=(%.4f %.4f %.4f) c0=%.4f c2=%.4f F=%.1f sx=%.4f\n", i, p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z,
                   car.wheels[0]->compression(), car.wheels[2]->compression(), h.force, h.forwardSlip);
        }
    }
}
}
