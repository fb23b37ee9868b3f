#include "game/race/RacingStats.h"

#include "engine/core/Format.h"
#include "engine/data/Reflect.h"

namespace game {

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
    }
    return points_;
}

int RacingStats::GetPosition(const engine::Vector3& v) const {
    const std::vector<engine::Vector3>& points = Points();
    int best = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = (v - points[i]).sqrMagnitude();  // the same order as the distance
        if (best == 0 || d < bestDistance) {
            best = static_cast<int>(i) + 1;
            bestDistance = d;
        }
    }
    return best;
}

int RacingStats::Rank() const {
    const int p = player ? GetPosition(player->transform().position()) : 0;
    int rank = static_cast<int>(opponents.size()) + 1;
    for (const auto& o : opponents) {
        if (o && GetPosition(o->transform().position()) < p) --rank;
    }
    return rank;
}

void RacingStats::Update() {
    if (!isRaceStar) return;
    if (_playerpos) _playerpos->setText(engine::ToText(Rank()));
}

SKY_COMPONENT(RacingStats, engine::Component) {
    t.Field("waypoints", &RacingStats::waypoints);
    t.Field("opponents", &RacingStats::opponents);
    t.Field("player", &RacingStats::player);
    t.Field("_playerpos", &RacingStats::_playerpos);
    t.Field("isRaceStar", &RacingStats::isRaceStar);
}

}  // namespace game
