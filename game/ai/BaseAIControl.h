#pragma once
// BaseAIControl: what every AI driver shares. It is the vehicle's driver (ICarControl): the
// vehicle reads the six control values it holds in each physics step, as it would the player's.
//
// Start step (first activation, or later for a driver that waits):
//   1. Car = the CarController on the driver's object, which now reads its controls from here;
//   2. AiDetectionMask = the layer of every vehicle's AI detection box (game settings);
//   3. BaseAIConfig = the tuning of AIConfigAsset ("AIConfigAsset is Null" without one).
// The physics step is the subclasses'. Boost zones: entering a zone (AITrigger) draws once whether
// to boost through it; leaving it, or entering another, ends that boost.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "game/ai/AIConfigs.h"
#include "game/ai/AITrigger.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/ICarControl.h"

namespace game {

class BaseAIControl : public engine::Component, public ICarControl {
public:
    engine::Ref<BaseAIConfigAsset> AIConfigAsset;  // tuning (scene data, or the path's)

    // --- ICarControl ---
    float Acceleration() const override { return acceleration_; }
    float BrakeReverse() const override { return brakeReverse_; }
    float Horizontal() const override { return horizontal_; }
    float Pitch() const override { return pitch_; }
    bool HandBrake() const override { return handBrake_; }
    bool Boost() const override { return boost_; }

    void setAcceleration(float v) { acceleration_ = v; }
    void setBrakeReverse(float v) { brakeReverse_ = v; }
    void setHorizontal(float v) { horizontal_ = v; }
    void setHandBrake(bool v) { handBrake_ = v; }
    void setBoost(bool v) { boost_ = v; }
    // Size of the longitudinal input: Acceleration + BrakeReverse, never negative. Writing v
    // splits it: throttle for v > 0, brake for v < 0.
    float Vertical() const { return acceleration_ + brakeReverse_; }
    void setVertical(float v);

    CarController* Car() const { return car_.get(); }
    engine::LayerMask AiDetectionMask() const { return aiDetectionMask_; }
    // Whether the start step took a tuning record.
    bool HasConfig() const { return hasConfig_; }
    const game::BaseAIConfig& Config() const { return BaseAIConfig; }

    // The tuning in use, field by field (the driver must have started).
    float MaxSpeed() const { return BaseAIConfig.MaxSpeed; }
    float MinSpeed() const { return BaseAIConfig.MinSpeed; }
    float ReverseWaitTime() const { return BaseAIConfig.ReverseWaitTime; }
    float ReverseTime() const { return BaseAIConfig.ReverseTime; }
    float BetweenReverseTimeForReset() const { return BaseAIConfig.BetweenReverseTimeForReset; }
    float OffsetToTargetPoint() const { return BaseAIConfig.OffsetToTargetPoint; }
    float SpeedFactorToTargetPoint() const { return BaseAIConfig.SpeedFactorToTargetPoint; }
    float OffsetTurnPrediction() const { return BaseAIConfig.OffsetTurnPrediction; }
    float SpeedFactorToTurnPrediction() const { return BaseAIConfig.SpeedFactorToTurnPrediction; }
    float LookAngleSppedFactor() const { return BaseAIConfig.LookAngleSppedFactor; }
    float SetSteerAngleMultiplayer() const { return BaseAIConfig.SetSteerAngleMultiplayer; }

    // Enter a boost zone, or leave the present one with null.
    void SetActiveTrigger(AITrigger* trigger);
    AITrigger* ActiveTrigger() const { return ActiveTrigger_.get(); }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    game::BaseAIConfig BaseAIConfig;
    bool hasConfig_ = false;
    engine::Ref<AITrigger> ActiveTrigger_;

private:
    float acceleration_ = 0.0f;
    float brakeReverse_ = 0.0f;
    float horizontal_ = 0.0f;
    float pitch_ = 0.0f;
    bool handBrake_ = false;
    bool boost_ = false;
    engine::Ref<CarController> car_;
    engine::LayerMask aiDetectionMask_;
};

}  // namespace game
