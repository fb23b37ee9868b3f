#pragma once
// Fixtures for the damage tests: an engine on the game's content, small hand-made vehicles
// (a body with a damage controller and meshes whose vertices sit where a test wants them),
// synthetic contacts, and a sound set-up that records the glass sounds it is asked for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/damage/DamageLinks.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicledamage/VehicleDamageController.h"
#include "tests/support/EngineFixture.h"

namespace damage_tests {

inline std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

// Records every glass sound; sits anywhere below the vehicle, as the vehicle's sound set-up does.
class RecordingSFX : public engine::Component, public game::IGlassShardsSFX {
public:
    struct Call {
        game::GlassShardsType type;
        engine::Vector3 position;
    };
    std::vector<Call> calls;
    bool WantsUpdates() const override { return false; }
    void PlayGlassShards(game::GlassShardsType type, const engine::Vector3& position) override {
        calls.push_back({type, position});
    }
};

inline std::shared_ptr<engine::Material> Mat(const char* name) {
    auto m = std::make_shared<engine::Material>("Standard");
    m->setName(name);
    return m;
}

// A mesh with exactly these vertices (one triangle over the first three, so normals exist).
inline std::shared_ptr<engine::Mesh> PointsMesh(const std::vector<engine::Vector3>& points) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(points);
    std::vector<int> tris;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        tris.push_back(static_cast<int>(i));
        tris.push_back(static_cast<int>(i + 1));
        tris.push_back(static_cast<int>(i + 2));
    }
    mesh->setTriangles(tris);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// A child object of `parent` at `local` drawing `mesh` with one material.
inline engine::GameObject* MeshChild(engine::GameObject* parent, const char* name, const engine::Vector3& local,
                                     std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    go->transform().setLocalPosition(local);
    go->AddComponent<engine::MeshFilter>()->setSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->setSharedMaterials({material ? material : Mat("Paint")});
    return go;
}

// A contact as the engine reports it to the vehicle: `relativeVelocity` is the vehicle's velocity
// relative to the other side, normals point from the other side toward the vehicle.
inline engine::Collision Contact(const std::vector<engine::Vector3>& points, const engine::Vector3& normal,
                                 const engine::Vector3& relativeVelocity, const engine::Vector3& impulse = engine::Vector3::zero,
                                 engine::Rigidbody* other = nullptr) {
    engine::Collision c;
    for (const engine::Vector3& p : points) {
        engine::ContactPoint cp;
        cp.point = p;
        cp.normal = normal;
        c.contacts.push_back(cp);
    }
    c.relativeVelocity = relativeVelocity;
    c.impulse = impulse;
    c.rigidbody = other;
    return c;
}

class DamageTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }

    // A 100 kg body (replacing the last one made) floating at the origin (no gravity) with a damage controller whose fall-off
    // is 1 - (d/r)^2, without noise, repairing at once and in place; `build` adds its parts
    // (and may change the controller's tuning) before it wakes. With `vehicle` it is also a
    // VehicleController, so detachable parts can read its speed.
    game::VehicleDamageController* Vehicle(const std::function<void(engine::GameObject*, game::VehicleDamageController&)>& build,
                                           bool vehicle = false) {
        // One at a time: two bodies at the origin would push each other apart.
        if (root) engine::Object::DestroyImmediate(root);
        root = engine::GameObject::Create("Vehicle");
        root->SetActive(false);
        body = root->AddComponent<engine::Rigidbody>();
        body->setMass(100);
        body->setUseGravity(false);
        root->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(0.5f, 0.5f, 0.5f));
        auto* dc = root->AddComponent<game::VehicleDamageController>();
        dc->DamageDistanceCurve = engine::AnimationCurve({engine::Keyframe(0, 1, -1, -1), engine::Keyframe(1, 0, -1, -1)});
        dc->UseNoise = false;
        dc->SmoothMeshRestore = false;
        dc->MoveCarWhileRestoring = false;
        if (vehicle) {
            engine::GameObject* com = engine::GameObject::Create("COM");
            com->transform().SetParent(&root->transform(), false);
            vehicleController = root->AddComponent<game::VehicleController>();
            vehicleController->COM = &com->transform();
        }
        build(root, *dc);
        root->SetActive(true);
        Frames(1);
        return dc;
    }

    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    game::VehicleController* vehicleController = nullptr;
};

}  // namespace damage_tests
