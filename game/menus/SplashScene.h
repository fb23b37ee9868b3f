#pragma once
// SplashScene: the first scene of the build. It shows the intro for a fixed 4 s of game time,
// then runs the sound manager's first initialisation (the first-run volumes) and loads the main
// menu (build index 1). The sound and ads managers that live through the whole run sit beside it
// in the splash scene; without a sound manager it still moves on.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class SplashScene : public engine::Component {
public:
    static constexpr float IntroSeconds = 4.0f;

    // The intro that plays by itself (its own tweens); nothing here drives it.
    engine::Ref<engine::GameObject> videoPlayer;

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnVideoCompleted();
};

}  // namespace game
