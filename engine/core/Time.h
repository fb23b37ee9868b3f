#pragma once
// Game time. Inside a physics step deltaTime() is the fixed step and time() the fixed time,
// so the same code reads sensibly from Update and FixedUpdate.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float dt);
    static float fixedUnscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static float timeSinceLevelLoad();
    // Wall-clock seconds since start-up in a window; in headless runs the sum of frame times, so
    // a headless run stays deterministic.
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float dt);
    static int64_t frameCount();
    static bool inFixedTimeStep();
};

namespace detail {
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.02f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double levelLoadTime = 0.0;
    double realtime = 0.0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};
TimeState& Clock();
}  // namespace detail

}  // namespace engine
