#pragma once
// EventSystem: turns the mouse and every finger into pointer events for the UI, at the start of
// each frame (right after input), so every component of the frame sees their effects:
//   enter / exit    the pointer moves onto or off an element (and its parents)
//   down / up       a press on an element; the release goes to the element that was pressed
//   click           released over the element it pressed
//   begin drag / drag / end drag   a pressed pointer moved past the drag threshold (10 px) over a
//                   drag handler; the drag cancels the press's click (a scroll view's child
//                   button gets its up, no click)
//   scroll          the mouse wheel over an element
// Each finger is its own pointer (pointer id = finger id), the mouse is pointer -1. A finger
// that slides from one button onto another: the first gets exit (and its up at release, no
// click), the second gets enter, no press and no click. When fingers touch the screen the mouse
// is ignored for that frame; in touch mode the mouse is a finger.
// The mouse is a pointer once it has shown itself (moved, pressed or scrolled); before that its
// position is nowhere, so a headless run routes nothing and costs no hit tests.
// Hit tests walk the root canvases from the top (highest sorting order) and each canvas from
// the front; graphics that do not take hits, groups that let pointers through and masks that
// clip the point are skipped.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class UISystem;

class EventSystem {
public:
    explicit EventSystem(UISystem& ui) : ui_(ui) {}

    // The event system of the engine's UI system.
    static EventSystem& current();

    // Every UI element under a screen point, front to back (input blockers do not count here).
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // Whether the pointer (-1 the mouse, else a finger id) is over a UI element, as of this
    // frame's events; an input blocker under it counts as UI.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Whether a screen point is over a UI element or claimed by an input blocker.
    bool IsPointOverUI(Vector2 screenPoint);

    // A blocker claims screen points (a full-screen ad card): while it claims a pointer's
    // position, UI under it gets no pointer events. Returns a token for RemoveInputBlocker.
    int AddInputBlocker(std::function<bool(Vector2 screenPoint)> claims);
    void RemoveInputBlocker(int token);
    bool Blocked(Vector2 screenPoint) const;

    // Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold() const { return dragThreshold_; }
    void setPixelDragThreshold(int px) { dragThreshold_ = px; }

    // The state of a pointer, or null when there is none (a finger not on the screen).
    const PointerEventData* pointer(int pointerId) const;

    // One frame of pointer input (the UI system calls it at the start of the frame).
    void Process();
    // Lets go of every pointer: releases (no clicks), ends drags, exits.
    void ReleaseAll();
    // Forgets every pointer without events (the scene they point into is unloading).
    void Clear() { pointers_.clear(); }

private:
    void ProcessPointer(PointerEventData& e, bool pressed, bool released, bool isTouch);
    void ProcessPress(PointerEventData& e, GameObject* over);
    void ProcessRelease(PointerEventData& e, GameObject* over);
    void ProcessDrag(PointerEventData& e);
    void HandleExitEnter(PointerEventData& e, GameObject* newEnter);
    RaycastResult FirstHit(Vector2 screenPoint);

    UISystem& ui_;
    std::map<int, PointerEventData> pointers_;
    std::map<int, std::function<bool(Vector2)>> blockers_;
    int nextBlocker_ = 1;
    int dragThreshold_ = 10;
    Vector2 lastMouse_;
    bool haveMouse_ = false;
    bool mouseShown_ = false;  // the mouse has moved, pressed or scrolled once
};

}  // namespace engine
