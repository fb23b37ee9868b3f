#pragma once
// RaceAutopilot: a driver that rides a bike along the level's route (the points below one child
// of the race controller's aiPath). It drives headless races for the player and, until the racing
// AI arrives, the opponents.
//
// Each physics step, once startDelay has passed:
//   1. progress: the route segment nearest the bike, searched forward from the last one;
//   2. aim: the point lookAhead metres further along the route (longer at speed), moved sideways
//      by laneOffset;
//   3. steer toward the aim: the turn rate that arcs the bike's direction of travel onto it (pure
//      pursuit), through the bike's turn rate per unit of steering; less lock at speed, eased at
//      steerRate, and little in the air;
//   4. speed: on a route with an AI path, its speed limits over the next stretch (times
//      speedScale); on plain points, the speed from which the bike can still slow to each bend's
//      cornering speed (sqrt(cornerGrip x radius)) at brakeDecel; never above cruiseSpeed;
//   5. throttle and brake close on that speed; over the finish line (or past the route's last
//      point) the bike slows to a stop, still steering along the route.
// With answerFalls (the player's bike), a fall panel left up for respawnDelay is answered with the
// race controller's respawn, as a player would press it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/vehicle/ICarControl.h"

namespace game {

class AIPath;
class CarController;

struct RaceAutopilotConfig {
    float startDelay = 0.0f;          // s after first activation before it drives
    float cruiseSpeed = 48.0f;        // m/s, the fastest it ever rides
    float speedScale = 0.85f;         // share of the route's speed limits it rides at
    float cornerGrip = 7.0f;          // m/s^2 of sideways acceleration it allows in a bend
    float brakeDecel = 6.0f;          // m/s^2 it plans to slow down with
    float lookAhead = 12.0f;          // m of aim ahead at a standstill
    float lookAheadPerSpeed = 0.8f;   // s: extra aim per m/s of speed (the bike answers the bars late)
    float turnPerSteer = 0.6f;        // rad/s of turn a bike makes per unit of steering, at racing speed
    float steerRate = 2.0f;           // steering change per second, at most
    float maxSteer = 0.6f;            // steering limit from 25 m/s (full lock below 10 m/s)
    float throttleGain = 0.35f;       // throttle per m/s below the wanted speed
    float laneOffset = 0.8f;          // m to the right of the route it rides (kept inside its swerve zone)
    float previewDistance = 120.0f;   // m of route ahead it looks at for bends
    float respawnDelay = 1.0f;        // s the fall panel shows before it presses respawn
};

class RaceAutopilot : public engine::Component, public ICarControl {
public:
    RaceAutopilotConfig Config;
    engine::Ref<engine::Transform> route;  // empty: the race controller's route of the level raced
    bool driving = true;                   // off: every control reads 0 (the bike coasts)
    bool answerFalls = false;              // presses the fall panel's respawn (the player's bike)

    void Start() override;
    void FixedUpdate() override;
    void Update() override {}

    // ICarControl
    float Acceleration() const override { return throttle_; }
    float BrakeReverse() const override { return brake_; }
    float Horizontal() const override { return steer_; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return false; }
    bool Boost() const override { return false; }
    bool KeepsCarWhenPlayerBinds() const override { return true; }

    // Binds itself as its bike's driver.
    void Bind();
    // The route as points, and how far along it the bike is (m from the first point).
    const std::vector<engine::Vector3>& Points() const { return points_; }
    float Progress() const { return progress_; }
    bool Finished() const { return finished_; }

    // The speed wanted at distance `along` of a polyline route, from its bends over previewDistance.
    static float BendSpeed(const std::vector<engine::Vector3>& points, const std::vector<float>& cumulative, float along,
                             const RaceAutopilotConfig& config);

private:
    void LoadRoute();
    float WantedSpeed(float speed);
    void AnswerFall(float dt);
    bool CrossedTheLine() const;
    void Locate(const engine::Vector3& at);
    engine::Vector3 PointAt(float along) const;

    CarController* car_ = nullptr;
    engine::Ref<AIPath> path_;
    std::vector<engine::Vector3> points_;
    std::vector<float> cumulative_;  // m along the route at each point
    size_t segment_ = 0;
    float progress_ = 0.0f;
    float clock_ = 0.0f;
    float fallenFor_ = 0.0f;
    float nextFullSearch_ = 0.0f;  // s of clock_ before the whole route may be searched again
    bool finished_ = false;
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    float steer_ = 0.0f;
    float steerState_ = 0.0f;  // the eased steering
};

}  // namespace game
