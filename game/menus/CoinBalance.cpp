/*
 * Reads the stored coins and writes them to the label each time the component is enabled.
 */
#include "game/menus/CoinBalance.h"

#include <algorithm>
#include <string>

#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"

namespace game {

void CoinBalance::OnEnable() { Refresh(); }

void CoinBalance::Refresh() {
    // Only the text is limited: a stored -50 shows as 0 and stays -50.
    if (label) label->setText(std::to_string(std::max(0, engine::PlayerPrefs::GetInt(PrefKeys::Coins, 0))));
}

SKY_COMPONENT(CoinBalance, engine::Component) {
    t.Field("label", &CoinBalance::label);
    t.Op("Refresh", &CoinBalance::Refresh);
}

}  // namespace game
