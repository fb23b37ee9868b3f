/*
 * Turns path points and ray results into throttle, brake and steering. Start just schedules wait,
 * and until that has run farward holds back ForwardMove and the ray updates. Within a step the
 * driving comes before the casts, so ForwardMove works on hits from an earlier step, kept in
 * MainHits, AdditionalHits, Beside and LaneTaken. Reverse and ReverseTimer carry the stuck
 * handling across steps; HandleStuck runs last in ForwardMove because it may overwrite the
 * controls set there. The static functions hold the formulas and change no driver state.
 */
#include "game/ai/RaceAIControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/vehicle/CarController.h"

namespace game {

using engine::Vector3;

namespace {

// Larger than a real hit distance, so the first hit wins the nearest-hit comparison in
// UpdateMainHits.
constexpr float kNoHit = std::numeric_limits<float>::max();

// A point in the vehicle's frame, flattened onto its ground plane.
Vector3 FlatLocal(const engine::Transform& t, const Vector3& world) {
    // Dropping the height keeps slopes and steps in the track out of the angles measured from the
    // nose.
    Vector3 local = t.InverseTransformPoint(world);
    local.y = 0.0f;
    return local;
}

bool Hit(const engine::RaycastHit& h) { return h.collider != nullptr; }

}  // namespace

float RaceAIControl::TurnSpeedFactor(float lookAngle, float factor) {
    return std::min(std::fabs(1.0f - lookAngle / factor), 1.0f);
}

// Target 30, other 20 and aggressiveness 0.5 give 25; at 7 m with a hit distance of 20 a quarter
// of the rest is added back, 26.25. From 2 m down nothing is added back. The final minimum stops a
// faster vehicle ahead from raising the target.
float RaceAIControl::AheadSpeed(float targetSpeed, float otherSpeed, float distance, float aggressiveness,
                                float obstacleHitDistance) {
    const float a = std::clamp(aggressiveness, 0.0f, 1.0f);
    float m = otherSpeed + (targetSpeed - otherSpeed) * a;
    const float f = std::clamp((distance - 2.0f) / obstacleHitDistance, 0.0f, 1.0f);
    m = m + (targetSpeed - m) * f;
    return std::min(targetSpeed, m);
}

// With a release angle of 20, sliding at 30 degrees keeps 2 - 1.5 = 0.5 of the brake.
float RaceAIControl::BrakeShare(float velocityAngle, float releaseAngle) {
    if (releaseAngle <= 0.0f) return 1.0f;
    return std::clamp(2.0f - std::fabs(velocityAngle) / releaseAngle, 0.0f, 1.0f);
}

// Wanted 24 at speed 20 gives throttle 0.2, wanted 15 gives brake 0.25, and twice the present
// speed or more gives full throttle. At rest the division has no value, hence the separate case.
float RaceAIControl::ThrottleRatio(float wanted, float speed) {
    if (speed == 0.0f) return wanted > 0.0f ? 1.0f : 0.0f;
    return std::clamp(wanted / speed - 1.0f, -1.0f, 1.0f);
}

// The draws run in the order pace, aggressiveness, turn angle; reordering them changes the forms a
// given seed produces. Level pace 1.1 with spread 0.1 lands between 0.99 and 1.21. Capping the two
// scaling spreads at 0.5 keeps their factors within 0.5 to 1.5.
RaceAIControl::Form RaceAIControl::DrawForm(const game::BaseAIConfig& base, const game::RaceAIConfig& race,
                                            float levelPace) {
    // Uniform in 1 +- spread (no draw without a spread, so other random uses keep their order).
    auto scale = [](float spread) { return spread > 0.0f ? 1.0f + engine::Random::Range(-spread, spread) : 1.0f; };
    Form form;
    form.Pace = std::max(levelPace, 0.0f) * scale(std::clamp(race.PaceSpread, 0.0f, 0.5f));
    const float a = race.AggressivenessSpread;
    form.Aggressiveness = std::clamp(race.Aggressiveness + (a > 0.0f ? engine::Random::Range(-a, a) : 0.0f), 0.0f, 1.0f);
    form.LookAngleSppedFactor = base.LookAngleSppedFactor * scale(std::clamp(race.TurnSlowDownSpread, 0.0f, 0.5f));
    return form;
}

void RaceAIControl::Start() {
    // The base start step is left to wait, so path, tuning and car binding are not set up until
    // the delay has passed.
    farward = false;
    Invoke("wait", StartDelay);
}

void RaceAIControl::wait() {
    farward = true;
    PositioningAIControl::Start();
    // The base start step disables the component when path or tuning is absent, and there is then
    // nothing to draw a form from.
    if (!enabled()) return;
    auto* race = dynamic_cast<RaceAIConfigAsset*>(AIConfigAsset.get());
    // A tuning asset without the race part falls back to the default race values.
    RaceAIConfig = race ? race->RaceAIConfig : game::RaceAIConfig{};
    const Form form = DrawForm(BaseAIConfig, RaceAIConfig, LevelPace);
    pace_ = form.Pace;
    // Written into this driver's own copies, so other riders sharing the asset keep the tuning as
    // authored.
    RaceAIConfig.Aggressiveness = form.Aggressiveness;
    BaseAIConfig.LookAngleSppedFactor = form.LookAngleSppedFactor;
    // Needs the bound car and the race tuning, both set above.
    StartHits();
    // Hold the lane of the grid slot: every rider steering onto the one line at the start
    // would run into the bikes ahead.
    const RoutePoint& p = ProgressPoint();
    const Vector3 left = Vector3::Cross(p.Direction, transform().up());
    // No sideways direction exists when the path runs along the vehicle's up axis; the offset then
    // stays as it was.
    if (left.sqrMagnitude() > 1e-8f) {
        const float offset = -Vector3::Dot(transform().position() - p.Position, left.normalized());
        // A slot 3 m to the right with a right zone of 2 starts at 2.
        CurrentHorizontalOffset_ = std::clamp(offset, -p.OvertakeZoneLeft, p.OvertakeZoneRight);
    }
}

void RaceAIControl::StartHits() {
    if (!Car()) return;
    const engine::Bounds& b = Car()->Bounds();
    const Vector3 c = b.center;
    const Vector3 s = b.size();
    const float h = HitPointHeight();
    // Front corners, moved outward by the tuning offset; the centre point sits 1 m further
    // forward, and the side rays start at the rear corners.
    MainHitPoints[0] = Vector3(-(s.x / 2 + OffsetForMainHitPoints()), h, s.z / 2);
    MainHitPoints[1] = Vector3(s.x / 2 + OffsetForMainHitPoints(), h, s.z / 2);
    MainHitPoints[2] = Vector3(c.x, h, s.z / 2 + 1.0f);
    AdditionalHitPoints[0] = Vector3(-(s.x / 2 + OffsetForAdditionalHitPoints()), h, -s.z / 2);
    AdditionalHitPoints[1] = Vector3(s.x / 2 + OffsetForAdditionalHitPoints(), h, -s.z / 2);
}

void RaceAIControl::FixedUpdate() {
    if (!AIPath) return;
    // Tested before UpdateProgress, so the step that reaches the end still drives and the stop
    // begins with the next one.
    if (!AIPath->LoopedPath && ProgressDistance() >= AIPath->Length()) {
        setHandBrake(true);
        setHorizontal(0.0f);
        setVertical(0.0f);
        return;
    }
    setHandBrake(false);
    UpdateProgress();
    // No rays are cast while backing up, so the first ForwardMove afterwards still sees the hits
    // from before it.
    if (Reverse) {
        ReverseMove();
        return;
    }
    ForwardMove();
    UpdateMainHits();
    UpdateAdditionalHits();
}

float RaceAIControl::DesiredOffset(const std::array<engine::RaycastHit, 3>& mainHits,
                                   const std::array<engine::RaycastHit, 2>& additionalHits, float zoneLeft,
                                   float zoneRight, float currentOffset, bool bothSidesByDistance,
                                   const std::array<bool, 2>& beside, const std::array<bool, 2>& laneTaken) {
    const float right = zoneRight, left = -zoneLeft;
    // The order of the tests is their priority. A vehicle on the left alone turns an offset of 0.5
    // into 1.5; with one on both sides neither push applies and the rays decide. The result may
    // lie outside the zone, which ForwardMove clamps.
    if (beside[0] != beside[1]) return currentOffset + (beside[0] ? 1.0f : -1.0f);
    const bool frontLeft = Hit(mainHits[0]), frontRight = Hit(mainHits[1]), centre = Hit(mainHits[2]);
    if (frontLeft && frontRight) {
        if (bothSidesByDistance) return mainHits[0].distance < mainHits[1].distance ? right : left;
        return engine::Random::value() < 0.5f ? right : left;
    }
    if (frontLeft) return right;
    if (frontRight) return left;
    // Keeps to the side the rider is already on; from exactly on the line it goes left.
    if (centre) return currentOffset > 0.0f ? right : left;
    const bool leftClear = !Hit(additionalHits[0]) && !beside[0] && !laneTaken[0];
    const bool rightClear = !Hit(additionalHits[1]) && !beside[1] && !laneTaken[1];
    // A rider right of the line has to cross to the left to get back, so the left side must be
    // clear, and the reverse. Otherwise it holds its offset.
    if ((leftClear && currentOffset > 0.0f) || (rightClear && currentOffset < 0.0f)) return 0.0f;
    return currentOffset;
}

void RaceAIControl::ForwardMove() {
    if (!farward || !Car() || !AIPath) return;
    CarController& car = *Car();
    const engine::Transform& t = transform();
    const float dt = engine::Time::fixedDeltaTime();
    const float v = car.CurrentSpeed();
    const float progress = ProgressDistance();

    TargetPoint_ = AIPath->GetRoutePoint(progress + OffsetToTargetPoint() + SpeedFactorToTargetPoint() * v);
    TurnPredictionPoint_ = AIPath->GetRoutePoint(progress + OffsetTurnPrediction() + SpeedFactorToTurnPrediction() * v);

    // Turn slow-down.
    const float lookAngle = Vector3::Angle(Vector3::forward, FlatLocal(t, TurnPredictionPoint_.Position));
    const float k = TurnSpeedFactor(lookAngle, LookAngleSppedFactor());
    // The maximum is raised to the minimum if needed, as std::clamp requires ordered bounds.
    const float minSpeed = MinSpeed() * pace_, maxSpeed = std::max(MaxSpeed() * pace_, minSpeed);
    const float limit = SpeedLimit() * pace_;
    // With minimum 10, limit 30 and k 0.5 the target is 20.
    float targetSpeed = std::clamp(minSpeed + k * (limit - minSpeed), minSpeed, maxSpeed);

    // The vehicle ahead.
    if (AheadRB) {
        targetSpeed = AheadSpeed(targetSpeed, AheadRB->velocity().magnitude(), DistanceToAheadCollider,
                                 Aggressiveness(), ObstacleHitDistance());
    }

    // Throttle.
    float wanted = std::min(limit, targetSpeed);
    // The prediction point lies ahead, so braking starts before the slower stretch is reached.
    if (RaceAIConfig.BrakeForLimitAhead) wanted = std::min(wanted, TurnPredictionPoint_.SpeedLimit * pace_);
    float ratio = ThrottleRatio(wanted, v);
    // Scales braking alone; throttle passes through unchanged.
    if (ratio < 0.0f) ratio *= BrakeShare(car.VelocityAngle(), RaceAIConfig.BrakeReleaseAngle);
    setVertical(ratio);

    // Sideways offset.
    const float d = DesiredOffset(MainHits, AdditionalHits, TargetPoint_.OvertakeZoneLeft, TargetPoint_.OvertakeZoneRight,
                                  CurrentHorizontalOffset_, OffsetToTargetPoint() != 0.0f, Beside, LaneTaken);
    // Away from a vehicle alongside at full rate: at a bike's closing speeds the slow drift back
    // to the line would not open the gap in time.
    const bool alongside = Beside[0] != Beside[1];
    // A vehicle 5 m ahead with a hit distance of 20 gives 0.75, so the swerve quickens as the gap
    // closes.
    const float rate = AheadRB ? 1.0f - DistanceToAheadCollider / ObstacleHitDistance() : alongside ? 1.0f : 0.2f;
    const float step = rate * dt * ChangeHorizontalOffsetSpeed();
    float offset = CurrentHorizontalOffset_;
    // Landing exactly on the wanted offset once it is within a step avoids swinging around it.
    offset = std::fabs(d - offset) <= step ? d : offset + std::copysign(step, d - offset);
    // The zone can narrow along the path, so an offset held from before is brought inside it too.
    CurrentHorizontalOffset_ = std::clamp(offset, -TargetPoint_.OvertakeZoneLeft, TargetPoint_.OvertakeZoneRight);
    Vector3 dir = TargetPoint_.Direction;
    dir = dir.magnitude() < 0.00001f ? Vector3::zero : dir.normalized();
    // The cross product points left, hence the minus sign for an offset that counts to the right.
    HorizontalOffset = Vector3::Cross(dir, t.up()) * -CurrentHorizontalOffset_;

    // Steering.
    const Vector3 aim = FlatLocal(t, TargetPoint_.Position + HorizontalOffset);
    // Vector3::Angle has no sign; the side comes from the local x of the aim point.
    const float angle = Vector3::Angle(Vector3::forward, aim) * (aim.x >= 0.0f ? 1.0f : -1.0f);
    const float maxSteer = car.Steer.MaxSteerAngle;
    // An angle of 15 with a maximum of 30 and a multiplier of 1 gives half steering.
    const float steer = maxSteer != 0.0f ? angle / maxSteer * SetSteerAngleMultiplayer() : 0.0f;
    setHorizontal(std::clamp(steer, -1.0f, 1.0f));

    HandleStuck(v, dt);
}

void RaceAIControl::HandleStuck(float speed, float dt) {
    const bool stuck = speed < 1.0f && Vertical() > 0.1f;
    if (!stuck) {
        ReverseTimer = 0.0f;
        return;
    }
    if (ReverseTimer < ReverseWaitTime()) {
        ReverseTimer += dt;
        return;
    }
    const float now = engine::Time::time();
    // With a window of 5 s and a back-up that ended at 100, being stuck long enough at 106 backs
    // up again, while at 103 the vehicle is reset.
    if (now - LastReverseTime > BetweenReverseTimeForReset()) {
        setHorizontal(-Horizontal());
        // Read before the throttle is cleared, since Vertical() is the sum of both pedals.
        const float pedal = Vertical();
        setAcceleration(0.0f);
        setBrakeReverse(pedal);
        // ReverseMove counts the back-up with the same timer, so it must start from zero.
        ReverseTimer = 0.0f;
        Reverse = true;
        return;
    }
    setHorizontal(0.0f);
    setVertical(0.0f);
    if (Car()) Car()->ResetVehicle();
    ++resets_;
    ReverseTimer = 0.0f;
}

// Writes no inputs, so the mirrored steering and the brake set by HandleStuck stay in force until
// the time is up.
void RaceAIControl::ReverseMove() {
    if (ReverseTimer < ReverseTime()) {
        ReverseTimer += engine::Time::fixedDeltaTime();
        return;
    }
    LastReverseTime = engine::Time::time();
    ReverseTimer = 0.0f;
    Reverse = false;
}

void RaceAIControl::UpdateMainHits() {
    if (!farward) return;
    const float now = engine::Time::time();
    if (now - LastMainHitsTime < MainHitDellayTime()) return;
    // Cleared after the interval check, so the last result stays valid between casts.
    AheadRB = nullptr;
    LastMainHitsTime = now;
    DistanceToAheadCollider = kNoHit;
    const engine::Transform& t = transform();
    for (size_t i = 0; i < MainHits.size(); ++i) {
        const Vector3& p = MainHitPoints[i];
        const Vector3 origin = t.TransformPoint(p);
        // The minus sign makes a positive direction offset lean the two outer rays inward, across
        // the space in front of the nose.
        const Vector3 direction = t.TransformDirection(Vector3(-p.x * OffsetForMainHitDirections(), 0.0f, ObstacleHitDistance()).normalized());
        // The centre ray reaches half as far as the outer two.
        const float length = i < 2 ? ObstacleHitDistance() : ObstacleHitDistance() * 0.5f;
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(origin, direction, hit, length, AiDetectionMask(), engine::QueryTriggerInteraction::Collide)) {
            MainHits[i] = hit;
            if (hit.distance < DistanceToAheadCollider) {
                DistanceToAheadCollider = hit.distance;
                // Follows the nearest hit even when that has no body, replacing a farther
                // vehicle's.
                AheadRB = hit.rigidbody;
            }
        } else {
            MainHits[i] = engine::RaycastHit{};
        }
    }
}

void RaceAIControl::UpdateAdditionalHits() {
    if (!farward || !Car()) return;
    const float now = engine::Time::time();
    if (now - LastAdditionalHitsTime < AdditionalHitDellayTime()) return;
    LastAdditionalHitsTime = now;
    const engine::Transform& t = transform();
    // The rays start at the rear, so the vehicle's length is added: 20 plus a length of 2 reaches
    // 20 past the nose.
    const float length = ObstacleHitDistance() + Car()->Bounds().size().z;
    for (size_t i = 0; i < AdditionalHits.size(); ++i) {
        engine::RaycastHit hit;
        const bool any = engine::Physics::Raycast(t.TransformPoint(AdditionalHitPoints[i]), t.forward(), hit, length,
                                                  AiDetectionMask(), engine::QueryTriggerInteraction::Collide);
        AdditionalHits[i] = any ? hit : engine::RaycastHit{};
    }
    UpdateBeside();
}

void RaceAIControl::UpdateBeside() {
    // Cleared before the clearance test, so a clearance of 0 leaves both sides free in
    // DesiredOffset.
    Beside = {false, false};
    LaneTaken = {false, false};
    const float clearance = RaceAIConfig.BesideClearance;
    if (clearance <= 0.0f || !Car()) return;
    const engine::Bounds& b = Car()->Bounds();
    const Vector3 half = b.size() * 0.5f;
    const engine::Transform& t = transform();
    const engine::Rigidbody* own = Car()->RB();
    // Alongside reaches back a few metres: a rider that has just passed does not cut back in
    // across the front wheel of the one it passed.
    constexpr float kBehind = 6.0f;  // m
    // Between here and the line: two riders heading back to it from either side stop short of
    // each other instead of meeting on it.
    const float toLine = std::fabs(CurrentHorizontalOffset_) + clearance;
    // The sphere is a coarse first pass; the length and gap tests below decide.
    for (engine::Collider* c : engine::Physics::OverlapSphere(t.TransformPoint(b.center), half.z + toLine + 2.0f * half.x + kBehind,
                                                              AiDetectionMask(), engine::QueryTriggerInteraction::Collide)) {
        // The rider's own detection box is on the same layer and would count as a neighbour.
        if (c->attachedRigidbody() == own) continue;
        // Another vehicle's box: alongside when it overlaps our length (or just behind it) and
        // lies within the gap.
        const Vector3 at = t.InverseTransformPoint(c->bounds().center) - b.center;
        const Vector3 otherHalf = c->bounds().extents;
        // With half lengths of 1, a vehicle counts from 2 m ahead to 8 m behind, measured between
        // centres.
        if (at.z > half.z + otherHalf.z || at.z < -(half.z + otherHalf.z + kBehind)) continue;
        // The smaller extent serves as half width, whether the other vehicle's long side lies
        // along x or z.
        const float gap = std::fabs(at.x) - half.x - std::min(otherHalf.x, otherHalf.z);
        // Both bikes' widths besides: each keeps riding toward its offset a while after it holds.
        if (gap <= toLine + half.x + std::min(otherHalf.x, otherHalf.z)) LaneTaken[at.x < 0.0f ? 0 : 1] = true;
        if (gap <= clearance) Beside[at.x < 0.0f ? 0 : 1] = true;
    }
}

SKY_COMPONENT(RaceAIControl, game::PositioningAIControl) {
    t.Field("StartDelay", &RaceAIControl::StartDelay);
    t.Field("LevelPace", &RaceAIControl::LevelPace);
    // Start passes this name to Invoke, so the two strings must stay the same.
    t.Op("wait", &RaceAIControl::wait);
    t.Op("StartHits", &RaceAIControl::StartHits);
}

}  // namespace game
