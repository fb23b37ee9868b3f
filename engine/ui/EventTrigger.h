#pragma once
// EventTrigger: pointer events as bound events, so scene data can wire a control's press and
// release (or enter, exit, click) to operations without code:
//   {"type": "EventTrigger", "pointerDown": [{"target": "Game", "op": "BikeBoostDown"}],
//                            "pointerUp": [{"target": "Game", "op": "BikeBoostup"}]}
// It needs a graphic that takes hits on its object or below it. It takes no drags, so a trigger
// on a card inside a scroll view leaves the dragging to the scroll view.
#include "engine/core/Component.h"
#include "engine/data/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    bool WantsUpdates() const override { return false; }

    Event<>& pointerEnter() { return enter_; }
    Event<>& pointerExit() { return exit_; }
    Event<>& pointerDown() { return down_; }
    Event<>& pointerUp() { return up_; }
    Event<>& pointerClick() { return click_; }

    void OnPointerEnter(PointerEventData&) override { enter_.Invoke(); }
    void OnPointerExit(PointerEventData&) override { exit_.Invoke(); }
    void OnPointerDown(PointerEventData&) override { down_.Invoke(); }
    void OnPointerUp(PointerEventData&) override { up_.Invoke(); }
    void OnPointerClick(PointerEventData&) override { click_.Invoke(); }

private:
    friend struct EventTriggerFields;
    Event<> enter_, exit_, down_, up_, click_;
};

}  // namespace engine
