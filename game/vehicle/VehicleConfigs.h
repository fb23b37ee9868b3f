#pragma once
// Tuning records of the motor vehicles, kept apart from their run-time state. Each field says
// its unit; curves say what they map from and to. Defaults are those of a new record.
#include <vector>

#include "engine/math/AnimationCurve.h"

namespace game {

struct EngineConfig {
    float MaxMotorTorque = 150.0f;              // N m at the drive wheels in total, before curve and multipliers
    engine::AnimationCurve MotorTorqueFromRpmCurve;  // torque factor (0..1) vs engine rpm / 1000
    float MaxRPM = 7000.0f;                     // rpm, upper bound of the target rpm
    float MinRPM = 700.0f;                      // rpm, idle and lower bound of the target rpm
    float RPMEngineToRPMWheelsFast = 15.0f;     // 1/s, rpm approach rate under throttle and in a cut-off
    float RPMEngineToRPMWheelsSlow = 4.0f;      // 1/s, rpm approach rate otherwise
    float SpeedLimit = 0.0f;                    // m/s where torque reaches 0 (from full at half of it); <= 0 off
    float CutOffRPM = 6800.0f;                  // rpm where the rev limiter cuts in
    float TargetCutOffRPM = 6400.0f;            // rpm the engine drops to while cut off
    float CutOffTime = 0.1f;                    // s, length of one cut-off
    bool EnableTurbo = false;
    float TurboIncreaseSpeed = 3.0f;            // 1/s per unit of rpm / CutOffRPM, spool-up rate
    float TurboDecreaseSpeed = 10.0f;           // 1/s, spool-down rate
    float TurboAdditionalTorque = 0.2f;         // extra torque fraction at full turbo
    bool EnableBoost = false;
    float BoostAmount = 2.0f;                   // s of boost given to the vehicle at creation
    float BoostAdditionalPower = 1.0f;          // extra torque fraction while boosting
    float ProbabilityBackfire = 0.2f;           // 0..1 chance of a backfire per opportunity
    float RPMToNextGear = 6500.0f;              // rpm, automatic up-shift point
    float RPMToPrevGearDiff = 500.0f;           // rpm, automatic down-shift margin
};

struct GearboxConfig {
    float ChangeUpGearTime = 0.3f;      // s without drive after an up-shift
    float ChangeDownGearTime = 0.2f;    // s without drive after a down-shift
    bool AutomaticGearBox = true;
    std::vector<float> GearsRatio;      // forward gear ratios, first gear first (dimensionless)
    float MainRatio = 0.0f;             // final drive ratio, multiplied into every gear
    bool HasRGear = true;               // a driven reverse gear exists
    float ReversGearRatio = 0.0f;       // reverse ratio, positive
};

struct SteerConfig {
    float MaxSteerAngle = 25.0f;                           // degrees
    bool EnableSteerLimit = true;
    engine::AnimationCurve SteerLimitCurve;                // steering factor 0..1 vs speed, m/s
    engine::AnimationCurve SteerChangeSpeedToVelocity;     // deg/s vs |velocity angle - steer angle|, deg
    engine::AnimationCurve SteerChangeSpeedFromVelocity;   // deg/s vs the same gap, steering away in drift help
    float MaxVelocityAngleForHelp = 120.0f;                // degrees, drift help below this
    float MinSpeedForHelp = 1.5f;                          // m/s, drift help above this
    float HelpDriftIntensity = 0.8f;                       // degrees of counter-steer per degree of slide
    engine::AnimationCurve HandBrakeAngularHelpCurve;      // rad/s^2 of yaw help vs yaw rate, rad/s
    engine::AnimationCurve DriftResistanceCurve;           // rad/s^2 of yaw help vs yaw rate, rad/s
    float MaxSpeedForMaxAngularHelp = 20.0f;               // m/s where yaw help is full
    float DriftLimitAngle = 0.0f;                          // degrees; > 0 damps yaw near this slide angle
    float ABS = 0.0f;                                      // anti-lock strength 0..1
    float TCS = 0.0f;                                      // traction control strength 0..1
};

struct BikeConfig {
    engine::AnimationCurve SpeedRollAngle;      // lean magnitude, degrees, vs speed, m/s
    engine::AnimationCurve RollAngualrLimit;    // roll rate, rad/s, vs |lean error|, degrees (0 at 0)
    float WheelOffsetInMaxRoll = 0.1f;          // m of sideways wheel offset at a 90 degree lean
    float MaxHeightDiffWheelsForChangeCom = 1.0f;  // m of wheel height difference over which the pitch COM shift fades
    float TargetReverseSpeed = 3.0f;            // m/s backwards at full BrakeReverse
    float StoppieLimitAngle = 0.0f;             // degrees of nose-down pitch on the front wheel where the
                                                // front brake is fully eased (from half of it); 0 off
};

}  // namespace game
