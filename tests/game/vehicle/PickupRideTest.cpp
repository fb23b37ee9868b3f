// The pickup drives like a light truck: it pulls away on the throttle, reaches 100 km/h in under
// ten seconds, stops from it in a few car lengths, and turns tightly at parking speed without
// lifting a wheel.
#include <cmath>

#include "game/vehicle/CarController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using engine::Vector3;

class PickupRideTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        engine::GameObject* floor = engine::GameObject::Create("Runway");
        floor->transform().setPosition(Vector3(0, -0.5f, 500));
        floor->AddComponent<engine::BoxCollider>()->setSize(Vector3(200, 1, 1400));
        engine::GameObject* copy = engine::Instantiate(engine::Resources::Load<engine::GameObject>("CarPickup"),
                                                       Vector3(0, 0.02f, 0), engine::Quaternion::identity);
        car = copy->GetComponent<game::CarController>();
        driver = copy->AddComponent<game::ScriptedCarControl>();
        car->SetCarControl(driver);
    }
    float Kmh() const { return car->CurrentSpeed() * 3.6f; }
    game::CarController* car = nullptr;
};

TEST_F(PickupRideTest, AcceleratesBrakesAndTurns) {
    // Full throttle from a standstill, the engine starting on the pedal.
    float to100 = -1.0f;
    for (int i = 0; i < 1000 && to100 < 0; ++i) {
        driver->controls.throttle = 1.0f;
        Frames(1);
        if (Kmh() >= 100.0f) to100 = static_cast<float>(i + 1) * 0.02f;
    }
    EXPECT_GT(to100, 7.0f);
    EXPECT_LT(to100, 11.0f);
    EXPECT_LT(std::fabs(car->transform().position().x), 1.0f) << "straight down the road";

    // Full brake: stopped within 45 m, straight and on its wheels.
    const Vector3 from = car->transform().position();
    driver->controls = {};
    int frames = 0;
    while (car->CurrentSpeed() > 0.3f && frames < 500) {
        driver->controls.brake = 1.0f;
        Frames(1);
        ++frames;
    }
    EXPECT_LT(Vector3::Distance(car->transform().position(), from), 45.0f);
    EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(car->transform().eulerAngles().y, 0.0f)), 3.0f);

    // Full lock at 30 km/h: a circle under 10 m radius, level.
    driver->controls = {};
    float worstTilt = 0.0f, yawRate = 0.0f;
    for (int i = 0; i < 600; ++i) {
        driver->controls.brake = 0.0f;
        driver->controls.throttle = car->CurrentSpeed() < 8.3f ? 0.6f : 0.0f;
        driver->controls.steer = 1.0f;
        Frames(1);
        if (i > 400) {
            worstTilt = std::max(worstTilt, Vector3::Angle(car->transform().up(), Vector3::up));
            yawRate = car->RB()->angularVelocity().y;
        }
    }
    EXPECT_NEAR(Kmh(), 30.0f, 3.0f);
    EXPECT_LT(car->CurrentSpeed() / yawRate, 10.0f) << "turning radius, m";
    EXPECT_LT(worstTilt, 4.0f);
}

}  // namespace
}  // namespace vehicle_tests
