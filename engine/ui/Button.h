#pragma once
// Button: a Selectable that raises onClick when a pointer presses and releases it without
// leaving it (and without the press turning into a drag of something else). Its pointer handlers
// are virtual, so game buttons can report enter, exit, press and release too.
#include "engine/data/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks the button as a pointer would (when active and interactable).
    void Press();

private:
    friend struct ButtonFields;
    Event<> onClick_;
};

}  // namespace engine
