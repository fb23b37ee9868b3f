#pragma once
// AIManager: the set-up of one opponent bike. At creation it switches on the AI path of the
// level being raced ("SelectedLevel": entry i of _aiPaths is level i's path) and gives it to
// the bike's racing driver, before the driver's first physics step, with the level's pace.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ai/AIPath.h"

namespace game {

class RaceAIControl;

class AIManager : public engine::Component {
public:
    engine::Ref<RaceAIControl> _racecontrol;    // the driver to configure
    std::vector<engine::Ref<AIPath>> _aiPaths;  // one path per level, by level number
    int index = 0;                              // the level number in use
    std::vector<float> PaceByLevel;             // factor on the driver's target speeds, by level number (1 past the end)

    // The most recently created manager.
    static AIManager* Instance() { return instance_.get(); }

    bool WantsUpdates() const override { return false; }
    void Awake() override;
    // Switches on the path of `index` again and hands it to the driver.
    void waitt();

private:
    inline static engine::Ref<AIManager> instance_;
};

}  // namespace game
