#pragma once
// SceneLink: lets scene data move between scenes. Load(name) is an operation for bound events,
// e.g. a button's click:
//   "onClick": [{"target": "Canvas", "component": "SceneLink", "op": "Load", "arg": "TestTrack"}]
// and with `escapeTo` set, the Escape key loads that scene (a way back from a showcase scene).
// Loads happen at the end of the frame; an unknown name is logged and ignored.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class SceneLink final : public Component {
public:
    std::string escapeTo;

    void Update() override;
    void Load(std::string sceneName);
};

}  // namespace engine
