/*
 * Drives a bike by turning the route into points with running distances, then computing controls
 * from them each physics step. LoadRoute must fill points_ and cumulative_ together, since the
 * other methods index both alike. FixedUpdate calls Locate to refresh segment_ and progress_, aims
 * with PointAt, and takes its speed from WantedSpeed. The results land in throttle_, brake_ and
 * steer_, which the ICarControl getters return. Whether path_ is set selects between the path's
 * own limits and BendSpeed.
 */
#include "game/race/RaceAutopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIPath.h"
#include "game/race/GameManager.h"
#include "game/race/LevelComplete.h"
#include "game/vehicle/CarController.h"

namespace game {

using engine::Mathf;
using engine::Vector3;

namespace {

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

// Depth first, each parent before its children, with the root itself left out: a root holding A
// (with child A1) and B gives A, A1, B.
void Flatten(const engine::Transform& t, std::vector<Vector3>& out) {
    for (const engine::Transform* child : t.children()) {
        out.push_back(child->position());
        Flatten(*child, out);
    }
}

}  // namespace

void RaceAutopilot::Start() {
    car_ = GetComponentInParent<CarController>(true);
    LoadRoute();
}

void RaceAutopilot::LoadRoute() {
    // A route that is already set wins over the race controller's.
    if (!route) {
        GameManager* gm = GameManager::Instance();
        if (gm && gm->aiPath && gm->levelno < gm->aiPath->childCount()) route = gm->aiPath->GetChild(gm->levelno);
    }
    points_.clear();
    cumulative_.clear();
    path_ = route ? route->gameObject().GetComponent<AIPath>() : nullptr;
    if (path_ && !path_->Waypoints.empty()) {
        for (const WaypointData& w : path_->Waypoints) points_.push_back(w.position());
    } else if (route) {
        // An AIPath without waypoints is dropped, so speed and lane treat the route as plain
        // points.
        path_ = nullptr;
        Flatten(*route, points_);
    }
    float along = 0.0f;
    for (size_t i = 0; i < points_.size(); ++i) {
        // Legs of 3 m and 4 m give cumulative values 0, 3 and 7.
        if (i > 0) along += Vector3::Distance(points_[i - 1], points_[i]);
        cumulative_.push_back(along);
    }
    segment_ = 0;
    progress_ = 0.0f;
    finished_ = false;
}

bool RaceAutopilot::CrossedTheLine() const {
    LevelComplete* finish = LevelComplete::Instance();
    if (!finish || !car_) return false;
    for (const auto& c : finish->Crossings()) {
        if (c.bike.get() == &car_->gameObject()) return true;
    }
    return false;
}

// Looks for the car again if Start found none. FixedUpdate calls this whenever the car reports
// another control, so the autopilot takes the bike back while it is driving.
void RaceAutopilot::Bind() {
    if (!car_) car_ = GetComponentInParent<CarController>(true);
    if (car_) car_->SetCarControl(this);
}

void RaceAutopilot::Locate(const Vector3& at) {
    if (points_.size() < 2) return;
    // Forward from the last segment (and one back, after a respawn nudge), the nearest projection.
    const size_t from = segment_ > 0 ? segment_ - 1 : 0;
    // Both bounds are fixed before the loop because the loop rewrites segment_. The upper one is
    // exclusive: from segment 5 of a 30-point route, segments 4 to 16 are tried.
    const size_t to = std::min(points_.size() - 1, segment_ + 12);
    float best = 1e30f;
    for (size_t i = from; i < to; ++i) {
        const Vector3 a = points_[i], b = points_[i + 1];
        const Vector3 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        // Share of the segment at the closest point, held to its ends; a zero-length segment uses
        // its start. For a segment from (0,0,0) to (10,0,0) and a bike at (4,0,3), t is 0.4, d is
        // 9 and progress is 4 m past the segment's start.
        const float t = len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(at - a, ab) / len2) : 0.0f;
        const float d = (at - (a + ab * t)).sqrMagnitude();
        if (d < best) {
            best = d;
            segment_ = i;
            progress_ = cumulative_[i] + t * std::sqrt(len2);
        }
    }
    // Far off the searched stretch (a respawn at a checkpoint): search the whole route, now and
    // then (a bike lying far below the deck would otherwise search it every step).
    if (best > 40.0f * 40.0f && segment_ + 1 < points_.size() && clock_ >= nextFullSearch_) {
        nextFullSearch_ = clock_ + 1.0f;
        // best carries over from the first search, so only a strictly nearer segment replaces that
        // result.
        for (size_t i = 0; i + 1 < points_.size(); ++i) {
            const Vector3 a = points_[i], ab = points_[i + 1] - points_[i];
            const float len2 = ab.sqrMagnitude();
            const float t = len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(at - a, ab) / len2) : 0.0f;
            const float d = (at - (a + ab * t)).sqrMagnitude();
            if (d < best) {
                best = d;
                segment_ = i;
                progress_ = cumulative_[i] + t * std::sqrt(len2);
            }
        }
    }
}

// Distances beyond either end give the end point. With cumulative values 0, 3 and 7, along = 5
// falls halfway between the second and third points.
Vector3 RaceAutopilot::PointAt(float along) const {
    if (points_.empty()) return Vector3::zero;
    if (along <= 0.0f) return points_.front();
    for (size_t i = 1; i < points_.size(); ++i) {
        if (along <= cumulative_[i]) {
            const float len = cumulative_[i] - cumulative_[i - 1];
            const float t = len > 0.0f ? (along - cumulative_[i - 1]) / len : 0.0f;
            return Vector3::Lerp(points_[i - 1], points_[i], t);
        }
    }
    return points_.back();
}

float RaceAutopilot::BendSpeed(const std::vector<Vector3>& points, const std::vector<float>& cumulative, float along,
                               const RaceAutopilotConfig& config) {
    float wanted = config.cruiseSpeed;
    for (size_t k = 1; k + 1 < points.size(); ++k) {
        const float d = cumulative[k] - along;
        // A bend still counts until it is 5 m behind, so the bike does not speed up right at the
        // corner point.
        if (d < -5.0f) continue;
        // Stopping here relies on cumulative never decreasing.
        if (d > config.previewDistance) break;
        const Vector3 in = Flat(points[k] - points[k - 1]);
        const Vector3 out = Flat(points[k + 1] - points[k]);
        const float angle = Vector3::Angle(in, out) * Mathf::Deg2Rad;
        // Nearly straight joints set no limit, and skipping them keeps the division below away
        // from zero.
        if (angle < 1e-3f) continue;
        // Treats the joint as an arc whose length is half of both legs. Two 10 m legs meeting at
        // 0.2 rad give a 50 m radius, and with cornerGrip 7 a corner speed of about 18.7 m/s.
        const float radius = 0.5f * (in.magnitude() + out.magnitude()) / angle;
        const float corner = std::sqrt(config.cornerGrip * radius);
        // Speed from which brakeDecel still gets down to the corner speed in d metres: that 18.7
        // m/s bend, 50 m ahead at 6 m/s^2, allows about 30.8 m/s now.
        const float reach = std::sqrt(corner * corner + 2.0f * config.brakeDecel * std::max(0.0f, d));
        wanted = std::min(wanted, reach);
    }
    return wanted;
}

float RaceAutopilot::WantedSpeed(float speed) {
    // speedScale is not applied on this branch; it scales only the AI path's result.
    if (!path_) return std::min(Config.cruiseSpeed, BendSpeed(points_, cumulative_, progress_, Config));
    // The path's limits already ramp down ahead of bends and lips; look a little ahead of the
    // bike so it is at the limit when it gets there.
    float wanted = Config.cruiseSpeed;
    const float lead = std::max(0.0f, speed) * 0.4f;
    for (float d = 0.0f; d <= 30.0f; d += 10.0f) {
        const float limit = path_->GetRoutePoint(progress_ + lead + d).SpeedLimit;
        // A limit of zero or less is ignored. A limit of 10 m/s sampled at d = 20 with brakeDecel
        // 6 allows about 18.4 m/s, before speedScale.
        if (limit > 0.0f) wanted = std::min(wanted, std::sqrt(limit * limit + 2.0f * Config.brakeDecel * d));
    }
    return wanted * Config.speedScale;
}

void RaceAutopilot::AnswerFall(float dt) {
    GameManager* gm = GameManager::Instance();
    const bool panel = gm && gm->isBikeFallen && gm->bikeFallPanel && gm->bikeFallPanel->activeSelf();
    // The time restarts from zero as soon as the panel is gone, so only an unbroken showing
    // counts.
    fallenFor_ = panel ? fallenFor_ + dt : 0.0f;
    if (panel && fallenFor_ >= Config.respawnDelay) {
        fallenFor_ = 0.0f;
        gm->Respawn();
        // Back on the route where the checkpoint is.
        segment_ = 0;
        // Lets the Locate call later in this same step search the whole route if the checkpoint
        // lies over 40 m from the opening stretch.
        nextFullSearch_ = 0.0f;
    }
}

void RaceAutopilot::FixedUpdate() {
    // Cleared first, so every early return below leaves the bike coasting.
    throttle_ = brake_ = steer_ = 0.0f;
    if (!car_ || !driving || points_.size() < 2) return;
    const float dt = engine::Time::fixedDeltaTime();
    // The clock advances only while there is a car, a usable route and driving is on, so
    // startDelay pauses with them. Falls are answered even during that delay.
    clock_ += dt;
    if (answerFalls) AnswerFall(dt);
    if (clock_ < Config.startDelay) return;
    if (car_->CarControl() != this) Bind();

    const engine::Transform& bike = car_->transform();
    const Vector3 at = bike.position();
    Locate(at);
    const float total = cumulative_.back();
    engine::Rigidbody* rb = car_->RB();
    const Vector3 velocity = rb ? rb->velocity() : Vector3::zero;
    const float speed = Vector3::Dot(velocity, bike.forward());
    // Once set, finished_ stays set until LoadRoute runs again.
    if (progress_ >= total - 0.5f || CrossedTheLine()) finished_ = true;

    // Aim along the route, offset into the rider's lane (inside the route's swerve zone there).
    const float ahead = Config.lookAhead + Config.lookAheadPerSpeed * std::max(0.0f, speed);
    const Vector3 aim = PointAt(progress_ + ahead);
    // Direction taken from points 1 m either side of the aim, which smooths the change at a joint.
    const Vector3 tangent = Flat(PointAt(progress_ + ahead + 1.0f) - PointAt(progress_ + ahead - 1.0f)).normalized();
    const Vector3 right = Vector3::Cross(Vector3::up, tangent);
    float lane = Config.laneOffset;
    if (path_) {
        const RoutePoint zone = path_->GetRoutePoint(progress_ + ahead);
        lane = Mathf::Clamp(lane, -zone.OvertakeZoneLeft, zone.OvertakeZoneRight);
    }
    const Vector3 target = aim + right * lane;
    // Pure pursuit on the direction the bike moves in (a leaning, sliding bike does not go where it
    // points): the turn rate that arcs onto the aim, through the bike's turn per unit of steering.
    const Vector3 flatVelocity = Flat(velocity);
    // At 3 m/s or less the velocity says little about direction, so the way the bike faces is
    // used.
    const Vector3 heading = flatVelocity.magnitude() > 3.0f ? flatVelocity.normalized() : Flat(bike.forward()).normalized();
    const Vector3 toTarget = Flat(target - at);
    const float alpha = Vector3::SignedAngle(heading, toTarget, Vector3::up) * Mathf::Deg2Rad;
    // The floors keep some steering at a standstill and avoid dividing by a tiny distance. At 20
    // m/s with the target 28 m away and 0.1 rad off, this gives about 0.14 rad/s, a command of
    // about 0.24 at turnPerSteer 0.6.
    const float wantTurn = 2.0f * std::max(speed, 2.0f) * std::sin(alpha) / std::max(toTarget.magnitude(), 1.0f);
    // Less lock at speed, and no sudden changes: a leaning bike that is flicked the other way slides out.
    const float limit = Mathf::Lerp(1.0f, Config.maxSteer, Mathf::InverseLerp(10.0f, 25.0f, speed));
    const float command = Mathf::Clamp(wantTurn / Config.turnPerSteer, -limit, limit);
    steerState_ = Mathf::MoveTowards(steerState_, command, Config.steerRate * dt);
    // Only the output is reduced in the air; steerState_ keeps easing, so full steering resumes
    // from it on landing.
    steer_ = car_->VehicleIsGrounded ? steerState_ : steerState_ * 0.3f;

    if (finished_) {
        // Over the line (or out of route): slow to a stop on the route, never into reverse.
        brake_ = speed > 1.0f ? 0.5f : 0.0f;
        return;
    }
    const float wanted = WantedSpeed(speed);
    const float gap = wanted - speed;
    if (gap >= 0.0f) {
        // At a throttleGain of 0.35, full throttle is reached 2 m/s below the wanted speed.
        throttle_ = Mathf::Clamp01(0.3f + Config.throttleGain * gap);
    } else if (gap < -1.5f && speed > 3.0f) {
        // Being 4 m/s too fast gives a brake of 0.6.
        brake_ = Mathf::Clamp01(-0.15f * gap);
    } else {
        // Slightly too fast, the throttle fades instead of switching to the brake: 0.5 m/s over
        // gives 0.125. The gap between the two keeps the bike from alternating around the wanted
        // speed.
        throttle_ = Mathf::Clamp01(0.3f + Config.throttleGain * gap);
    }
}

SKY_RECORD(RaceAutopilotConfig) {
    t.Field("startDelay", &RaceAutopilotConfig::startDelay);
    t.Field("cruiseSpeed", &RaceAutopilotConfig::cruiseSpeed);
    t.Field("speedScale", &RaceAutopilotConfig::speedScale);
    t.Field("cornerGrip", &RaceAutopilotConfig::cornerGrip);
    t.Field("brakeDecel", &RaceAutopilotConfig::brakeDecel);
    t.Field("lookAhead", &RaceAutopilotConfig::lookAhead);
    t.Field("lookAheadPerSpeed", &RaceAutopilotConfig::lookAheadPerSpeed);
    t.Field("turnPerSteer", &RaceAutopilotConfig::turnPerSteer);
    t.Field("steerRate", &RaceAutopilotConfig::steerRate);
    t.Field("maxSteer", &RaceAutopilotConfig::maxSteer);
    t.Field("throttleGain", &RaceAutopilotConfig::throttleGain);
    t.Field("laneOffset", &RaceAutopilotConfig::laneOffset);
    t.Field("previewDistance", &RaceAutopilotConfig::previewDistance);
    t.Field("respawnDelay", &RaceAutopilotConfig::respawnDelay);
}

// Only settings and Bind are registered; running state such as clock_, segment_ and finished_ is
// not.
SKY_COMPONENT(RaceAutopilot, engine::Component) {
    t.Field("Config", &RaceAutopilot::Config);
    t.Field("route", &RaceAutopilot::route);
    t.Field("driving", &RaceAutopilot::driving);
    t.Field("answerFalls", &RaceAutopilot::answerFalls);
    t.Op("Bind", &RaceAutopilot::Bind);
}

}  // namespace game
