// Denting the game's bike: contact starts as the physics engine reports them, through the whole
// damage path (three records a contact, vertices within the dent radius, damageable, movable and
// detachable parts, then every dented mesh's vertices, normals and bounds once).
//   hard hit:   head-on at 50 m/s, whose dent radius takes in the whole bike;
//   side hit:   a 15 m/s knock on the fairing;
//   wall crash: what the bike hears in the step it rides into the test track's crash wall (one
//               contact per collider that touches).
// Between iterations the bike is repaired at once and one frame runs (parts that came loose start
// and settle as in play), untimed, so every hit meets the same bike. The repair itself is timed
// on its own. Target: a hard hit (and the wall crash) under 1 ms on one core.
#include <benchmark/benchmark.h>

#include "app/DriveRun.h"
#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/GameController.h"
#include "game/vehicledamage/VehicleDamageController.h"

namespace {

using namespace engine;

struct Bike {
    game::BikeController* bike = nullptr;
    game::VehicleDamageController* damage = nullptr;
};

Bike SpawnBike(Engine& engine) {
    engine.LoadSceneNow("TestTrack");
    engine.Frame(0.02f);  // the scene spawns the player's bike; its parts start
    if (GameObject* camera = GameObject::Find("Main Camera")) camera->SetActive(false);
    Bike b;
    b.bike = FindObjectOfType<game::BikeController>();
    b.damage = b.bike->GetComponent<game::VehicleDamageController>();
    b.damage->MoveCarWhileRestoring = false;  // repairs leave the bike where it is
    return b;
}

// Three contact points on the bike at `local` (bike space), the other side coming at it along
// `towardBike` at `speed` m/s.
Collision Hit(const game::BikeController& bike, const Vector3& local, const Vector3& towardBike, float speed) {
    const Transform& t = bike.transform();
    Collision c;
    const Vector3 normal = t.TransformDirection(towardBike).normalized();
    for (const Vector3& offset : {Vector3(-0.1f, 0, 0), Vector3(0.1f, 0, 0), Vector3(0, 0.15f, 0)}) {
        ContactPoint p;
        p.point = t.TransformPoint(local + offset);
        p.normal = normal;
        c.contacts.push_back(p);
    }
    c.relativeVelocity = -normal * speed;  // the bike's velocity relative to the other side
    return c;
}

void RunHits(benchmark::State& state, const Vector3& local, const Vector3& towardBike, float speed) {
    LogCapture quiet;
    Engine engine;
    const Bike b = SpawnBike(engine);
    size_t vertices = 0;
    for (const auto& m : b.damage->DamageableMeshes) vertices += m.Verts.size();
    Collision hit = Hit(*b.bike, local, towardBike, speed);
    for (auto _ : state) {
        b.damage->OnCollision(hit, false);
        state.PauseTiming();
        b.damage->ForceRestoreCar();
        engine.Frame(0.02f);
        hit = Hit(*b.bike, local, towardBike, speed);
        state.ResumeTiming();
    }
    state.counters["meshes"] = static_cast<double>(b.damage->DamageableMeshes.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_DamageHardHitOnBike(benchmark::State& state) {
    RunHits(state, Vector3(0, 0.75f, 0.95f), Vector3(0, 0, -1), 50.0f);
}
BENCHMARK(BM_DamageHardHitOnBike)->Unit(benchmark::kMicrosecond);

void BM_DamageSideHitOnBike(benchmark::State& state) {
    RunHits(state, Vector3(0.22f, 0.75f, 0.45f), Vector3(-1, 0, 0), 15.0f);
}
BENCHMARK(BM_DamageSideHitOnBike)->Unit(benchmark::kMicrosecond);

// What the bike hears in the physics step it meets the test track's crash wall at 114 km/h
// (every collider that touches: body, front guard, panels), kept in the bike's own frame.
class CrashRecorder : public Component {
public:
    std::vector<Collision> contacts;
    bool WantsUpdates() const override { return false; }
    void OnCollisionEnter(const Collision& c) override {
        if (frame_ >= 0 && Time::frameCount() != frame_) return;
        if (c.relativeVelocity.magnitude() < 20.0f) return;
        frame_ = Time::frameCount();
        const Transform& t = transform();
        Collision local = c;
        for (ContactPoint& p : local.contacts) {
            p.point = t.InverseTransformPoint(p.point);
            p.normal = t.InverseTransformDirection(p.normal);
        }
        local.relativeVelocity = t.InverseTransformDirection(c.relativeVelocity);
        local.impulse = t.InverseTransformDirection(c.impulse);
        contacts.push_back(local);
    }
    Collision InWorld(const Collision& local) const {
        const Transform& t = transform();
        Collision c = local;
        for (ContactPoint& p : c.contacts) {
            p.point = t.TransformPoint(p.point);
            p.normal = t.TransformDirection(p.normal);
        }
        c.relativeVelocity = t.TransformDirection(local.relativeVelocity);
        c.impulse = t.TransformDirection(local.impulse);
        return c;
    }

private:
    int64_t frame_ = -1;
};

void BM_DamageWallCrashOnBike(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    engine.LoadSceneNow("TestTrack");
    app::DriveScript script;
    std::string error;
    app::ParseDriveScript(R"({"steps": [{"t": 0, "throttle": 1}], "end": 5.2})", "crash", script, error);
    CrashRecorder* recorder = nullptr;
    app::DriveReport report;
    app::DriveOnScene(engine, "Wall", script, report, error, [&](int step, int) {
        if (step == 0) recorder = game::GameController::Instance()->PlayerCar1()->gameObject().AddComponent<CrashRecorder>();
    });
    if (!recorder || recorder->contacts.empty()) {
        state.SkipWithError("the bike never met the wall");
        return;
    }
    if (GameObject* camera = GameObject::Find("Main Camera")) camera->SetActive(false);
    auto* damage = recorder->GetComponent<game::VehicleDamageController>();
    damage->MoveCarWhileRestoring = false;
    damage->ForceRestoreCar();
    engine.Frame(0.02f);
    std::vector<Collision> hits;
    for (const Collision& c : recorder->contacts) hits.push_back(recorder->InWorld(c));
    for (auto _ : state) {
        for (const Collision& c : hits) damage->OnCollision(c, false);
        state.PauseTiming();
        damage->ForceRestoreCar();
        engine.Frame(0.02f);
        hits.clear();
        for (const Collision& c : recorder->contacts) hits.push_back(recorder->InWorld(c));
        state.ResumeTiming();
    }
    state.counters["contacts"] = static_cast<double>(recorder->contacts.size());
}
BENCHMARK(BM_DamageWallCrashOnBike)->Unit(benchmark::kMicrosecond);

// Putting every mesh and part of a wrecked bike back at once (F2 with the smooth repair off).
void BM_DamageRepairAtOnce(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    const Bike b = SpawnBike(engine);
    for (auto _ : state) {
        state.PauseTiming();
        engine.Frame(0.02f);
        b.damage->OnCollision(Hit(*b.bike, Vector3(0, 0.75f, 0.95f), Vector3(0, 0, -1), 50.0f), false);
        engine.Frame(0.02f);  // loose parts start, mounted glass breaks
        state.ResumeTiming();
        b.damage->ForceRestoreCar();
    }
}
BENCHMARK(BM_DamageRepairAtOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
