// Scene-data registration of the vehicle tuning records.
#include "game/vehicle/VehicleConfigs.h"

#include "engine/data/Reflect.h"

namespace game {

// The default speeds depend on their order: up-shift at 6500 rpm, limiter at 6800, upper bound at
// 7000. Raising RPMToNextGear above CutOffRPM would let the limiter cut in before the automatic
// up-shift point is reached.
SKY_RECORD(EngineConfig) {
    t.Field("MaxMotorTorque", &EngineConfig::MaxMotorTorque);
    // The curve is read in thousands of rpm, so its key for 6500 rpm sits at 6.5.
    t.Field("MotorTorqueFromRpmCurve", &EngineConfig::MotorTorqueFromRpmCurve);
    t.Field("MaxRPM", &EngineConfig::MaxRPM);
    t.Field("MinRPM", &EngineConfig::MinRPM);
    t.Field("RPMEngineToRPMWheelsFast", &EngineConfig::RPMEngineToRPMWheelsFast);
    t.Field("RPMEngineToRPMWheelsSlow", &EngineConfig::RPMEngineToRPMWheelsSlow);
    // With a limit of 50 m/s, torque is full up to 25 and fades to 0 at 50.
    t.Field("SpeedLimit", &EngineConfig::SpeedLimit);
    t.Field("CutOffRPM", &EngineConfig::CutOffRPM);
    t.Field("TargetCutOffRPM", &EngineConfig::TargetCutOffRPM);
    t.Field("CutOffTime", &EngineConfig::CutOffTime);
    t.Field("EnableTurbo", &EngineConfig::EnableTurbo);
    t.Field("TurboIncreaseSpeed", &EngineConfig::TurboIncreaseSpeed);
    t.Field("TurboDecreaseSpeed", &EngineConfig::TurboDecreaseSpeed);
    t.Field("TurboAdditionalTorque", &EngineConfig::TurboAdditionalTorque);
    t.Field("EnableBoost", &EngineConfig::EnableBoost);
    t.Field("BoostAmount", &EngineConfig::BoostAmount);
    t.Field("BoostAdditionalPower", &EngineConfig::BoostAdditionalPower);
    t.Field("ProbabilityBackfire", &EngineConfig::ProbabilityBackfire);
    t.Field("RPMToNextGear", &EngineConfig::RPMToNextGear);
    t.Field("RPMToPrevGearDiff", &EngineConfig::RPMToPrevGearDiff);
}

// A new record has no forward gears and zero ratios, so usable values have to come from the data.
SKY_RECORD(GearboxConfig) {
    t.Field("ChangeUpGearTime", &GearboxConfig::ChangeUpGearTime);
    t.Field("ChangeDownGearTime", &GearboxConfig::ChangeDownGearTime);
    t.Field("AutomaticGearBox", &GearboxConfig::AutomaticGearBox);
    t.Field("GearsRatio", &GearboxConfig::GearsRatio);
    // Scales every gear: a gear of 3 with a main ratio of 4 gives 12 overall.
    t.Field("MainRatio", &GearboxConfig::MainRatio);
    t.Field("HasRGear", &GearboxConfig::HasRGear);
    t.Field("ReversGearRatio", &GearboxConfig::ReversGearRatio);
}

// The curves in this record use different inputs (speed, angle gap or yaw rate), so keys cannot be
// copied from one to another.
SKY_RECORD(SteerConfig) {
    t.Field("MaxSteerAngle", &SteerConfig::MaxSteerAngle);
    t.Field("EnableSteerLimit", &SteerConfig::EnableSteerLimit);
    t.Field("SteerLimitCurve", &SteerConfig::SteerLimitCurve);
    t.Field("SteerChangeSpeedToVelocity", &SteerConfig::SteerChangeSpeedToVelocity);
    t.Field("SteerChangeSpeedFromVelocity", &SteerConfig::SteerChangeSpeedFromVelocity);
    t.Field("MaxVelocityAngleForHelp", &SteerConfig::MaxVelocityAngleForHelp);
    t.Field("MinSpeedForHelp", &SteerConfig::MinSpeedForHelp);
    // At 0.8, a slide of 20 degrees asks for 16 degrees of counter-steer.
    t.Field("HelpDriftIntensity", &SteerConfig::HelpDriftIntensity);
    t.Field("HandBrakeAngularHelpCurve", &SteerConfig::HandBrakeAngularHelpCurve);
    t.Field("DriftResistanceCurve", &SteerConfig::DriftResistanceCurve);
    t.Field("MaxSpeedForMaxAngularHelp", &SteerConfig::MaxSpeedForMaxAngularHelp);
    t.Field("DriftLimitAngle", &SteerConfig::DriftLimitAngle);
    t.Field("ABS", &SteerConfig::ABS);
    t.Field("TCS", &SteerConfig::TCS);
}

// The two curves work in different units: SpeedRollAngle gives degrees, RollAngualrLimit gives
// rad/s.
SKY_RECORD(BikeConfig) {
    t.Field("SpeedRollAngle", &BikeConfig::SpeedRollAngle);
    t.Field("RollAngualrLimit", &BikeConfig::RollAngualrLimit);
    t.Field("WheelOffsetInMaxRoll", &BikeConfig::WheelOffsetInMaxRoll);
    t.Field("MaxHeightDiffWheelsForChangeCom", &BikeConfig::MaxHeightDiffWheelsForChangeCom);
    t.Field("TargetReverseSpeed", &BikeConfig::TargetReverseSpeed);
    // With 30, the front brake starts easing at 15 degrees of nose-down pitch and is fully eased
    // at 30.
    t.Field("StoppieLimitAngle", &BikeConfig::StoppieLimitAngle);
}

}  // namespace game
