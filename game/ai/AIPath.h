#pragma once
// AIPath: the racing line of one track for the computer riders, through waypoints (scene objects
// in driving order), each with how far an AI may swerve left and right of the line and how fast
// it may go there. Closed (LoopedPath) or open (it ends at the last waypoint).
//
// Creation: drop destroyed paths from the registry (the first path registered while it is empty
// becomes FirstPath), register, measure the line once (positions and cumulative distances), clamp
// every waypoint's SpeedLimit to 0..MaxSpeedLimit. Waypoints moved later do not change the line.
//
// Lookup by distance along the line, for each AI driver several times per physics step:
//   1. bring the distance into range (wrap on a loop, cap at Length on an open path);
//   2. find the segment whose cumulative distances bracket it, and the fraction covered;
//   3. interpolate the swerve widths and speed limit of the segment's two waypoints;
//   4. evaluate a uniform Catmull-Rom spline through the segment's waypoints and their neighbours.
// The spline parameter is the fraction of the straight segment covered, not arc length. Lookups
// share scratch state (the last control points), so they are not re-entrant; they allocate nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/ai/AIConfigs.h"

namespace game {

struct WaypointData {
    engine::Ref<engine::Transform> Point;  // where the waypoint is
    float OvertakeZoneLeft = 0.0f;         // m an AI may move left of the line here
    float OvertakeZoneRight = 0.0f;        // m an AI may move right of the line here
    float SpeedLimit = 0.0f;               // m/s, the highest speed wanted here

    WaypointData() = default;
    WaypointData(engine::Transform* point, float overtakeZoneLeft, float overtakeZoneRight, float speedLimit)
        : Point(point), OvertakeZoneLeft(overtakeZoneLeft), OvertakeZoneRight(overtakeZoneRight), SpeedLimit(speedLimit) {}

    // World / local position of Point; a missing Point lies at the origin.
    engine::Vector3 position() const { return Point ? Point->position() : engine::Vector3::zero; }
    engine::Vector3 localPosition() const { return Point ? Point->localPosition() : engine::Vector3::zero; }
};

// One answer of a lookup.
struct RoutePoint {
    engine::Vector3 Position;   // on the spline, world space
    engine::Vector3 Direction;  // unit direction of travel, zero where it cannot be measured
    float OvertakeZoneLeft = 0.0f;
    float OvertakeZoneRight = 0.0f;
    float SpeedLimit = 0.0f;

    RoutePoint() = default;
    RoutePoint(const engine::Vector3& position, const engine::Vector3& direction, float overtakeZoneLeft,
               float overtakeZoneRight, float speedLimit)
        : Position(position), Direction(direction), OvertakeZoneLeft(overtakeZoneLeft),
          OvertakeZoneRight(overtakeZoneRight), SpeedLimit(speedLimit) {}
};

class AIPath : public engine::Component {
public:
    bool LoopedPath = true;
    float MaxSpeedLimit = 150.0f;  // m/s, ceiling of every waypoint's SpeedLimit
    // Tuning of the drivers on this path that have none of their own.
    engine::Ref<BaseAIConfigAsset> AIConfigAsset;
    std::vector<WaypointData> Waypoints;

    // Every path created so far (destroyed ones read empty until the next creation drops them).
    static std::vector<engine::Ref<AIPath>> AIPaths;
    // The path created while the registry was empty.
    static AIPath* FirstPath() { return firstPath_.get(); }

    bool WantsUpdates() const override { return false; }
    void Awake() override;

    // Total length of the line, m (0 until measured).
    float Length() const { return Length_; }
    // The transform of the last waypoint (null without waypoints).
    engine::Transform* GetLastPoint() const;

    RoutePoint GetRoutePoint(float dist);
    engine::Vector3 GetRoutePosition(float dist, float& overtakeZoneLeft, float& overtakeZoneRight, float& speedLimit);
    static engine::Vector3 CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                      const engine::Vector3& p3, float i);
    void CachePositionsAndDistances();

private:
    static engine::Ref<AIPath> firstPath_;

    int PointsCount = 0;
    std::vector<engine::Vector3> Points;
    std::vector<float> Distances;
    float Length_ = 0.0f;
    int P0n = 0, P1n = 0, P2n = 0, P3n = 0;
    float I = 0.0f;
    engine::Vector3 P0, P1, P2, P3;
};

}  // namespace game
