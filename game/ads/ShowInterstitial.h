#pragma once
// ShowInterstitial: put on a panel (a race result, say) to show an interstitial ad the first time
// the panel is shown, when the ads manager exists.
#include "engine/core/Component.h"

namespace game {

class ShowInterstitial : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void Start() override;
};

}  // namespace game
