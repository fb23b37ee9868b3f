/*
 * Recomputes the pitch from the clock on each update, so no phase is stored.
 */
#include "engine/audio/DemoPitchSweep.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"

namespace engine {

void DemoPitchSweep::Update() {
    auto* source = GetComponent<AudioSource>();
    if (!source || period <= 0.0f) return;
    // With the default fields, 1 s gives a pitch of 1.4 and 3 s gives 0.6.
    const float phase = Time::time() * 6.2831853f / period;
    source->setPitch(basePitch + amplitude * std::sin(phase));
}

SKY_COMPONENT(DemoPitchSweep, Component) {
    t.Field("basePitch", &DemoPitchSweep::basePitch);
    t.Field("amplitude", &DemoPitchSweep::amplitude);
    t.Field("period", &DemoPitchSweep::period);
}

}  // namespace engine
