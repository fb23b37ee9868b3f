#pragma once
// ShowcaseMenu: the main menu's way into the showcase and test scenes, the build list's scenes
// after the game's own. At first activation it copies its button once per such scene into
// `list`, labelled with the scene's name in words ("RenderDemo" reads "Render Demo"); a click
// plays the UI sound and loads that scene. A scene added to the build shows up by itself.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ShowcaseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> buttonTemplate;  // an inactive button with a text label below it
    engine::Ref<engine::Transform> list;             // where the copies go (a layout group)
    int firstSceneIndex = 5;                         // build index of the first showcase scene

    bool WantsUpdates() const override { return false; }
    void Start() override;

    // "UIDemo" -> "UI Demo", "TestTrack" -> "Test Track".
    static std::string Words(std::string_view sceneName);
};

}  // namespace game
