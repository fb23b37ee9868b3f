// The vehicle step of the game's bikes against a reference of Bullet's own ray-cast car, side by
// side in one run, on the same 8,000-triangle track.
//
// BM_VehicleStep/N times, each iteration:
//   - frames of the game's headless engine with N bikes from the BikeSport template: the whole
//     vehicle step (engine, gearbox, brakes, steering, balance, both wheels with their tyre
//     sub-steps) and the world step. The bikes' sound, visual effects, damage set-up and rider are taken
//     off: what is timed is riding, not presentation;
//   - steps of a plain Bullet world with N four-wheeled btRaycastVehicle cars (Bullet's step
//     alone).
// Each iteration steps the bikes kBlock times, then the cars kBlock times. Both fleets cruise at
// 60 km/h holding lanes 3 m apart and are put back near the start of the track before its end.
// Counters: bike_us and car_us per vehicle per step (the thread's CPU time), and ratio = bike / car.
// Run on one core: taskset -c N build/bench/skyramp-bench --benchmark_filter=VehicleStep
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "game/damage/DamageableObject.h"
#include "game/effects/VehicleSFX.h"
#include "game/effects/VehicleVFX.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "game/vehicle/Wheel.h"
#include "game/vehicledamage/DetachableObject.h"
#include "game/vehicledamage/VehicleDamageController.h"

namespace {

using namespace engine;
// The thread's CPU time: on a shared machine, time spent waiting for the core does not count.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The track: a gently rolling grid, 48 m wide and 332 m long in 2 m cells (7,968 triangles).
constexpr float kWidth = 48.0f, kLength = 332.0f, kCell = 2.0f;
constexpr float kCruise = 60.0f / 3.6f;  // m/s
constexpr float kWrapAt = 310.0f, kWrapBy = 290.0f;  // m: past kWrapAt a vehicle goes back kWrapBy
// Steps of one fleet in a row, as a game steps one world: the other fleet's data does not evict
// its own at every step, and both still share the machine's moment.
constexpr int kBlock = 10;

float Height(float x, float z) { return 0.25f * std::sin(z * 0.03f) + 0.05f * std::sin(x * 0.4f + z * 0.07f); }

std::shared_ptr<TriangleMesh> TrackMesh() {
    auto mesh = std::make_shared<TriangleMesh>();
    const int cols = static_cast<int>(kWidth / kCell) + 1, rows = static_cast<int>(kLength / kCell) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x = -kWidth * 0.5f + kCell * static_cast<float>(c), z = kCell * static_cast<float>(r);
            mesh->vertices.push_back(Vector3(x, Height(x, z), z));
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

// Lane and start of vehicle i: 15 lanes 3 m apart, rows 10 m apart.
Vector3 Slot(int i) {
    const float x = -21.0f + 3.0f * static_cast<float>(i % 15);
    const float z = 10.0f + 10.0f * static_cast<float>(i / 15);
    return Vector3(x, Height(x, z), z);
}

// --- the game's bikes ------------------------------------------------------------------------

struct RiddenBike {
    game::BikeController* bike;
    game::ScriptedCarControl* driver;
    float lane;  // m, x of its lane
};

// Steering that holds a lane: toward it, and straight along it.
float LaneSteer(float x, float lane, float headingRad, float gain, float limit) {
    return Mathf::Clamp(-gain * (0.15f * (x - lane) + headingRad), -limit, limit);
}

// Sound, visual effects, damage and the rider's figure (its pose and limbs follow the bike) off:
// they are presentation, not the vehicle's step.
void StripPresentation(GameObject& bike) {
    for (const char* name : {"Sound", "Effects", "RiderModelA", "RiderModelB"}) {
        if (Transform* t = bike.transform().Find(name)) t->gameObject().SetActive(false);
    }
    for (Component* c : bike.GetComponentsInChildren<Component>(true)) {
        if (dynamic_cast<game::VehicleSFX*>(c) || dynamic_cast<game::VehicleVFX*>(c) ||
            dynamic_cast<game::VehicleDamageController*>(c) || dynamic_cast<game::DetachableObject*>(c) ||
            (dynamic_cast<game::DamageableObject*>(c) && !dynamic_cast<game::Wheel*>(c))) {
            Object::DestroyImmediate(c);
        }
    }
}

struct BikeFleet {
    Engine engine;
    std::vector<RiddenBike> bikes;

    explicit BikeFleet(int count) {
        RenderSystem::Get().SetWorksWithoutDevice(false);  // as a headless run of the game
        GameObject* track = GameObject::Create("Track");
        track->setLayer(LayerMask::NameToLayer("Track"));  // as the game's decks are
        track->AddComponent<MeshCollider>()->setSharedMesh(TrackMesh());
        GameObject* prefab = Resources::Load<GameObject>("BikeSport");
        for (int i = 0; i < count; ++i) {
            const Vector3 at = Slot(i) + Vector3(0, 0.02f, 0);
            GameObject* copy = Instantiate(prefab, at, Quaternion::identity);
            StripPresentation(*copy);
            auto* bike = copy->GetComponent<game::BikeController>();
            auto* driver = copy->AddComponent<game::ScriptedCarControl>();
            bike->SetCarControl(driver);
            bikes.push_back({bike, driver, at.x});
        }
        for (int i = 0; i < 250; ++i) Step();  // settle and reach cruising speed
    }

    void Step() {
        for (RiddenBike& b : bikes) {
            b.driver->controls.throttle = Mathf::Clamp01(0.35f + 0.12f * (kCruise - b.bike->CurrentSpeed()) * 3.6f);
            Rigidbody* rb = b.bike->RB();
            const Vector3 p = rb->position();
            const Vector3 f = b.bike->transform().forward();
            b.driver->controls.steer = LaneSteer(p.x, b.lane, std::atan2(f.x, f.z), 1.0f, 0.3f);
            if (p.z > kWrapAt) {
                const Vector3 back(p.x, p.y - Height(p.x, p.z) + Height(p.x, p.z - kWrapBy), p.z - kWrapBy);
                b.bike->transform().setPosition(back);
                rb->setPosition(back);
            }
        }
        engine.Frame(0.02f);
    }

    double MeanKmh() const {
        double sum = 0.0;
        for (const RiddenBike& b : bikes) sum += b.bike->CurrentSpeed() * 3.6;
        return bikes.empty() ? 0.0 : sum / static_cast<double>(bikes.size());
    }
    int Upright() const {
        int n = 0;
        for (const RiddenBike& b : bikes) n += Vector3::Angle(b.bike->transform().up(), Vector3::up) < 45.0f ? 1 : 0;
        return n;
    }
};

// --- Bullet's ray-cast cars --------------------------------------------------------------------

struct RaycastFleet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    std::unique_ptr<btRigidBody> track;  // the ray caster only sees rigid bodies
    btBoxShape chassisShape{btVector3(0.9f, 0.4f, 2.0f)};
    btCompoundShape chassisCompound;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    struct Car {
        float lane;  // m
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
    };
    std::vector<Car> cars;

    explicit RaycastFleet(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        const auto mesh = TrackMesh();
        for (const Vector3& v : mesh->vertices) vertices.emplace_back(v.x, v.y, v.z);
        indices = mesh->indices;
        triangles = std::make_unique<btTriangleIndexVertexArray>(mesh->triangleCount(), indices.data(), 3 * sizeof(int),
                                                                  static_cast<int>(vertices.size()), &vertices[0][0],
                                                                  sizeof(btVector3));
        trackShape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        track = std::make_unique<btRigidBody>(0.0f, nullptr, trackShape.get());
        world.addRigidBody(track.get());
        // The chassis box sits above its centre of mass and clear of the wheels' rays, as in
        // Bullet's own vehicle demo.
        btTransform lift;
        lift.setIdentity();
        lift.setOrigin(btVector3(0, 0.6f, 0));
        chassisCompound.addChildShape(lift, &chassisShape);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = 20.0f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_frictionSlip = 1.2f;
        for (int i = 0; i < count; ++i) AddCar(Slot(i));
        for (int i = 0; i < 250; ++i) Step();
    }

    void AddCar(const Vector3& at) {
        Car car;
        car.lane = at.x;
        const float mass = 1000.0f;
        btVector3 inertia(0, 0, 0);
        chassisCompound.calculateLocalInertia(mass, inertia);
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(at.x, at.y + 0.9f, at.z));
        car.motion = std::make_unique<btDefaultMotionState>(start);
        car.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, car.motion.get(), &chassisCompound, inertia));
        car.body->setActivationState(DISABLE_DEACTIVATION);
        car.body->setLinearVelocity(btVector3(0, 0, kCruise));
        world.addRigidBody(car.body.get());
        car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.body.get(), raycaster.get());
        car.vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(car.vehicle.get());
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        for (int w = 0; w < 4; ++w) {
            const btVector3 mount(w % 2 ? 0.8f : -0.8f, 0.1f, w < 2 ? 1.4f : -1.4f);
            car.vehicle->addWheel(mount, down, axle, 0.5f, 0.35f, tuning, w < 2);
        }
        cars.push_back(std::move(car));
    }

    void Step() {
        for (Car& c : cars) {
            btRigidBody& body = *c.body;
            const float v = body.getLinearVelocity().z();
            const float force = std::fmax(0.0f, std::fmin(4000.0f, (kCruise - v) * 800.0f + 600.0f));
            c.vehicle->applyEngineForce(force, 2);
            c.vehicle->applyEngineForce(force, 3);
            btTransform t = body.getWorldTransform();
            const btVector3 f = t.getBasis().getColumn(2);
            const float steer = LaneSteer(t.getOrigin().x(), c.lane, std::atan2(f.x(), f.z()), 0.5f, 0.2f);
            c.vehicle->setSteeringValue(steer, 0);
            c.vehicle->setSteeringValue(steer, 1);
            if (t.getOrigin().z() > kWrapAt) {
                const btVector3 p = t.getOrigin();
                t.setOrigin(btVector3(p.x(), p.y() - Height(p.x(), p.z()) + Height(p.x(), p.z() - kWrapBy), p.z() - kWrapBy));
                body.setWorldTransform(t);
                c.motion->setWorldTransform(t);
            }
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }

    double MeanKmh() const {
        double sum = 0.0;
        for (const Car& c : cars) sum += c.body->getLinearVelocity().length() * 3.6;
        return cars.empty() ? 0.0 : sum / static_cast<double>(cars.size());
    }
};

void BM_VehicleStep(benchmark::State& state) {
    LogCapture quiet;
    const int count = static_cast<int>(state.range(0));
    BikeFleet bikes(count);
    RaycastFleet cars(count);
    double bikeSeconds = 0.0, carSeconds = 0.0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) bikes.Step();
        const double t1 = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) cars.Step();
        const double t2 = CpuSeconds();
        bikeSeconds += t1 - t0;
        carSeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    const double steps = static_cast<double>(state.iterations()) * kBlock * count;
    state.counters["bike_us"] = bikeSeconds / steps * 1e6;
    state.counters["car_us"] = carSeconds / steps * 1e6;
    state.counters["ratio"] = carSeconds > 0.0 ? bikeSeconds / carSeconds : 0.0;
    state.counters["bike_kmh"] = bikes.MeanKmh();
    state.counters["car_kmh"] = cars.MeanKmh();
    state.counters["upright"] = bikes.Upright();
}
// The time column is the bikes' block of frames; the counters compare both fleets per vehicle.
BENCHMARK(BM_VehicleStep)->Arg(1)->Arg(4)->Arg(40)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
