// One physics step of the game's bikes on the TestTrack scene: every bike runs its whole step
// (engine, gearbox, brakes, steering, balance, both wheels with 100 sub-steps below 40 m/s) plus
// its share of the world step. Bikes cruise at 60 km/h in lanes 3 m apart and are put back at the
// start of their lane near the end of the plane. The per_bike counter is the cost of one bike.
// The scene's camera is switched off: what is timed is the frame of a headless run, not drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/ScriptedCarControl.h"

namespace {

using namespace engine;

struct RiddenBike {
    game::BikeController* bike;
    game::ScriptedCarControl* driver;
    float lane;
};

void Cruise(std::vector<RiddenBike>& bikes) {
    for (RiddenBike& b : bikes) {
        const float kmh = b.bike->CurrentSpeed() * 3.6f;
        b.driver->controls.throttle = Mathf::Clamp01(0.35f + 0.12f * (60.0f - kmh));
        Rigidbody* rb = b.bike->RB();
        const Vector3 p = rb->position();
        if (p.z > 800.0f) {
            const Vector3 back(b.lane, p.y, p.z - 1500.0f);
            b.bike->transform().setPosition(back);
            rb->setPosition(back);
        }
    }
}

void BM_VehicleStepBikes(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    engine.LoadSceneNow("TestTrack");
    engine.Frame(0.02f);  // the scene's controllers spawn the player's bike
    // The step is timed, not the drawing: without a camera the renderer culls nothing each frame.
    if (GameObject* camera = GameObject::Find("Main Camera")) camera->SetActive(false);
    GameObject* prefab = Resources::Load<GameObject>("BikeSport");
    const int count = static_cast<int>(state.range(0));
    std::vector<RiddenBike> bikes;
    for (int i = 0; i < count; ++i) {
        const float lane = -60.0f + 3.0f * static_cast<float>(i % 41);
        const float z = -700.0f + 40.0f * static_cast<float>(i / 41);
        // The first bike is the one the scene spawned for the player.
        GameObject* copy = i == 0 ? &FindObjectOfType<game::BikeController>()->gameObject()
                                  : Instantiate(prefab, Vector3(lane, 0.02f, z), Quaternion::identity);
        if (i == 0) {
            copy->transform().setPosition(Vector3(lane, 0.02f, z));
            copy->GetComponent<Rigidbody>()->setPosition(Vector3(lane, 0.02f, z));
        }
        auto* bike = copy->GetComponent<game::BikeController>();
        auto* driver = copy->AddComponent<game::ScriptedCarControl>();
        bike->SetCarControl(driver);
        bikes.push_back({bike, driver, lane});
    }
    for (int i = 0; i < 250; ++i) {  // settle and reach cruising speed
        Cruise(bikes);
        engine.Frame(0.02f);
    }
    for (auto _ : state) {
        Cruise(bikes);
        engine.Frame(0.02f);
    }
    state.counters["per_bike"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    double speed = 0.0;
    int upright = 0;
    for (const RiddenBike& b : bikes) {
        speed += b.bike->CurrentSpeed() * 3.6 / count;
        upright += Vector3::Angle(b.bike->transform().up(), Vector3::up) < 45.0f ? 1 : 0;
    }
    state.counters["kmh"] = speed;
    state.counters["upright"] = upright;
}
BENCHMARK(BM_VehicleStepBikes)->Arg(1)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
