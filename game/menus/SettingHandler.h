#pragma once
// SettingHandler: the settings panel's volume sliders. Each time the panel opens the sliders
// show the stored "Music" and "Sound"; moving one stores its value and applies it at once through
// the sound manager. Imagee (a hint) shows while the main-menu tutorial has never been finished.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace game {

class SettingHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> Imagee;
    engine::Ref<engine::Slider> _sound;
    engine::Ref<engine::Slider> _music;

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnEnable() override;
    void ChangeMusic();
    void ChangeSound();
};

}  // namespace game
