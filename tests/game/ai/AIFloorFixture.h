#pragma once
// Small scenes for the AI drivers: a flat floor, a path of waypoints laid out in code, the game's
// bike with a driver, and a tuning asset owned by the test (code defaults unless a test changes them).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIPath.h"
#include "game/ai/RaceAIControl.h"
#include "game/vehicle/BikeController.h"
#include "tests/support/EngineFixture.h"

namespace ai_tests {

class AIFloorTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override {
        return testing_support::TestData("..") / ".." / "content";
    }
    void SetUp() override {
        EngineTest::SetUp();
        tuning = std::make_unique<game::RaceAIConfigAsset>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        tuning.reset();
    }

    engine::GameObject* Floor() {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->transform().setPosition(engine::Vector3(0, -0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(1000, 1, 1000));
        return floor;
    }
    // An open or looped path through `points`, each with the same zone widths and speed limit.
    game::AIPath* Path(const std::vector<engine::Vector3>& points, bool looped = false, float zone = 3.0f,
                       float limit = 20.0f) {
        engine::GameObject* root = engine::GameObject::Create("Path");
        root->SetActive(false);
        auto* path = root->AddComponent<game::AIPath>();
        path->LoopedPath = looped;
        for (size_t i = 0; i < points.size(); ++i) {
            engine::GameObject* p = engine::GameObject::Create("WP" + std::to_string(i));
            p->transform().SetParent(&root->transform());
            p->transform().setPosition(points[i]);
            path->Waypoints.emplace_back(&p->transform(), zone, zone, limit);
        }
        root->SetActive(true);
        return path;
    }
    // A straight open path along +z from z0 to z1, a waypoint every 10 m.
    game::AIPath* Straight(float z0 = 0, float z1 = 300, float zone = 3.0f, float limit = 20.0f) {
        std::vector<engine::Vector3> points;
        for (float z = z0; z <= z1 + 1e-3f; z += 10.0f) points.emplace_back(0, 0, z);
        return Path(points, false, zone, limit);
    }
    // The game's bike at `at` heading +z, ridden by a driver of type D on `path` with the test's tuning.
    template <typename D>
    D* Rider(const engine::Vector3& at, game::AIPath* path, bool withTuning = true) {
        engine::GameObject* copy = engine::Instantiate(engine::Resources::Load<engine::GameObject>("BikeSport"), at,
                                                       engine::Quaternion::identity);
        D* driver = copy->AddComponent<D>();
        driver->AIPath = path;
        if (withTuning) driver->AIConfigAsset = tuning.get();
        return driver;
    }
    static game::BikeController* BikeOf(const game::BaseAIControl* driver) {
        return driver->GetComponent<game::BikeController>();
    }
    // Runs frames for `seconds` of game time (0.02 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    std::unique_ptr<game::RaceAIConfigAsset> tuning;
};

}  // namespace ai_tests
