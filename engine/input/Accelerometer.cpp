/*
 * Open takes the first accelerometer that opens, and Read then uses it alone; the emulated tilt
 * applies only without a device, moving towards the held key's angle on each call.
 */
#include "engine/input/Accelerometer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

void Accelerometer::Open() {
    if (sensor_ || !SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) {
            const char* name = SDL_SensorGetName(sensor_);
            Debug::Log(Format("Accelerometer: {0}", name ? name : "device sensor"));
            return;
        }
    }
}

void Accelerometer::Close() {
    // Once the sensor subsystem has shut down the handle must not be passed to SDL, so it is only
    // forgotten.
    if (sensor_ && SDL_WasInit(SDL_INIT_SENSOR)) SDL_SensorClose(sensor_);
    sensor_ = nullptr;
}

Vector3 Accelerometer::Read(const InputState& keys, bool emulate, float dt) {
    if (sensor_) {
        float data[3] = {0, 0, 0};
        if (SDL_SensorGetData(sensor_, data, 3) == 0) {
            // SDL reports the push against gravity in m/s^2; we report gravity's pull in g.
            return Vector3(-data[0], -data[1], -data[2]) / SDL_STANDARD_GRAVITY;
        }
        return Vector3();
    }
    if (!emulate) {
        tilt_ = 0.0f;
        return Vector3();
    }
    const float target = (keys.Held(KeyCode::Keypad6) ? kMaxTilt : 0.0f) - (keys.Held(KeyCode::Keypad4) ? kMaxTilt : 0.0f);
    const float step = kTiltSpeed * dt;
    // At 60 frames per second a step is 2 degrees; from 59 the tilt lands on 60 instead of
    // overshooting and swinging around it.
    tilt_ = std::fabs(target - tilt_) <= step ? target : tilt_ + (target > tilt_ ? step : -step);
    const float r = tilt_ * 3.14159265f / 180.0f;
    return Vector3(std::sin(r), 0.0f, -std::cos(r));
}

}  // namespace engine
