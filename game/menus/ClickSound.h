#pragma once
// ClickSound: the UI click for controls of a scene without a menu manager of its own (the
// garage's back button); `_buttonsound` plays it when the sound manager exists.
#include "engine/core/Component.h"

namespace game {

class ClickSound : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void _buttonsound();
};

}  // namespace game
