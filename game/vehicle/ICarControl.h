#pragma once
// ICarControl: what a vehicle reads from its driver each physics step. The player's input, the
// AI drivers and the scripted driver of headless runs implement it, always on a component.
namespace game {

class ICarControl {
public:
    virtual ~ICarControl() = default;
    virtual float Acceleration() const = 0;  // throttle, 0..1
    virtual float BrakeReverse() const = 0;  // brake (and reverse with the automatic gearbox), 0..1
    virtual float Horizontal() const = 0;    // steering, -1 full left .. 1 full right
    virtual float Pitch() const = 0;         // rider leaning forward (+) or back (-), -1..1
    virtual bool HandBrake() const = 0;
    virtual bool Boost() const = 0;
    // A driver that keeps its car when the player's input is bound to it (the positioning AI).
    virtual bool KeepsCarWhenPlayerBinds() const { return false; }
};

}  // namespace game
