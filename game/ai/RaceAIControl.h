#pragma once
// RaceAIControl: the driver of every opponent bike (and of the player's bike on autopilot).
// It waits StartDelay (6 s) after its first activation (the start of the race), then starts (`wait`) on the
// lane of its grid slot: its sideways offset begins at its distance from the line (within the
// overtaking zone), so the grid does not steer onto one line at once. Starting, it draws its form
// for the race (DrawForm): a pace on its target speeds, its aggressiveness and its turn slow-down
// angle, each within the spread its tuning allows, times the level's pace (LevelPace).
//
// Physics step, in order:
//   1. at the end of an open path: hand brake, no throttle, no steering; nothing else;
//   2. the positioning step: progress point and speed limit;
//   3. backing up (ReverseMove): hold the back-up inputs until ReverseTime has passed;
//   4. otherwise ForwardMove:
//      a. a steering target and a farther turn-prediction point ahead on the path, both further
//         ahead the faster the vehicle goes;
//      b. turn slow-down: the further the prediction point lies off the nose, the nearer the
//         target speed falls to MinSpeed (MinSpeed, MaxSpeed and the path's limits times Pace);
//      c. the vehicle ahead (front rays): the target speed is pulled toward its speed, the more
//         the closer and the less aggressive the driver;
//      d. throttle or brake in proportion to the gap between wanted and present speed;
//      e. the sideways offset: swerve into the path's overtaking zone away from what the front
//         rays see, back to the line once the side rays find the lane free and no vehicle rides
//         alongside between it and the line (two riders on either side meet short of it);
//      f. steer toward the target shifted by the offset;
//      g. stuck handling: stuck for ReverseWaitTime, back up for ReverseTime with mirrored
//         steering; stuck again soon after a back-up, reset the vehicle;
//      then UpdateMainHits (three front rays, every MainHitDellayTime) and UpdateAdditionalHits
//      (two side rays from behind the rear, every AdditionalHitDellayTime; with BesideClearance
//      also the vehicles alongside, closer than the side rays reach, left and right).
// The rays see only the AI detection layer: every vehicle's trigger box.
#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/PositioningAIControl.h"

namespace game {

class RaceAIControl : public PositioningAIControl {
public:
    float StartDelay = 6.0f;  // s after first activation before the driver starts (the race's start)
    float LevelPace = 1.0f;   // factor on the target speeds for the level raced (set by AIManager)

    // A rider's form for one race.
    struct Form {
        float Pace = 1.0f;                  // factor on MinSpeed, MaxSpeed and the path's speed limits
        float Aggressiveness = 0.0f;        // 0..1, in place of the tuning's
        float LookAngleSppedFactor = 0.0f;  // degrees, in place of the tuning's
    };
    // Draws a form from the seeded random source within the tuning's spreads (no draw for a
    // spread of 0); `levelPace` scales the drawn pace.
    static Form DrawForm(const game::BaseAIConfig& base, const game::RaceAIConfig& race, float levelPace);

    bool Reverse = false;          // backing up now
    float ReverseTimer = 0.0f;     // s counted while stuck, then while backing up
    float LastReverseTime = 0.0f;  // s of game time when the last back-up ended
    engine::Vector3 HorizontalOffset;               // the sideways offset as a world vector
    engine::Ref<engine::Rigidbody> AheadRB;         // body of the nearest front-ray hit, if it has one
    float DistanceToAheadCollider = 0.0f;           // m to the nearest front-ray hit; float max when none
    bool farward = false;                           // the driver has started
    std::array<engine::RaycastHit, 3> MainHits;     // front rays: 0 left, 1 right, 2 centre
    std::array<engine::RaycastHit, 2> AdditionalHits;  // side rays: 0 left, 1 right
    std::array<engine::Vector3, 3> MainHitPoints;   // front ray origins, vehicle-local
    std::array<engine::Vector3, 2> AdditionalHitPoints;  // side ray origins, vehicle-local
    float LastMainHitsTime = 0.0f;        // s of game time of the last front-ray cast
    float LastAdditionalHitsTime = 0.0f;  // s of game time of the last side-ray cast
    std::array<bool, 2> Beside{};         // a vehicle alongside: 0 left, 1 right (BesideClearance)
    std::array<bool, 2> LaneTaken{};      // a vehicle alongside short of the line (offset, clearance, widths)

    const RoutePoint& TargetPoint() const { return TargetPoint_; }
    const RoutePoint& TurnPredictionPoint() const { return TurnPredictionPoint_; }
    // Sideways offset from the path's line, m, + to the right.
    float CurrentHorizontalOffset() const { return CurrentHorizontalOffset_; }
    const game::RaceAIConfig& RaceConfig() const { return RaceAIConfig; }
    // Factor on the target speeds in this race (level and rider), 1 before the start.
    float Pace() const { return pace_; }
    // How often the stuck handling has reset the vehicle.
    int Resets() const { return resets_; }

    float Aggressiveness() const { return RaceAIConfig.Aggressiveness; }
    float ObstacleHitDistance() const { return RaceAIConfig.ObstacleHitDistance; }
    float HitPointHeight() const { return RaceAIConfig.HitPointHeight; }
    float ChangeHorizontalOffsetSpeed() const { return RaceAIConfig.ChangeHorizontalOffsetSpeed; }
    float OffsetForMainHitPoints() const { return RaceAIConfig.OffsetForMainHitPoints; }
    float OffsetForMainHitDirections() const { return RaceAIConfig.OffsetForMainHitDirections; }
    float OffsetForAdditionalHitPoints() const { return RaceAIConfig.OffsetForAdditionalHitPoints; }
    float MainHitDellayTime() const { return RaceAIConfig.MainHitDellayTime; }
    float AdditionalHitDellayTime() const { return RaceAIConfig.AdditionalHitDellayTime; }

    void Start() override;
    void FixedUpdate() override;

    void wait();
    void StartHits();
    void ForwardMove();
    void ReverseMove();
    void UpdateMainHits();
    void UpdateAdditionalHits();

    // The turn slow-down factor for a point `lookAngle` degrees off the nose: 1 straight ahead,
    // 0 at `factor` degrees, back to 1 at twice that and beyond.
    static float TurnSpeedFactor(float lookAngle, float factor);
    // The target speed pulled toward the speed `otherSpeed` of a vehicle `distance` m ahead.
    static float AheadSpeed(float targetSpeed, float otherSpeed, float distance, float aggressiveness,
                            float obstacleHitDistance);
    // Throttle (+) or brake (-) for reaching `wanted` from `speed`, -1..1.
    static float ThrottleRatio(float wanted, float speed);
    // The share of the brake kept while sliding at `velocityAngle` degrees: all of it up to
    // `releaseAngle`, none from twice it (always all with a release angle of 0).
    static float BrakeShare(float velocityAngle, float releaseAngle);
    // The sideways offset wanted (m, + right) from the latest ray results, the zone widths of the
    // steering target and the present offset; `bothSidesByDistance` picks the side away from the
    // nearer front-side hit when both hit, else a random side.
    // A vehicle alongside (`beside`, left and right) comes first: a metre away from it, and the
    // line is not sought over it, nor over one alongside on the way to it (`laneTaken`).
    static float DesiredOffset(const std::array<engine::RaycastHit, 3>& mainHits,
                               const std::array<engine::RaycastHit, 2>& additionalHits, float zoneLeft, float zoneRight,
                               float currentOffset, bool bothSidesByDistance, const std::array<bool, 2>& beside = {},
                               const std::array<bool, 2>& laneTaken = {});

private:
    void HandleStuck(float speed, float dt);
    void UpdateBeside();

    game::RaceAIConfig RaceAIConfig;
    RoutePoint TargetPoint_;
    RoutePoint TurnPredictionPoint_;
    float CurrentHorizontalOffset_ = 0.0f;
    float pace_ = 1.0f;
    int resets_ = 0;
};

}  // namespace game
