/*
 * Turns a model about its up axis on its own, or by a finger's horizontal offset during a drag.
 * FirstTouch reduces touches and mouse to one touch record, and Update uses its phase to switch
 * between the two states. The idle turn comes before the input is read, so the frame of a press
 * still gets one idle step.
 */
#include "game/menus/ObjectRotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "game/race/PanelProps.h"

namespace game {

void ObjectRotator::Awake() { instance_ = this; }

void ObjectRotator::OnDestroy() {
    // A newer rotator may have taken the slot in its Awake; the test keeps an older one from
    // clearing it.
    if (instance_.get() == this) instance_ = nullptr;
}

bool ObjectRotator::TouchAreaPressed() const { return touchManager && touchManager->isPresseed; }

bool ObjectRotator::FirstTouch(engine::Touch& touch) {
    if (engine::Input::touchCount() > 0) {
        touch = engine::Input::GetTouch(0);
        return true;
    }
    // In touch mode the mouse is not consulted, so no finger means no input.
    if (engine::Input::touchMode()) return false;
    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool up = engine::Input::GetMouseButtonUp(0);
    // On the release frame the button is no longer held, so "up" has to be tested too or the Ended
    // phase would never be reported.
    if (!down && !up && !engine::Input::GetMouseButton(0)) return false;
    const engine::Vector3 m = engine::Input::mousePosition();
    touch.position = {m.x, m.y};
    touch.phase = down ? engine::TouchPhase::Began : up ? engine::TouchPhase::Ended : engine::TouchPhase::Moved;
    return true;
}

void ObjectRotator::Update() {
    const float dt = engine::Time::deltaTime();
    if (isRotating) transform().Rotate(engine::Vector3::up, rotationSpeed * dt, engine::Space::Self);
    engine::Touch touch;
    if (!FirstTouch(touch)) return;
    // Lifting the first finger restarts the spin wherever that finger went down.
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
        isRotating = true;
        isDragging = false;
    } else if (touch.phase == engine::TouchPhase::Began && TouchAreaPressed()) {
        isRotating = false;
        isDragging = true;
        dragOrigin = touch.position;
    }
    // Leaving the touch area pauses the turning but keeps the drag and its origin, until the
    // finger ends.
    if (isDragging && TouchAreaPressed()) {
        // At 1 degree per second per pixel, a finger 100 px right of the origin turns the model -2
        // degrees in a 0.02 s frame. On the first frame of a drag the offset is 0.
        transform().Rotate(engine::Vector3::up, -(touch.position.x - dragOrigin.x) * rotationSpeedfinger * dt,
                           engine::Space::World);
    }
}

SKY_COMPONENT(ObjectRotator, engine::Component) {
    t.Field("rotationSpeed", &ObjectRotator::rotationSpeed);
    t.Field("rotationSpeedfinger", &ObjectRotator::rotationSpeedfinger);
    t.Field("isRotating", &ObjectRotator::isRotating);
    t.Field("isDragging", &ObjectRotator::isDragging);
    t.Field("dragOrigin", &ObjectRotator::dragOrigin);
    t.Field("touchManager", &ObjectRotator::touchManager);
    t.Op("TouchDown", &ObjectRotator::TouchDown);
    t.Op("toucUp", &ObjectRotator::toucUp);
    t.Op("OnMouseDrag", &ObjectRotator::OnMouseDrag);
}

}  // namespace game
