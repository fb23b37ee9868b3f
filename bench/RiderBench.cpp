// What the rider costs: one frame (one physics step) of four of the game's bikes, as a race has,
// standing on the TestTrack scene with
//   0: no rider (the rider models taken off before the run),
//   1: riders seated (animator, hand and foot IK, the seat pin, eleven kinematic ragdoll bodies
//      following the bones, the fall watch),
//   2: riders down as ragdolls (eleven jointed bodies each, lying on the asphalt).
// The per_bike counter is the frame over the four bikes; the scene's own bike stands by in every
// run, so the difference between the runs, divided by four, is one rider's share. The scene's
// camera is off: the headless frame is timed, not drawing. Measured: a seated rider about 8 us,
// a ragdoll about 45 us.
// Target: a seated rider under 0.1 ms, a ragdoll under 0.2 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/RiderRagdoll.h"
#include "game/vehicle/BikeController.h"

namespace {

using namespace engine;

void BM_RiderFrame(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    engine.LoadSceneNow("TestTrack");
    engine.Frame(0.02f);
    if (GameObject* camera = GameObject::Find("Main Camera")) camera->SetActive(false);
    GameObject* prefab = Resources::Load<GameObject>("BikeSport");
    constexpr int Bikes = 4;
    const int mode = static_cast<int>(state.range(0));
    std::vector<GameObject*> bikes;
    for (int i = 0; i < Bikes; ++i) {
        GameObject* copy = Instantiate(prefab, Vector3(40.0f + 4.0f * static_cast<float>(i), 0.05f, -500.0f), Quaternion::identity);
        if (mode == 0) {
            for (const char* model : {"RiderModelA", "RiderModelB"}) {
                if (Transform* t = copy->transform().Find(model)) Object::Destroy(&t->gameObject());
            }
        }
        bikes.push_back(copy);
    }
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);  // settle on the wheels
    if (mode == 2) {
        for (GameObject* b : bikes) {
            if (auto* r = b->GetComponentInChildren<game::RiderRagdoll>()) {
                r->Config.recoverDelay = 1e6f;
                r->Tumble();
            }
        }
        for (int i = 0; i < 150; ++i) engine.Frame(0.02f);  // thrown down, settling
    }
    for (auto _ : state) engine.Frame(0.02f);
    state.counters["per_bike"] = benchmark::Counter(static_cast<double>(state.iterations()) * Bikes,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RiderFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
