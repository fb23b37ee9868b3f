#pragma once
// AudioListener: the ears of the scene. Several may exist; the one enabled last is active, and
// when it goes the one enabled before it takes over. With none, sounds are heard from the world
// origin. The global volume and pause apply to every source.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static float volume();
    static void setVolume(float volume);  // 0 .. 1 (above 1 amplifies)
    // Pauses every source except those that ignore the listener's pause.
    static bool pause();
    static void setPause(bool paused);

    // The listener the mix is heard from, or null.
    static AudioListener* active();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }
};

}  // namespace engine
