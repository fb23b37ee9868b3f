#pragma once
// TouchInputButton: an on-screen control that presses a named button of TouchInput while a
// finger (or the mouse) holds it, and optionally pushes an axis to a value meanwhile (a steering
// button: axis "Horizontal", value -1). Put it on an object with a graphic that takes hits.
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class TouchInputButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnDisable() override;

    const std::string& buttonName() const { return buttonName_; }
    void setButtonName(std::string n) { buttonName_ = std::move(n); }
    const std::string& axisName() const { return axisName_; }
    void setAxisName(std::string n) { axisName_ = std::move(n); }
    float axisValue() const { return axisValue_; }
    void setAxisValue(float v) { axisValue_ = v; }
    Event<>& onDown() { return onDown_; }
    Event<>& onUp() { return onUp_; }
    bool pressed() const { return !pointers_.empty(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

private:
    friend struct TouchInputButtonFields;
    void Release();
    std::string buttonName_;
    std::string axisName_;
    float axisValue_ = 1.0f;
    Event<> onDown_, onUp_;
    std::set<int> pointers_;
    int claim_ = 0;
};

}  // namespace engine
