#pragma once
// Toggle: a Selectable with an on/off state, flipped by a click; its check graphic fades in and
// out with the state and onValueChanged reports the new one.
#include "engine/data/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    void OnEnable() override;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* g) { graphic_ = g; }
    Event<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    friend struct ToggleFields;
    void Set(bool on, bool notify, bool instant);
    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Event<bool> onValueChanged_;
};

}  // namespace engine
