#pragma once
// The accelerometer, in g with the device's own axes: lying flat with the screen up it reads
// (0, 0, -1); tilting the right edge down makes x positive. From the device's sensor when it has
// one (SDL sensors); on a desktop in touch mode it is emulated from keys: keypad 4 and keypad 6
// tilt the "device" left and right (up to 60 degrees, 120 degrees per second), and it levels
// again when they are let go.
#include "engine/input/InputState.h"

typedef struct _SDL_Sensor SDL_Sensor;

namespace engine {

class Accelerometer {
public:
    ~Accelerometer() { Close(); }
    void Open();  // the first accelerometer SDL knows of, if any
    void Close();
    bool hasDevice() const { return sensor_ != nullptr; }
    // This frame's reading: the device's, else emulated when `emulate`, else zero.
    Vector3 Read(const InputState& keys, bool emulate, float dt);
    float emulatedTilt() const { return tilt_; }

    static constexpr float kMaxTilt = 60.0f;    // degrees
    static constexpr float kTiltSpeed = 120.0f; // degrees per second

private:
    SDL_Sensor* sensor_ = nullptr;
    float tilt_ = 0.0f;
};

}  // namespace engine
