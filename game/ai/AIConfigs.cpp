// Scene-data registration of the AI tuning records and assets.
#include "game/ai/AIConfigs.h"

#include "engine/data/Reflect.h"

namespace game {

// Each quoted name is the key a value has in the data, and each pointer the member that receives
// it. The two are separate, so renaming a member leaves the data alone, while changing a key, odd
// spelling included, needs the same change in the assets.
SKY_RECORD(BaseAIConfig) {
    t.Field("MaxSpeed", &BaseAIConfig::MaxSpeed);
    t.Field("MinSpeed", &BaseAIConfig::MinSpeed);
    t.Field("SetSteerAngleMultiplayer", &BaseAIConfig::SetSteerAngleMultiplayer);
    t.Field("OffsetToTargetPoint", &BaseAIConfig::OffsetToTargetPoint);
    // Adds to the fixed offset: with the defaults a driver at 20 m/s steers for a point 5 + 0.5 *
    // 20 = 15 m along the path.
    t.Field("SpeedFactorToTargetPoint", &BaseAIConfig::SpeedFactorToTargetPoint);
    t.Field("OffsetTurnPrediction", &BaseAIConfig::OffsetTurnPrediction);
    t.Field("SpeedFactorToTurnPrediction", &BaseAIConfig::SpeedFactorToTurnPrediction);
    t.Field("LookAngleSppedFactor", &BaseAIConfig::LookAngleSppedFactor);
    t.Field("ReverseWaitTime", &BaseAIConfig::ReverseWaitTime);
    t.Field("ReverseTime", &BaseAIConfig::ReverseTime);
    t.Field("BetweenReverseTimeForReset", &BaseAIConfig::BetweenReverseTimeForReset);
}

SKY_RECORD(RaceAIConfig) {
    t.Field("Aggressiveness", &RaceAIConfig::Aggressiveness);
    t.Field("ObstacleHitDistance", &RaceAIConfig::ObstacleHitDistance);
    t.Field("HitPointHeight", &RaceAIConfig::HitPointHeight);
    t.Field("ChangeHorizontalOffsetSpeed", &RaceAIConfig::ChangeHorizontalOffsetSpeed);
    t.Field("OffsetForMainHitPoints", &RaceAIConfig::OffsetForMainHitPoints);
    t.Field("OffsetForMainHitDirections", &RaceAIConfig::OffsetForMainHitDirections);
    t.Field("OffsetForAdditionalHitPoints", &RaceAIConfig::OffsetForAdditionalHitPoints);
    t.Field("MainHitDellayTime", &RaceAIConfig::MainHitDellayTime);
    t.Field("AdditionalHitDellayTime", &RaceAIConfig::AdditionalHitDellayTime);
    t.Field("BrakeForLimitAhead", &RaceAIConfig::BrakeForLimitAhead);
    t.Field("BrakeReleaseAngle", &RaceAIConfig::BrakeReleaseAngle);
    t.Field("BesideClearance", &RaceAIConfig::BesideClearance);
    t.Field("PaceSpread", &RaceAIConfig::PaceSpread);
    t.Field("AggressivenessSpread", &RaceAIConfig::AggressivenessSpread);
    t.Field("TurnSlowDownSpread", &RaceAIConfig::TurnSlowDownSpread);
}

// The record is nested whole under one key, through its registration above.
SKY_ASSET(BaseAIConfigAsset, engine::ScriptableObject) { t.Field("AIConfig", &BaseAIConfigAsset::AIConfig); }

// Names BaseAIConfigAsset as its base, so a racing asset holds both records and fits wherever a
// BaseAIConfigAsset reference is asked for, such as AIPath::AIConfigAsset.
SKY_ASSET(RaceAIConfigAsset, game::BaseAIConfigAsset) { t.Field("RaceAIConfig", &RaceAIConfigAsset::RaceAIConfig); }

}  // namespace game
