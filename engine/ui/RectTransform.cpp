/*
 * Turns anchors, pivot, anchored position and size into the local x and y of the object's
 * Transform, and reads moves made straight on the Transform back into the anchored position.
 * Setters take over a pending move first, then store the new value, then call Apply, so neither
 * side overwrites the other. Sizes are not cached: rect() works them out through the chain of
 * parent rectangles on every call. A static list of woken rectangles, in which each one remembers
 * its own slot, lets other code look for moves.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Exactly different (Vector2's == forgives 1e-5): any change at all may move the layout.
bool Differs(Vector2 a, Vector2 b) { return a.x != b.x || a.y != b.y; }

// Re-places every rectangle below `t`: their anchor points moved with the parent's size.
void ApplyBelow(Transform& t) {
    // Goes on through children without a rectangle, so rectangles deeper down are reached too.
    for (Transform* child : t.children()) {
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Apply();
        ApplyBelow(*child);
    }
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return *go.AddComponent<RectTransform>();
}

std::vector<RectTransform*>& RectTransform::WokenList() {
    // Never destroyed: rectangles of an engine torn down at exit still take themselves off it.
    static auto* list = new std::vector<RectTransform*>();
    return *list;
}

RectTransform::~RectTransform() {
    // A slot of -1 means Awake never ran, so the list has no entry to remove.
    if (wokenSlot_ < 0) return;
    // Swap-remove: the order of the list means nothing.
    std::vector<RectTransform*>& woken = WokenList();
    // If this is itself the last entry, it is written over itself and then popped.
    RectTransform* last = woken.back();
    woken[static_cast<size_t>(wokenSlot_)] = last;
    last->wokenSlot_ = wokenSlot_;
    woken.pop_back();
}

void RectTransform::Awake() {
    // A second entry would outlive the object, since the destructor removes just one slot.
    if (wokenSlot_ >= 0) return;
    std::vector<RectTransform*>& woken = WokenList();
    wokenSlot_ = static_cast<int>(woken.size());
    woken.push_back(this);
    // Keeps the first NoticeChange from reporting the parent it woke under as a new one.
    seenParent_ = transform().parent();
}

void RectTransform::OnEnable() {
    Apply();
    UISystem::MarkLayoutDirty();
}

void RectTransform::OnDisable() { UISystem::MarkLayoutDirty(); }

// Compares with the last look and then remembers the present state, so a change is reported once.
// A new parent hides a move made in the same interval. Apply stores its target in seenLocal_ as
// well, so its own writes do not count as moves.
RectTransform::Change RectTransform::NoticeChange() {
    const Transform& t = transform();
    const Vector3& local = t.localPosition();
    Change change = Change::None;
    if (t.parent() != seenParent_) change = Change::Reparented;
    else if (local.x != seenLocal_.x || local.y != seenLocal_.y) change = Change::Moved;
    seenParent_ = t.parent();
    seenLocal_ = Vector2(local.x, local.y);
    return change;
}

bool RectTransform::InLayoutGroup() const {
    const Transform* p = transform().parent();
    const auto* group = p ? p->gameObject().GetComponent<HorizontalOrVerticalLayoutGroup>() : nullptr;
    return group && group->enabled();
}

void RectTransform::setDriven(bool driven) {
    if (driven == driven_) return;
    driven_ = driven;
    UISystem::MarkLayoutDirty();
}

// Places this rectangle and those below even when the value is the same; `changed` only decides
// about the layout pass.
void RectTransform::ApplyAndBelow(bool changed) {
    Apply();
    ApplyBelow(transform());
    if (changed) UISystem::MarkLayoutDirty();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero;
    const Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(Vector2(-pivot_.x * size.x, -pivot_.y * size.y), size);
}

// The pivot picks the point between the two anchors. Example: a parent from -200 to 200 with
// anchors 0.25 and 0.75 gives 0 for pivot 0.5 and -100 for pivot 0.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vector2::zero;
    const Rect pr = parent->rect();
    return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// A local position other than the last written one was set by someone else. Example: reference
// 100, anchored 50, written 150; a move to 170 makes anchored 70. It must run before anchors or
// pivot change, because the reference point is computed from their present values. Getters call it
// too, hence const with mutable fields.
void RectTransform::TakeOverTransformMove() const {
    // Before the first Apply the stored anchored position wins over whatever the Transform holds.
    if (!applied_) return;
    const Vector3& local = transform().localPosition();
    if (local.x == written_.x && local.y == written_.y) return;
    const Vector2 now(local.x, local.y);
    anchored_ = now - AnchorReference();
    written_ = now;
    // A layout group places its children back where it wants them.
    if (InLayoutGroup()) UISystem::MarkLayoutDirty();
}

void RectTransform::Apply() {
    TakeOverTransformMove();
    // A driven rectangle takes moves over but never writes the Transform here.
    if (driven_) return;
    const Vector2 target = AnchorReference() + anchored_;
    const Vector3& local = transform().localPosition();
    if (!applied_ || local.x != target.x || local.y != target.y) {
        transform().setLocalPosition(Vector3(target.x, target.y, local.z));
    }
    written_ = target;
    seenLocal_ = target;
    applied_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
    TakeOverTransformMove();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    // Without this, Apply would find the pending move and replace the new value with it.
    TakeOverTransformMove();
    if (Differs(anchored_, v)) UISystem::MarkLayoutDirty();
    anchored_ = v;
    Apply();
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return Vector3(a.x, a.y, transform().localPosition().z);
}

void RectTransform::setAnchoredPosition3D(const Vector3& v) {
    TakeOverTransformMove();
    if (Differs(anchored_, Vector2(v.x, v.y))) UISystem::MarkLayoutDirty();
    anchored_ = Vector2(v.x, v.y);
    const Vector3& local = transform().localPosition();
    // Keeps x and y as they are, so the take-over inside Apply sees no move.
    if (local.z != v.z) transform().setLocalPosition(Vector3(local.x, local.y, v.z));
    Apply();
}

void RectTransform::setAnchorMin(Vector2 v) {
    TakeOverTransformMove();
    const bool changed = Differs(anchorMin_, v);
    anchorMin_ = v;
    ApplyAndBelow(changed);
}

void RectTransform::setAnchorMax(Vector2 v) {
    TakeOverTransformMove();
    const bool changed = Differs(anchorMax_, v);
    anchorMax_ = v;
    ApplyAndBelow(changed);
}

// The anchored position keeps its numbers, so the rectangle shifts: at width 100 with pinned
// anchors, going from pivot 0.5 to 0 moves it 50 to the right.
void RectTransform::setPivot(Vector2 v) {
    TakeOverTransformMove();
    const bool changed = Differs(pivot_, v);
    pivot_ = v;
    ApplyAndBelow(changed);
}

void RectTransform::setSizeDelta(Vector2 v) {
    TakeOverTransformMove();
    const bool changed = Differs(sizeDelta_, v);
    sizeDelta_ = v;
    ApplyAndBelow(changed);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

// Moves the lower-left corner and holds the upper-right one. Example: pivot 0.5, sizeDelta 100,
// anchored 0, new value -30: offset is 20, sizeDelta 80, anchored 10, and offsetMax stays 50.
void RectTransform::setOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    TakeOverTransformMove();
    sizeDelta_ -= offset;
    anchored_ += offset * (Vector2::one - pivot_);
    ApplyAndBelow(Differs(offset, Vector2::zero));
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2::one - pivot_); }

void RectTransform::setOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    TakeOverTransformMove();
    sizeDelta_ += offset;
    anchored_ += offset * pivot_;
    ApplyAndBelow(Differs(offset, Vector2::zero));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero;
    Vector2 sd = sizeDelta_;
    // Solves the size formula of rect() for sizeDelta: size 300 in a parent of 400 with anchors 0
    // and 1 gives -100.
    sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    TakeOverTransformMove();
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // Top and right insets count inwards, hence the minus. Example: size 100, pivot 0.5, inset 10
    // give -60 at the right edge and 60 at the left.
    anchored_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    ApplyAndBelow(true);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = Vector3(r.xMin(), r.yMin(), 0);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

Rect RectTransform::ScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Under rotation any corner can be the outermost, so all four are compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, c[i].x), x1 = std::fmax(x1, c[i].x);
        y0 = std::fmin(y0, c[i].y), y1 = std::fmax(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

struct RectTransformFields {
    static void Reflect(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin_);
        t.Field("anchorMax", &RectTransform::anchorMax_);
        t.Field("pivot", &RectTransform::pivot_);
        t.Field("anchoredPosition", &RectTransform::anchored_);
        t.Field("sizeDelta", &RectTransform::sizeDelta_);
    }
};

SKY_COMPONENT(RectTransform, Component) { RectTransformFields::Reflect(t); }

}  // namespace engine
