#pragma once
// Tuning records of the AI drivers, kept apart from their run-time state, and the tuning assets
// that hold them (content/assets/*.json, {"type": "RaceAIConfigAsset", ...}). A driver takes the
// record from its own asset, or from its path's when it has none.
#include "engine/core/Resources.h"

namespace game {

// What every AI driver shares: speeds, look-ahead and the timings of the stuck handling.
struct BaseAIConfig {
    float MaxSpeed = 80.0f;                    // m/s, highest target speed
    float MinSpeed = 6.0f;                     // m/s, lowest target speed (in the sharpest turn)
    float SetSteerAngleMultiplayer = 2.0f;     // steering input per (angle to target / max steer angle)
    float OffsetToTargetPoint = 5.0f;          // m along the path, fixed look-ahead of the steering target
    float SpeedFactorToTargetPoint = 0.5f;     // s: extra look-ahead of the steering target per m/s
    float OffsetTurnPrediction = 11.0f;        // m along the path, fixed look-ahead of the turn prediction
    float SpeedFactorToTurnPrediction = 0.6f;  // s: extra look-ahead of the turn prediction per m/s
    float LookAngleSppedFactor = 30.0f;        // degrees off the nose at which a turn slows to MinSpeed
    float ReverseWaitTime = 2.0f;              // s stuck before the driver reacts
    float ReverseTime = 2.0f;                  // s of backing up
    float BetweenReverseTimeForReset = 6.0f;   // s after a back-up within which a new stuck resets the vehicle
};

// The racing driver's own tuning: how it treats the vehicles ahead and how it looks for them.
struct RaceAIConfig {
    float Aggressiveness = 0.5f;               // 0: a vehicle close ahead pulls the speed fully to its own; 1: ignored
    float ObstacleHitDistance = 15.0f;         // m, length of the front-side rays (centre ray half of it)
    float HitPointHeight = 0.5f;               // m above the vehicle's origin, every ray's origin
    float ChangeHorizontalOffsetSpeed = 3.0f;  // m/s at full rate, how fast the sideways offset moves
    float OffsetForMainHitPoints = 0.7f;       // m outside the vehicle's sides where the front-side rays start
    float OffsetForMainHitDirections = 0.8f;   // how strongly the front-side rays lean inward (0: straight ahead)
    float OffsetForAdditionalHitPoints = 1.2f; // m outside the vehicle's sides where the side rays start
    float MainHitDellayTime = 0.4f;            // s between two casts of the three front rays
    float AdditionalHitDellayTime = 0.6f;      // s between two casts of the two side rays
    // Riding a bike: brake for the limit at the turn-prediction point too, so the slowing is done
    // before the bend rather than in it (off: only the limit where the rider is).
    bool BrakeForLimitAhead = false;
    // Riding a bike: the brake eases off as the bike slides (its velocity angle) from this angle,
    // degrees, and is gone at twice it, as a rider catches a slide (0: brake whatever the slide).
    float BrakeReleaseAngle = 0.0f;
    // Riding a bike: m of gap beside the vehicle within which another vehicle counts as alongside
    // (checked with the side rays, from 6 m behind to the front): the rider moves a metre away
    // from it and does not move back toward the line over it. Narrow bikes pass inside the side
    // rays' reach (0: off).
    float BesideClearance = 0.0f;
    // A rider's form for one race, drawn from the seeded random source as it starts, so a seed
    // replays its race and another seed gives another (0: the tuning as it stands).
    float PaceSpread = 0.0f;           // fraction: target speeds scaled by 1 +- up to this (0.04 = 4%)
    float AggressivenessSpread = 0.0f; // added to Aggressiveness, +- up to this (result kept in 0..1)
    float TurnSlowDownSpread = 0.0f;   // fraction: LookAngleSppedFactor scaled by 1 +- up to this
};

class BaseAIConfigAsset : public engine::ScriptableObject {
public:
    game::BaseAIConfig AIConfig;
};

class RaceAIConfigAsset : public BaseAIConfigAsset {
public:
    game::RaceAIConfig RaceAIConfig;
};

}  // namespace game
