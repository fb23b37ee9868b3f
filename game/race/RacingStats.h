#pragma once
// RacingStats: the player's race position (1 = leading), shown each frame once the race
// controller starts it.
//
// Each frame while isRaceStar: p = the player's route position; rank = opponents + 1, less one
// for every opponent whose route position is below p. A route position is the index + 1 of the
// nearest route point (the first of equally near ones), or 0 without route points; so an
// opponent level with the player counts as ahead. Once the player has crossed the finish, the
// place it crossed in is shown instead.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"

namespace game {

class RacingStats : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> waypoints;  // the level's route points, in order
    std::vector<engine::Ref<engine::GameObject>> opponents;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Text> _playerpos;  // shows the rank
    bool isRaceStar = false;               // the display runs

    void Update() override;

    int GetPosition(const engine::Vector3& v) const;
    // The player's rank now (1 = leading).
    int Rank() const;

private:
    // Where the route points are: read once per set of points (they do not move), since the
    // display measures every rider against every point each frame; with them the points' order
    // along the axis the route spreads most on, so a search looks only at points that can win.
    const std::vector<engine::Vector3>& Points() const;
    int Nearest(const engine::Vector3& v) const;
    mutable std::vector<engine::Vector3> points_;
    mutable std::vector<const engine::Transform*> pointsOf_;
    mutable bool finitePoints_ = true;    // no point has a NaN or an infinity
    mutable int axis_ = 0;                // 0 x, 1 y, 2 z
    mutable std::vector<float> keys_;     // the points' coordinates on axis_, ascending
    mutable std::vector<int> order_;      // the point index of each key
};

}  // namespace game
