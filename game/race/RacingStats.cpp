#include "game/race/RacingStats.h"

#include "engine/core/Format.h"
#include "engine/data/Reflect.h"

namespace game {

int RacingStats::GetPosition(const engine::Vector3& v) const {
    int best = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        if (!waypoints[i]) continue;
        const float d = engine::Vector3::Distance(v, waypoints[i]->position());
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
