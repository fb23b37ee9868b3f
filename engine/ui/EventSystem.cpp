/*
 * Turns touches and the mouse into pointer events for UI objects. Process updates one stored
 * PointerEventData per pointer and hands it to ProcessPointer, which hit-tests the position and
 * then runs press, release, hover, drag and scroll in that order. The stored data carries a press
 * across calls: ProcessPress records who took it and who may be dragged, and ProcessDrag and
 * ProcessRelease act on those records. Input blockers can claim a point, which then counts as UI
 * but hits no object.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr float kScrollPixelsPerStep = 30.0f;
constexpr float kMultiClickSeconds = 0.3f;

// Finds the nearest ancestor shared by both objects, where an object counts as its own ancestor:
// for a parent and its child the result is the parent. Null when either is null or they sit in
// separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = &a->transform(); ta; ta = ta->parent()) {
        for (Transform* tb = &b->transform(); tb; tb = tb->parent()) {
            if (ta == tb) return &ta->gameObject();
        }
    }
    return nullptr;
}

}  // namespace

EventSystem& EventSystem::current() { return UISystem::Get().eventSystem(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    std::vector<RaycastResult> out;
    const std::vector<Canvas*> canvases = ui_.Refresh();
    std::vector<UINode> nodes;
    // Canvases are taken from last drawn to first, and each one's nodes from the end of the list,
    // so the first result is the topmost hit, which FirstHit relies on.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        ui_.Gather(*canvas, nodes);
        for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
            const UINode& n = nodes[static_cast<size_t>(i)];
            Graphic* g = n.graphic;
            if (!g->raycastTarget() || !n.blocksRaycasts) continue;
            if (n.clipped && (p.x < n.clip.xMin() || p.x > n.clip.xMax() || p.y < n.clip.yMin() || p.y > n.clip.yMax())) continue;
            if (!RectTransformUtility::RectangleContainsScreenPoint(*n.rect, p)) continue;
            if (!g->IsRaycastLocationValid(p)) continue;
            RaycastResult r;
            r.gameObject = &g->gameObject();
            r.graphic = g;
            r.screenPosition = p;
            r.sortingOrder = canvas->sortingOrder();
            r.depth = i;
            out.push_back(std::move(r));
        }
    }
    return out;
}

RaycastResult EventSystem::FirstHit(Vector2 p) {
    if (Blocked(p)) return {};
    std::vector<RaycastResult> hits = RaycastAll(p);
    return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* e = pointer(pointerId);
    return e && (e->pointerEnter.get() != nullptr || Blocked(e->position));
}

bool EventSystem::IsPointOverUI(Vector2 p) { return Blocked(p) || !RaycastAll(p).empty(); }

int EventSystem::AddInputBlocker(std::function<bool(Vector2)> claims) {
    const int token = nextBlocker_++;
    blockers_[token] = std::move(claims);
    return token;
}

void EventSystem::RemoveInputBlocker(int token) { blockers_.erase(token); }

bool EventSystem::Blocked(Vector2 p) const {
    for (const auto& [token, claims] : blockers_) {
        if (claims && claims(p)) return true;
    }
    return false;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    const std::vector<Touch>& touches = Input::touches();
    std::set<int> seen;
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerEventData& e = pointers_[t.fingerId];
        e.pointerId = t.fingerId;
        e.button = PointerButton::Left;
        // A new touch has no earlier position of its own, so its first delta must be zero.
        e.delta = pressed ? Vector2::zero : t.position - e.position;
        e.position = t.position;
        e.scrollDelta = Vector2::zero;
        ProcessPointer(e, pressed, released, true);
        if (released) pointers_.erase(t.fingerId);
    }
    // A finger gone without an end (tracking lost): let it go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Ids below zero are skipped because the mouse entry, -1, is not in the seen set. The
        // missing finger is released at its last known position.
        if (it->first >= 0 && !seen.count(it->first)) {
            ProcessPointer(it->second, false, true, true);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    if (!touches.empty()) return;
    if (!Input::mousePresent()) {
        // Touch mode: the mouse is a finger; a mouse pointer left from before goes away.
        if (auto it = pointers_.find(-1); it != pointers_.end()) {
            ProcessPointer(it->second, false, true, true);
            pointers_.erase(it);
        }
        haveMouse_ = false;
        return;
    }
    const Vector3 m = Input::mousePosition();
    const Vector2 position(m.x, m.y);
    if (!mouseShown_) {
        // Until the mouse first moves, presses or scrolls, its position is no place at all (no
        // window has reported one; headless runs never get one): there is no pointer to route.
        mouseShown_ = position != Vector2::zero || Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) ||
                      Input::GetMouseButtonUp(0) || Input::mouseScrollDelta() != Vector2::zero;
        if (!mouseShown_) return;
    }
    PointerEventData& e = pointers_[-1];
    e.pointerId = -1;
    e.button = PointerButton::Left;
    e.delta = haveMouse_ ? position - lastMouse_ : Vector2::zero;
    e.position = position;
    e.scrollDelta = Input::mouseScrollDelta() * kScrollPixelsPerStep;
    lastMouse_ = position;
    haveMouse_ = true;
    ProcessPointer(e, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
}

void EventSystem::ProcessPointer(PointerEventData& e, bool pressed, bool released, bool isTouch) {
    e.Reset();
    e.pointerCurrentRaycast = FirstHit(e.position);
    GameObject* over = e.pointerCurrentRaycast.gameObject.get();
    // Press comes before release, so a button that goes down and up within one call can still
    // yield a whole click.
    if (pressed) ProcessPress(e, over);
    if (released) {
        ProcessRelease(e, over);
        // A lifted finger hovers over nothing, so it exits everything and skips drag and scroll;
        // the mouse goes on below because it still has a position.
        if (isTouch) {
            HandleExitEnter(e, nullptr);
            return;
        }
    }
    HandleExitEnter(e, over);
    ProcessDrag(e);
    if (e.IsScrolling() && over) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(e); });
    }
}

void EventSystem::ProcessPress(PointerEventData& e, GameObject* over) {
    e.eligibleForClick = true;
    // With a zero delta IsPointerMoving is false, so ProcessDrag does not begin a drag in the same
    // call as the press.
    e.delta = Vector2::zero;
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    // Hover is brought up to date first, so that a finger landing on a control sends enter before
    // down.
    HandleExitEnter(e, over);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // With no down handler in reach, the press goes to the object that could be clicked, so a
    // control that handles only clicks can still match in ProcessRelease.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    if (pressed && pressed == e.pointerPress.get() && now - e.clickTime < kMultiClickSeconds) ++e.clickCount;
    else e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = over;
    // Looked up apart from the press: a button inside a draggable list can hold the press while
    // the list is the drag target.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    e.pointerDrag = drag;
    if (drag) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(e);
        });
    }
}

void EventSystem::ProcessRelease(PointerEventData& e, GameObject* over) {
    GameObject* pressed = e.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* drag = e.pointerDrag.get();
    // The click handler found at release must be the object that took the press, so releasing
    // elsewhere gives no click. Dragging the pressed object itself leaves eligibleForClick set, so
    // a click can still follow; a drop is sent only when no click was.
    if (pressed && pressed == clickHandler && e.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (drag && e.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
    }
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    // The press is already cleared here, but dragging and pointerDrag stay set until OnEndDrag has
    // returned.
    if (drag && e.dragging) ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag = nullptr;
}

void EventSystem::ProcessDrag(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.get();
    if (!drag || !e.IsPointerMoving()) return;
    if (!e.dragging) {
        const float threshold = static_cast<float>(dragThreshold_);
        // Distance is measured from the press point, not from the last call, and compared squared.
        // With a threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and starts the drag; OnDrag
        // then follows in the same call.
        if (!e.useDragThreshold || (e.pressPosition - e.position).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
        }
    }
    if (!e.dragging) return;
    // A drag of something else takes the press away: its up now, and no click later.
    if (e.pointerPress.get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::HandleExitEnter(PointerEventData& e, GameObject* target) {
    GameObject* current = e.pointerEnter.get();
    if (!target || !current) {
        // Leaving everything (or nothing was entered): every hovered object gets its exit.
        const std::vector<Ref<GameObject>> hovered = std::move(e.hovered);
        // A moved-from vector is only guaranteed to be valid, not empty. The loop below walks the
        // local list, so changes to e.hovered cannot disturb it.
        e.hovered.clear();
        for (const Ref<GameObject>& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
        }
        e.pointerEnter = nullptr;
        if (!target) return;
        current = nullptr;
    }
    if (current == target) return;
    // Objects from the common ancestor up stay entered and get no event. Moving between two
    // children of one panel sends exit to the first and enter to the second, and nothing to the
    // panel.
    GameObject* common = CommonRoot(current, target);
    if (current) {
        for (Transform* t = &current->transform(); t; t = t->parent()) {
            if (common && &common->transform() == t) break;
            GameObject* go = &t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
            std::erase_if(e.hovered, [go](const Ref<GameObject>& h) { return h.get() == go || !h.get(); });
        }
    }
    e.pointerEnter = target;
    for (Transform* t = &target->transform(); t; t = t->parent()) {
        // With nothing entered before, common is null and the walk goes up to the root, entering
        // each parent.
        if (common && &common->transform() == t) break;
        GameObject* go = &t->gameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
        e.hovered.emplace_back(go);
    }
}

// Ends each press and hover with no object given as the one under the pointer. The entries are
// dropped only afterwards, and clearing haveMouse_ makes the next mouse delta zero instead of a
// jump.
void EventSystem::ReleaseAll() {
    for (auto& [id, e] : pointers_) {
        ProcessRelease(e, nullptr);
        HandleExitEnter(e, nullptr);
    }
    pointers_.clear();
    haveMouse_ = false;
}

}  // namespace engine
