#pragma once
// CoinBalance: shows the stored coin balance on a label, never below 0 (the balance itself may
// be negative after a lost race), refreshed whenever the label is shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class CoinBalance : public engine::Component {
public:
    engine::Ref<engine::Text> label;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void Refresh();
};

}  // namespace game
