/*
 * Keeps one process-wide clock record and answers time queries from it. Clock() creates the record
 * on its first call and hands it out by reference, so a value written through it is what the
 * getters work from next. Time totals are held as doubles and narrowed to float only on reading,
 * which keeps float rounding out of the stored sums.
 */
#include "engine/core/Time.h"

namespace engine {

namespace detail {
TimeState& Clock() {
    static TimeState state;
    return state;
}
}  // namespace detail

using detail::Clock;

float Time::deltaTime() { return Clock().inFixedStep ? Clock().fixedDeltaTime : Clock().deltaTime; }
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return Clock().smoothDeltaTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
// Zero or negative steps are ignored and the old value stays.
void Time::setFixedDeltaTime(float dt) {
    if (dt > 0.0f) Clock().fixedDeltaTime = dt;
}
float Time::fixedUnscaledDeltaTime() { return Clock().fixedDeltaTime; }
float Time::time() { return static_cast<float>(Clock().inFixedStep ? Clock().fixedTime : Clock().time); }
float Time::unscaledTime() { return static_cast<float>(Clock().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(Clock().fixedTime); }
float Time::timeSinceLevelLoad() { return static_cast<float>(Clock().time - Clock().levelLoadTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Clock().realtime); }
float Time::timeScale() { return Clock().timeScale; }
// Negative scales become 0.
void Time::setTimeScale(float scale) { Clock().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::maximumDeltaTime() { return Clock().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float dt) {
    if (dt > 0.0f) Clock().maximumDeltaTime = dt;
}
int64_t Time::frameCount() { return Clock().frameCount; }
bool Time::inFixedTimeStep() { return Clock().inFixedStep; }

}  // namespace engine
