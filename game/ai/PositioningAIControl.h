#pragma once
// PositioningAIControl: an AI driver that knows how far along its AI path it is.
//
// Start step:
//   1. the path: its own, else the registry's first path ("AIPath not found" disables it);
//   2. the tuning: its own asset, else the path's ("AIConfig not found" disables it);
//   3. the BaseAIControl start step (binds the car);
//   4. the start distance: the path sampled every 0.5 m, the sample nearest the vehicle.
// Physics step (first in every step of a positioning driver):
//   1. while the progress point lies behind the vehicle along the path, advance it by the
//      distance the vehicle covers in a step, at least 0.5 m;
//   2. SpeedLimit = the progress point's speed limit.
// The driver keeps its car when the player's input is bound to that car.
#include "engine/core/Ref.h"
#include "game/ai/AIPath.h"
#include "game/ai/BaseAIControl.h"

namespace game {

class PositioningAIControl : public BaseAIControl {
public:
    engine::Ref<game::AIPath> AIPath;  // the path followed (scene data or AIManager)

    float ProgressDistance() const { return ProgressDistance_; }
    const RoutePoint& ProgressPoint() const { return ProgressPoint_; }
    // On an open path: the progress reached its end. Never on a loop.
    bool Finished() const;
    float SpeedLimit() const { return SpeedLimit_; }

    bool KeepsCarWhenPlayerBinds() const override { return true; }

    // Puts the progress back (or on) to `distance`, for a rider set back on the route.
    void RestartAt(float distance);

    void Start() override;
    void FixedUpdate() override;

    // The path distance whose point (sampled every 0.5 m) is nearest to `position`.
    static float NearestDistance(game::AIPath& path, const engine::Vector3& position);

protected:
    // The progress step: advance past the vehicle, take the speed limit.
    void UpdateProgress();

    float SpeedLimit_ = 0.0f;
    float ProgressDistance_ = 0.0f;
    RoutePoint ProgressPoint_;
};

}  // namespace game
