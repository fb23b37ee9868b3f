#pragma once
// Demo scenes only: swings the pitch of the AudioSource on its object up and down over time, the
// way an engine revs, so a looping engine layer can be heard to change.
#include "engine/core/Component.h"

namespace engine {

class DemoPitchSweep final : public Component {
public:
    float basePitch = 1.0f;   // pitch at the middle of the swing
    float amplitude = 0.4f;   // +- pitch around the base
    float period = 4.0f;      // s for one rise and fall

    void Update() override;
};

}  // namespace engine
