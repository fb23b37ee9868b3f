#pragma once
// Fixtures for the rider tests: the game's bike (its rider seated on it) on a deck of the track,
// driven by a scripted driver, and what the rider's parts are doing.
#include <algorithm>
#include <utility>
#include <limits>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/race/Rider.h"
#include "game/race/RiderPose.h"
#include "game/race/RiderRagdoll.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {

class RiderTest : public RaceTest {
protected:
    // A static box on the track layer whose top is at `centreTop`, turned `yaw` degrees.
    static engine::GameObject* Slab(const char* name, const engine::Vector3& centreTop, const engine::Vector3& size,
                                    float yaw = 0.0f) {
        engine::GameObject* go = Object(name);
        go->setLayer(engine::TagsAndLayers::Get().NameToLayer("Track"));
        go->transform().setPosition(centreTop - engine::Vector3(0, size.y * 0.5f, 0));
        go->transform().setRotation(engine::Quaternion::Euler(0, yaw, 0));
        go->AddComponent<engine::BoxCollider>()->setSize(size);
        return go;
    }

    // The game's bike at `at` heading `heading` degrees from +z, with a scripted driver.
    void SpawnBike(const engine::Vector3& at, float heading = 0.0f) {
        engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>("BikeSport");
        ASSERT_NE(prefab, nullptr);
        engine::GameObject* copy = engine::Instantiate(prefab, at, engine::Quaternion::Euler(0, heading, 0));
        driver = copy->AddComponent<game::ScriptedCarControl>();
        copy->GetComponent<game::BikeController>()->SetCarControl(driver);
        Adopt(copy);
    }
    // Watches the bike `root` and its first rider model.
    void Adopt(engine::GameObject* root) {
        bike = root->GetComponent<game::BikeController>();
        ASSERT_NE(bike, nullptr);
        engine::Transform* model = root->transform().Find("RiderModelA");
        ASSERT_NE(model, nullptr);
        rider = &model->gameObject();
        seat = rider->GetComponent<game::BikeAnimation>();
        ragdoll = rider->GetComponent<game::RiderRagdoll>();
        pose = rider->GetComponent<game::RiderPose>();
        animator = rider->GetComponent<engine::Animator>();
        ASSERT_TRUE(seat && ragdoll && pose && animator);
    }

    engine::Transform* Bone(engine::HumanBodyBones b) const { return animator->GetBoneTransform(b); }
    // How far the hands and feet are from the grips and pegs, the worst of the four, m.
    float LimbError() const {
        using engine::HumanBodyBones;
        const auto& ik = seat->IKPoints;
        const std::pair<HumanBodyBones, engine::Transform*> limbs[] = {
            {HumanBodyBones::LeftHand, ik.leftHand.get()}, {HumanBodyBones::RightHand, ik.rightHand.get()},
            {HumanBodyBones::LeftFoot, ik.leftFoot.get()}, {HumanBodyBones::RightFoot, ik.rightFoot.get()}};
        float worst = 0.0f;
        for (const auto& [bone, target] : limbs) {
            worst = std::max(worst, engine::Vector3::Distance(Bone(bone)->position(), target->position()));
        }
        return worst;
    }
    // Throttle until the bike does `speed` m/s (at most 10 s).
    void SpeedUpTo(float speed) {
        driver->controls = {};
        driver->controls.throttle = 1.0f;
        for (int i = 0; i < 500 && bike->CurrentSpeed() < speed; ++i) Frames(1);
    }
    std::vector<engine::Rigidbody*> Bodies() const { return rider->GetComponentsInChildren<engine::Rigidbody>(true); }
    std::vector<engine::Collider*> Parts() const { return rider->GetComponentsInChildren<engine::Collider>(true); }
    bool RagdollOn() const {
        for (engine::Rigidbody* rb : Bodies()) {
            if (rb->isKinematic()) return false;
        }
        for (engine::Collider* c : Parts()) {
            if (!c->enabled()) return false;
        }
        return true;
    }
    bool RagdollOff() const {
        for (engine::Rigidbody* rb : Bodies()) {
            if (!rb->isKinematic()) return false;
        }
        for (engine::Collider* c : Parts()) {
            if (c->enabled()) return false;
        }
        return true;
    }
    // The lowest point of the rider's body as drawn (every vertex of its meshes), world y.
    float LowestPart() const {
        float low = std::numeric_limits<float>::max();
        for (engine::MeshFilter* f : rider->GetComponentsInChildren<engine::MeshFilter>(true)) {
            if (!f->sharedMesh()) continue;
            const engine::Matrix4x4& m = f->transform().localToWorldMatrix();
            for (const engine::Vector3& v : f->sharedMesh()->vertices()) low = std::min(low, m.MultiplyPoint3x4(v).y);
        }
        return low;
    }
    // The rider's hips seen from the bike (bike-local).
    engine::Vector3 HipsOnBike() const {
        return bike->transform().InverseTransformPoint(Bone(engine::HumanBodyBones::Hips)->position());
    }

    game::BikeController* bike = nullptr;
    game::ScriptedCarControl* driver = nullptr;
    engine::GameObject* rider = nullptr;
    game::BikeAnimation* seat = nullptr;
    game::RiderRagdoll* ragdoll = nullptr;
    game::RiderPose* pose = nullptr;
    engine::Animator* animator = nullptr;
};

}  // namespace race_tests
