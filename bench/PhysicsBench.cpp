// One physics step of two-wheeled vehicles riding a 2 km triangle-mesh track: wheel colliders
// with 100 sub-steps below 40 m/s and 20 above, as the game's bikes use them. Run with 4, 40
// and 400 vehicles to see how the cost grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

using namespace engine;

constexpr float kTrackLength = 2000.0f;  // m
constexpr float kTrackWidth = 24.0f;     // m
constexpr float kCell = 2.0f;            // m between grid lines

float TrackHeight(float x, float z) { return 0.4f * std::sin(z * 0.03f) + 0.1f * std::sin(x * 0.5f + z * 0.11f); }

std::shared_ptr<TriangleMesh> Track() {
    auto mesh = std::make_shared<TriangleMesh>();
    const int cols = static_cast<int>(kTrackWidth / kCell) + 1;
    const int rows = static_cast<int>(kTrackLength / kCell) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x = -kTrackWidth * 0.5f + kCell * static_cast<float>(c);
            const float z = kCell * static_cast<float>(r);
            mesh->vertices.push_back(Vector3(x, TrackHeight(x, z), z));
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            const int a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            mesh->indices.insert(mesh->indices.end(), {a, d, b, b, d, e});
        }
    }
    return mesh;
}

struct Bike {
    float lane;  // x of its lane, m
    Rigidbody* body;
    WheelCollider* rear;
    WheelCollider* front;
};

Bike MakeBike(const Vector3& at, float speed) {
    GameObject* root = GameObject::Create("Bike");
    root->transform().setPosition(at);
    auto* box = root->AddComponent<BoxCollider>();
    box->setCenter(Vector3(0, 0.35f, 0));
    box->setSize(Vector3(0.4f, 0.5f, 1.8f));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->setMass(200.0f);
    rb->setCenterOfMass(Vector3(0, 0.3f, 0));
    rb->setConstraints(FreezeRotationY | FreezeRotationZ);  // no rider or balance model: keep it upright and straight
    Bike bike{at.x, rb, nullptr, nullptr};
    for (float z : {-0.7f, 0.7f}) {
        GameObject* w = GameObject::Create("Wheel");
        w->transform().SetParent(&root->transform(), false);
        w->transform().setLocalPosition(Vector3(0, -0.05f, z));
        auto* wc = w->AddComponent<WheelCollider>();
        wc->setRadius(0.32f);
        wc->setSuspensionDistance(0.2f);
        wc->setSuspensionSpring({35000.0f, 3500.0f, 0.5f});
        wc->ConfigureVehicleSubsteps(40.0f, 100, 20);
        (z < 0 ? bike.rear : bike.front) = wc;
    }
    rb->setVelocity(Vector3(0, 0, speed));
    return bike;
}

// Rear-wheel torque that holds the target speed; bikes near the end go back to the start.
void Ride(std::vector<Bike>& bikes, float target) {
    for (Bike& b : bikes) {
        const float v = b.body->velocity().z;
        b.rear->setMotorTorque(std::clamp((target - v) * 100.0f, 0.0f, 400.0f));
        const Vector3 p = b.body->position();
        if (p.z > kTrackLength - 50.0f) {
            // Back to the start of its lane, at the same height above the track.
            const float z = p.z - (kTrackLength - 100.0f);
            b.body->setPosition(Vector3(b.lane, p.y - TrackHeight(p.x, p.z) + TrackHeight(b.lane, z), z));
            b.body->setVelocity(Vector3(0.0f, b.body->velocity().y, b.body->velocity().z));
        }
    }
}

void BM_PhysicsStepBikes(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    const float speed = static_cast<float>(state.range(1));
    GameObject* track = GameObject::Create("Track");
    track->AddComponent<MeshCollider>()->setSharedMesh(Track());
    std::vector<Bike> bikes;
    const int lanes = 5;
    for (int i = 0; i < count; ++i) {
        const float x = -8.0f + 4.0f * static_cast<float>(i % lanes);
        const float z = 20.0f + 12.0f * static_cast<float>(i / lanes);
        bikes.push_back(MakeBike(Vector3(x, TrackHeight(x, z) + 0.65f, z), speed));
    }
    engine.Frame(0.02f);
    PhysicsWorld& world = PhysicsWorld::Get();
    for (int i = 0; i < 150; ++i) {  // settle on the suspension and reach speed
        Ride(bikes, speed);
        world.PhysicsStep(0.02f);
    }
    int grounded = 0;
    for (auto _ : state) {
        Ride(bikes, speed);
        world.PhysicsStep(0.02f);
    }
    for (const Bike& b : bikes) grounded += (b.rear->isGrounded() ? 1 : 0) + (b.front->isGrounded() ? 1 : 0);
    state.counters["per_vehicle"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["grounded_wheels"] = grounded;
    double meanSpeed = 0.0;
    for (const Bike& b : bikes) meanSpeed += b.body->velocity().magnitude() / count;
    state.counters["speed_mps"] = meanSpeed;
}
// {vehicles, speed in m/s}: 25 m/s runs 100 sub-steps per wheel, 50 m/s runs 20.
BENCHMARK(BM_PhysicsStepBikes)
    ->Args({4, 25})
    ->Args({40, 25})
    ->Args({400, 25})
    ->Args({4, 50})
    ->Args({400, 50})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
