/*
 * Turns a distance along a track into a point on a smooth line, with its swerve widths and speed
 * limit. Awake fills the position and distance caches; lookups then search the distances for the
 * segment and blend its two waypoints. Positions come from the caches but widths and limits from
 * Waypoints itself, so the two must keep the same order.
 */
#include "game/ai/AIPath.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"

namespace game {

using engine::Vector3;

std::vector<engine::Ref<AIPath>> AIPath::AIPaths;
engine::Ref<AIPath> AIPath::firstPath_;

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void AIPath::Awake() {
    // Dropping dead entries first lets a newly loaded track become FirstPath once the earlier ones
    // are destroyed.
    std::erase_if(AIPaths, [](const engine::Ref<AIPath>& p) { return p.get() == nullptr; });
    if (AIPaths.empty()) firstPath_ = this;
    AIPaths.push_back(this);
    if (Waypoints.size() > 1) CachePositionsAndDistances();
    PointsCount = static_cast<int>(Waypoints.size());
    for (WaypointData& w : Waypoints) w.SpeedLimit = std::clamp(w.SpeedLimit, 0.0f, MaxSpeedLimit);
}

engine::Transform* AIPath::GetLastPoint() const { return Waypoints.empty() ? nullptr : Waypoints.back().Point.get(); }

// Distances[i] is the summed straight length from waypoint 0 to waypoint i. A loop gets one extra
// entry for the closing segment: the corners of a 10 m square give 0, 10, 20, 30, 40 and Length
// 40, or 0 to 30 and Length 30 when open.
void AIPath::CachePositionsAndDistances() {
    const size_t n = Waypoints.size();
    Points.clear();
    Distances.clear();
    Points.reserve(n + 1);
    Distances.reserve(n + 1);
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = Waypoints[i].position();
        Points.push_back(p);
        Distances.push_back(sum);
        sum += Vector3::Distance(p, Waypoints[(i + 1) % n].position());
    }
    if (LoopedPath && n > 0) {
        Distances.push_back(sum);
        Points.push_back(Waypoints[0].position());
    }
    Length_ = Distances.empty() ? 0.0f : Distances.back();
}

Vector3 AIPath::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float i) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * i + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (i * i) +
                   (-1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3) * (i * i * i));
}

Vector3 AIPath::GetRoutePosition(float dist, float& overtakeZoneLeft, float& overtakeZoneRight, float& speedLimit) {
    const int n = PointsCount;
    // A path too short to have a line (or whose waypoints were removed after creation) answers
    // with its first waypoint, or the origin, rather than reading past its caches.
    if (n < 2 || Distances.size() < 2 || static_cast<int>(Waypoints.size()) < n) {
        const WaypointData none;
        const WaypointData& w = Waypoints.empty() ? none : Waypoints.front();
        overtakeZoneLeft = w.OvertakeZoneLeft;
        overtakeZoneRight = w.OvertakeZoneRight;
        speedLimit = w.SpeedLimit;
        return w.position();
    }
    float d;
    if (LoopedPath) {
        // Subtracting whole laps with floor also wraps negatives: -5 on a 40 m lap gives 35.
        d = Length_ > 0.0f ? dist - Length_ * std::floor(dist / Length_) : 0.0f;
        d = std::clamp(d, 0.0f, Length_);
    } else {
        d = std::min(dist, Length_);
    }
    const int count = static_cast<int>(Distances.size());
    // The first entry above d (the distances never fall): a binary search, as every driver asks
    // several times a step on routes of a thousand points.
    const int index = static_cast<int>(std::upper_bound(Distances.begin(), Distances.end(), d) - Distances.begin());
    // The segment runs from P1n to P2n. On the looped 10 m square, d = 35 gives index 4, so P1n =
    // 3 and P2n = 0, the closing side.
    P1n = (index + n - 1) % n;
    P2n = index % n;
    const float dA = Distances[static_cast<size_t>(P1n)];
    // Modulo count, not n, as a loop has n + 1 distances: on that closing side it reads 40, where
    // n would give 0.
    const float dB = Distances[static_cast<size_t>(index % count)];
    // Equal ends would divide by zero. On an open path the clamp also settles the extremes: below
    // 0 the result is the first waypoint, at the end the last.
    I = dA == dB ? 0.0f : std::clamp((d - dA) / (dB - dA), 0.0f, 1.0f);

    const WaypointData& a = Waypoints[static_cast<size_t>(P1n)];
    const WaypointData& b = Waypoints[static_cast<size_t>(P2n)];
    overtakeZoneLeft = Lerp(a.OvertakeZoneLeft, b.OvertakeZoneLeft, I);
    overtakeZoneRight = Lerp(a.OvertakeZoneRight, b.OvertakeZoneRight, I);
    speedLimit = Lerp(a.SpeedLimit, b.SpeedLimit, I);

    if (LoopedPath) {
        P3n = (index + 1) % n;
        P0n = (index + n - 2) % n;
    } else {
        // No wrap on an open path: the end points stand in for the missing neighbours.
        P0n = (std::max(index, 2) - 2) % n;
        P3n = std::min(index + 1, static_cast<int>(Points.size()) - 1);
    }
    P0 = Points[static_cast<size_t>(P0n)];
    P1 = Points[static_cast<size_t>(P1n)];
    P2 = Points[static_cast<size_t>(P2n)];
    P3 = Points[static_cast<size_t>(P3n)];
    return CatmullRom(P0, P1, P2, P3, I);
}

RoutePoint AIPath::GetRoutePoint(float dist) {
    float left = 0.0f, right = 0.0f, limit = 0.0f, unused = 0.0f;
    const Vector3 position = GetRoutePosition(dist, left, right, limit);
    // At the end of an open path both lookups give the same point, hence the zero direction.
    const Vector3 ahead = GetRoutePosition(dist + 0.1f, unused, unused, unused);
    const Vector3 delta = ahead - position;
    const float length = delta.magnitude();
    const Vector3 direction = length > 0.00001f ? delta / length : Vector3::zero;
    return RoutePoint(position, direction, left, right, limit);
}

SKY_RECORD(WaypointData) {
    t.Field("Point", &WaypointData::Point);
    t.Field("OvertakeZoneLeft", &WaypointData::OvertakeZoneLeft);
    t.Field("OvertakeZoneRight", &WaypointData::OvertakeZoneRight);
    t.Field("SpeedLimit", &WaypointData::SpeedLimit);
}

SKY_COMPONENT(AIPath, engine::Component) {
    t.Field("LoopedPath", &AIPath::LoopedPath);
    t.Field("MaxSpeedLimit", &AIPath::MaxSpeedLimit);
    t.Field("AIConfigAsset", &AIPath::AIConfigAsset);
    t.Field("Waypoints", &AIPath::Waypoints);
}

}  // namespace game
