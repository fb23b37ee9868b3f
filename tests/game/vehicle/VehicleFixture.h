#pragma once
// Fixtures for the vehicle tests: an engine on the game's own content (the real bike, rig and
// ground registry), a flat static floor, and bikes spawned from the real template.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "game/vehicle/Wheel.h"
#include "tests/support/EngineFixture.h"

namespace vehicle_tests {

inline std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }
inline std::filesystem::path Drive(const std::string& name) {
    return testing_support::TestData("vehicle") / "drives" / (name + ".json");
}

class VehicleTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }

    engine::GameObject* Floor(float y = 0.0f) {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->transform().setPosition(engine::Vector3(0, y - 0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(400, 1, 400));
        return floor;
    }

    // A bike from the game's template, at rest at `at`, driven by a scripted driver.
    game::BikeController* SpawnBike(const engine::Vector3& at = engine::Vector3(0, 0.02f, 0)) {
        engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>("BikeSport");
        EXPECT_NE(prefab, nullptr);
        engine::GameObject* copy = engine::Instantiate(prefab, at, engine::Quaternion::identity);
        auto* bike = copy->GetComponent<game::BikeController>();
        driver = copy->AddComponent<game::ScriptedCarControl>();
        bike->SetCarControl(driver);
        return bike;
    }

    game::ScriptedCarControl* driver = nullptr;
};

}  // namespace vehicle_tests
