#pragma once
// What a vehicle needs of the parts built on top of it: its sound set-up (effects), its damage
// controller (repair and denting) and the player's vehicle camera. The vehicle owns
// these interfaces and the later parts implement them, so the vehicle never names them.
// A driver (ICarControl) says whether it keeps its car when the player's input is bound to it.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

class CarController;

// The vehicle's sound set-up: the audio listener rides on the player's vehicle.
class IVehicleSFX {
public:
    virtual ~IVehicleSFX() = default;
    virtual void AddStudioListiner() = 0;
    virtual void RemoveStudioListiner() = 0;
};

// The vehicle's damage controller: meshes dent where contacts hit, and repair undoes it.
class IVehicleDamage {
public:
    virtual ~IVehicleDamage() = default;
    // Repair everything at once.
    virtual void RestoreCar() = 0;
};

// The player's vehicle camera, which sits above the vehicle: the on-foot character hands its
// camera to the joint the vehicle camera holds its camera under.
class IVehicleCamera {
public:
    virtual ~IVehicleCamera() = default;
    virtual engine::Transform* CameraParent() const = 0;
};

// The first component of `go` that implements I, or null.
template <typename I>
I* FindLink(const engine::GameObject& go) {
    for (const auto& c : go.components()) {
        if (c->IsPendingDestroy()) continue;
        if (auto* link = dynamic_cast<I*>(c.get())) return link;
    }
    return nullptr;
}

}  // namespace game
