#pragma once
// Joystick: an on-screen stick. A finger (or the mouse) pressing its background takes hold of it;
// the handle follows that pointer within handleRange x the background's radius, and the values
// run -1..1 on each axis (0 centred). Inside the dead zone (a fraction of the radius) they read 0;
// beyond it they grow from 0 to 1 at the rim. Other fingers neither take it over nor move it.
// At the release the handle and values snap back to the centre (unless snapBack is off, then
// they stay where the finger left). With axis names set it also drives TouchInput's axes while
// held. onPointerDown / onPointerUp report the hold.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"
#include "engine/data/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {


enum class JoystickAxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
SKY_ENUM(JoystickAxisOptions, {"Both", 0}, {"Horizontal", 1}, {"Vertical", 2})

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnDisable() override;

    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    Vector2 Direction() const { return value_; }
    bool pressed() const { return pointerId_ != kNone; }
    // The pointer holding the stick (-1 the mouse), when pressed.
    int pointerId() const { return pointerId_; }

    float handleRange() const { return handleRange_; }
    void setHandleRange(float r) { handleRange_ = r; }
    float deadZone() const { return deadZone_; }
    void setDeadZone(float d) { deadZone_ = d; }
    JoystickAxisOptions axisOptions() const { return axisOptions_; }
    void setAxisOptions(JoystickAxisOptions o) { axisOptions_ = o; }
    bool snapBack() const { return snapBack_; }
    void setSnapBack(bool on) { snapBack_ = on; }
    // The area the stick is pressed in and measured against (its own rectangle when unset).
    RectTransform* background() const;
    void setBackground(RectTransform* r) { background_ = r; }
    RectTransform* handle() const { return handle_.get(); }
    void setHandle(RectTransform* r) { handle_ = r; }
    const std::string& horizontalAxisName() const { return horizontalAxis_; }
    void setHorizontalAxisName(std::string n) { horizontalAxis_ = std::move(n); }
    const std::string& verticalAxisName() const { return verticalAxis_; }
    void setVerticalAxisName(std::string n) { verticalAxis_ = std::move(n); }
    Event<>& onPointerDown() { return onPointerDown_; }
    Event<>& onPointerUp() { return onPointerUp_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    friend struct JoystickFields;
    static constexpr int kNone = -1000;
    void Follow(Vector2 screenPoint);
    void Release();
    void WriteAxes();

    float handleRange_ = 1.0f;
    float deadZone_ = 0.0f;
    JoystickAxisOptions axisOptions_ = JoystickAxisOptions::Both;
    bool snapBack_ = true;
    Ref<RectTransform> background_, handle_;
    std::string horizontalAxis_, verticalAxis_;
    Event<> onPointerDown_, onPointerUp_;

    Vector2 value_;
    int pointerId_ = kNone;
    int horizontalClaim_ = 0, verticalClaim_ = 0;
};

}  // namespace engine
