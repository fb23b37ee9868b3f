#include "game/race/RacingStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/data/Reflect.h"
#include "game/race/LevelComplete.h"

namespace game {

namespace {

float Along(const engine::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const std::vector<engine::Vector3>& RacingStats::Points() const {
    bool same = pointsOf_.size() == waypoints.size();
    for (size_t i = 0; same && i < waypoints.size(); ++i) same = pointsOf_[i] == waypoints[i].get();
    if (!same) {
        points_.clear();
        pointsOf_.clear();
        for (const auto& w : waypoints) {
            pointsOf_.push_back(w.get());
            // A missing point is never the nearest.
            points_.push_back(w ? w->position() : engine::Vector3(1e30f, 1e30f, 1e30f));
        }
        engine::Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (size_t i = 0; i < points_.size(); ++i) {
            if (!waypoints[i]) continue;
            lo = engine::Vector3::Min(lo, points_[i]);
            hi = engine::Vector3::Max(hi, points_[i]);
        }
        finitePoints_ = std::all_of(points_.begin(), points_.end(), Finite);
        const engine::Vector3 spread = hi - lo;
        axis_ = spread.z >= spread.x && spread.z >= spread.y ? 2 : spread.y > spread.x ? 1 : 0;
        order_.resize(points_.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return Along(points_[a], axis_) < Along(points_[b], axis_); });
        keys_.resize(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) keys_[i] = Along(points_[order_[i]], axis_);
    }
    return points_;
}

int RacingStats::GetPosition(const engine::Vector3& v) const {
    Points();
    return Nearest(v);
}

int RacingStats::Nearest(const engine::Vector3& v) const {
    const std::vector<engine::Vector3>& points = points_;
    int best = 0;
    float bestDistance = 0.0f;
    if (!finitePoints_ || !Finite(v)) {
        // Odd numbers: every point in turn, the first of the nearest (or the first of all).
        for (size_t i = 0; i < points.size(); ++i) {
            const float d = (v - points[i]).sqrMagnitude();  // the same order as the distance
            if (best == 0 || d < bestDistance) {
                best = static_cast<int>(i) + 1;
                bestDistance = d;
            }
        }
        return best;
    }
    // Outward from v along the axis, nearer side first. A point's squared distance is never
    // below its squared gap on the axis (in floats too), and the gaps only grow outward, so a
    // side is done at its first gap beyond the best distance. Equal distances go to the lower
    // index, as a walk in route order finds them.
    const float c = Along(v, axis_);
    size_t right = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), c) - keys_.begin());
    size_t left = right;  // the next on the left is left - 1
    bool leftOpen = left > 0, rightOpen = right < keys_.size();
    auto look = [&](size_t k) {
        const int i = order_[k];
        const float d = (v - points[static_cast<size_t>(i)]).sqrMagnitude();
        if (best == 0 || d < bestDistance || (d == bestDistance && i + 1 < best)) {
            best = i + 1;
            bestDistance = d;
        }
    };
    while (leftOpen || rightOpen) {
        const float leftGap = leftOpen ? c - keys_[left - 1] : 0.0f;
        const float rightGap = rightOpen ? keys_[right] - c : 0.0f;
        if (leftOpen && (!rightOpen || leftGap <= rightGap)) {
            if (best != 0 && leftGap * leftGap > bestDistance) {
                leftOpen = false;
                continue;
            }
            look(--left);
            leftOpen = left > 0;
        } else {
            if (best != 0 && rightGap * rightGap > bestDistance) {
                rightOpen = false;
                continue;
            }
            look(right++);
            rightOpen = right < keys_.size();
        }
    }
    return best;
}

int RacingStats::Rank() const {
    Points();
    const int p = player ? Nearest(player->transform().position()) : 0;
    int rank = static_cast<int>(opponents.size()) + 1;
    for (const auto& o : opponents) {
        if (o && Nearest(o->transform().position()) < p) --rank;
    }
    return rank;
}

void RacingStats::Update() {
    if (!isRaceStar) return;
    // Over the line the place is settled: riders running on past the finish do not pass the player.
    const LevelComplete* finish = LevelComplete::Instance();
    const int place = finish ? finish->PlayerPlace() : 0;
    if (_playerpos) _playerpos->setText(engine::ToText(place > 0 ? place : Rank()));
}

SKY_COMPONENT(RacingStats, engine::Component) {
    t.Field("waypoints", &RacingStats::waypoints);
    t.Field("opponents", &RacingStats::opponents);
    t.Field("player", &RacingStats::player);
    t.Field("_playerpos", &RacingStats::_playerpos);
    t.Field("isRaceStar", &RacingStats::isRaceStar);
}

}  // namespace game
