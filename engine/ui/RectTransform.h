#pragma once
// RectTransform: the rectangle of a UI element, placed relative to its parent's rectangle. It is a
// component beside the object's Transform (which stays the single source of the world pose):
// the rectangle's anchors, pivot, anchored position and size decide the Transform's local
// position, while the Transform's own local rotation and scale apply as they are.
//
//   anchorMin / anchorMax   points of the parent rectangle, 0..1 on each axis; equal anchors pin
//                           the element to a point, different ones stretch it with the parent
//   pivot                   the point of the element (0..1) that the anchored position places
//   anchoredPosition        pivot offset from the anchor reference point, in canvas units
//   sizeDelta               size minus the anchors' span (the size itself for pinned anchors)
//
// Units are canvas units: 1920x1080 reference pixels under a scaled canvas. y runs up.
// Moving the Transform directly (setLocalPosition, SetParent keeping the world pose) is picked up:
// the anchored position follows it.
//
// Every change of a rectangle's values tells the UI system to lay out again; a direct move or a
// new parent is noticed at its next look (NoticeChange), so an unchanged UI costs no layout pass
// and a moving element (a bobbing hand) only its own take-over.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    ~RectTransform() override;
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The rectangle on an object, added when it has none.
    static RectTransform& Of(GameObject& go);
    // The rectangle of the parent object, or null.
    RectTransform* parentRect() const;

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void setAnchoredPosition3D(const Vector3& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins the element to one edge of its parent at an inset, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space (screen pixels for an overlay canvas): bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    // Axis-aligned screen rectangle of the world corners (origin bottom left).
    Rect ScreenRect() const;

    // Writes the Transform's local position from the anchors and the parent's rectangle, after
    // taking over any direct move of the Transform. The UI system calls it for every element
    // each frame (a parent may have changed size); setters call it at once.
    void Apply();
    // The anchor reference point in the parent's local space.
    Vector2 AnchorReference() const;
    // The canvas drives its own rectangle; the layout leaves a driven one alone.
    void setDriven(bool driven);
    bool driven() const { return driven_; }

    // Every rectangle that has woken (and is not destroyed), for the UI system's look for moves.
    static const std::vector<RectTransform*>& Woken() { return WokenList(); }
    // What happened to the Transform since the last call: nothing, a move in the plane, or a
    // new parent.
    enum class Change { None, Moved, Reparented };
    Change NoticeChange();
    // The parent lays its children out with an enabled layout group.
    bool InLayoutGroup() const;

private:
    friend struct RectTransformFields;
    void TakeOverTransformMove() const;
    // Apply here and below after a change of this rectangle; `changed` asks for a layout pass.
    void ApplyAndBelow(bool changed);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchored_;  // the local z stays in the Transform
    Vector2 sizeDelta_{100.0f, 100.0f};

    // What Apply last wrote into the Transform, to notice moves made through it.
    mutable bool applied_ = false;
    mutable Vector2 written_;
    bool driven_ = false;

    // What NoticeChange last saw.
    Transform* seenParent_ = nullptr;
    Vector2 seenLocal_;
    int wokenSlot_ = -1;
    static std::vector<RectTransform*>& WokenList();
};

}  // namespace engine
