#pragma once
// Two clickable labels of the display options. A click anywhere on the label's own rectangle
// acts (the label's text must take pointer hits).
//   TargetFrameSwitch  the frame-rate cap: 30 on a phone and 60 elsewhere at first activation,
//                      then each click swaps 60 and 30. Label "Max FPS: {0}".
//   QualitySwitch      the graphics quality level, kept in the stored "Quality": applied at first
//                      activation, each click selects the next level (wrapping to the first).
//                      Label "Quality: {0}" with the level's name.
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Text;
}

namespace game {

class TargetFrameSwitch : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Text> CurrentFpsText;

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // The click's work, for bound events too.
    void Switch();

private:
    void ShowCap();
};

class QualitySwitch : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Text> CurrentFpsText;

    // The stored choice; the engine's present level while none is stored.
    static int QualityIndex();
    static void setQualityIndex(int index);

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void Switch();

private:
    void Apply();
};

}  // namespace game
