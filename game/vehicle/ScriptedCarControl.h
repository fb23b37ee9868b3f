#pragma once
// ScriptedCarControl: a driver whose controls are set from outside each step (the scripted
// headless runs, tests). It holds what it was last given.
#include "engine/core/Component.h"
#include "game/vehicle/ICarControl.h"

namespace game {

class ScriptedCarControl : public engine::Component, public ICarControl {
public:
    struct Controls {
        float throttle = 0.0f;  // 0..1
        float brake = 0.0f;     // 0..1
        float steer = 0.0f;     // -1..1
        float pitch = 0.0f;     // -1..1
        bool boost = false;
        bool handbrake = false;
    };

    Controls controls;

    bool WantsUpdates() const override { return false; }
    float Acceleration() const override { return controls.throttle; }
    float BrakeReverse() const override { return controls.brake; }
    float Horizontal() const override { return controls.steer; }
    float Pitch() const override { return controls.pitch; }
    bool HandBrake() const override { return controls.handbrake; }
    bool Boost() const override { return controls.boost; }
};

}  // namespace game
