#pragma once
// Fixture for the animator tests: the small controller and rig of tests/data/anim, or the game's
// own content for the rider.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "tests/support/EngineFixture.h"

namespace anim_test {

// Records what the animator passed on: event calls, and the arm's rotation as LateUpdate sees it.
class AnimTestProbe : public engine::Component {
public:
    std::vector<int> marks;
    engine::Quaternion lateArm;
    void Mark(int value) { marks.push_back(value); }
    void LateUpdate() override {
        if (engine::Transform* arm = transform().Find("Arm")) lateArm = arm->localRotation();
    }
};

class AnimTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("anim"); }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow(0));
    }
    // A rig from a template, awake in the scene.
    engine::GameObject* Spawn(const char* templateName) {
        engine::GameObject* tpl = engine::Resources::Load<engine::GameObject>(templateName);
        EXPECT_NE(tpl, nullptr) << log->Dump();
        return tpl ? engine::Instantiate(tpl) : nullptr;
    }
    static float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
        return engine::Quaternion::Angle(a, b);
    }
};

}  // namespace anim_test
