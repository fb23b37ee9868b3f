/*
 * Holds a tree of local poses and derives world poses from them on demand. Setters store local
 * values and end in MarkDirty, which raises a version count and flags the subtree; world getters
 * go through UpdateWorld, which refreshes a flagged cache, ancestors first. World-space setters
 * convert into the parent's space before storing. A parentless object sits in its scene's root
 * list instead of a child list, so reparenting has to keep both kinds of list in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

// A dirty transform's descendants are all dirty too (cleaning one cleans its ancestors first),
// so the marking stops where it finds one: a pose written again before anyone read it costs
// nothing below it.
void Transform::MarkDirty() {
    // Raised even if the pose is already dirty, because hasChanged() compares versions and must
    // see writes that the early exit in MarkWorldDirty skips.
    ++ownVersion_;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkWorldDirty();
}

// Summing own counts up the chain lets a write to an ancestor show here without visiting its
// descendants: own 2, parent 3 and grandparent 1 give 6, and a write to the grandparent gives 7.
unsigned Transform::version() const {
    uint64_t v = ownVersion_;
    for (const Transform* p = parent_; p; p = p->parent_) v += p->ownVersion_;
    return static_cast<unsigned>(v);
}

// Stops short of the ancestor, so the ancestor's own movement doesn't count, only changes of pose
// relative to it.
unsigned Transform::VersionBelow(const Transform& ancestor) const {
    uint64_t v = 0;
    for (const Transform* t = this; t && t != &ancestor; t = t->parent_) v += t->ownVersion_;
    return static_cast<unsigned>(v);
}

bool Transform::hasChanged() const { return changed_ || version() != changeSeen_; }

// Storing the current version makes false mean no change since now, in this transform or above it.
void Transform::setHasChanged(bool v) {
    changed_ = v;
    changeSeen_ = version();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        // This call must come first: it brings the parent up to date, so that worldRotation_ can
        // be read straight from it below.
        const Matrix4x4& pm = parent_->localToWorldMatrix();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldPosition_ = pm.MultiplyPoint3x4(localPosition_);
        localToWorld_ = pm * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        localToWorld_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    }
    dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Writes both fields before one MarkDirty, so the version rises once, not twice.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
    MarkDirty();
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = Quaternion::Normalize(q);
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
    MarkDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled chain
// it only approximates the matrix.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Inverse of T * R * S without a general matrix inverse.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    // The parent has already been undone; now translation, rotation and scale are undone in that
    // order. With position 3, scale 2 and no rotation, 7 becomes (7 - 3) / 2 = 2. A zero scale has
    // no inverse and yields 0 on that axis.
    local = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    return {local.x * inv(localScale_.x), local.y * inv(localScale_.y), local.z * inv(localScale_.z)};
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
    local = Quaternion::Inverse(localRotation_) * local;
    auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    return {local.x * inv(localScale_.x), local.y * inv(localScale_.y), local.z * inv(localScale_.z)};
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    if (relativeTo == Space::World) setPosition(position() + translation);
    else setPosition(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion r = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        setLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        setRotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // The offset from the pivot is turned, then added back: pivot x = 2 and position x = 5 give x
    // = -1 after a half turn about y.
    const Vector3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

const Transform& Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Matches one path segment per level, skipping children pending destruction. If a same-named child
// lacks the rest, the next sibling is tried; a trailing slash finds nothing.
Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().IsPendingDestroy() || c->gameObject().name() != first) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject().scene()) {
        for (GameObject* g : s->GetRootGameObjects()) roots.push_back(&g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

template <typename T>
static void MoveInList(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so index is the final place: moving A to 2 in A, B, C gives B, C,
    // A. SetAsLastSibling relies on the clamp.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        MoveInList(parent_->children_, this, index);
    } else if (Scene* s = gameObject().scene()) {
        MoveInList(s->roots_, &gameObject(), index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as its own child, which also makes SetParent refuse itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Leaves the object in neither a child list nor the root list; SetParent adds it to one
// afterwards.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
        ++parentingVersion_;
    } else if (Scene* s = gameObject().scene()) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &gameObject()), roots.end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose is read before detaching, while it still follows from the old parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const uint64_t before = version();
    DetachFromParent();
    parent_ = parent;
    ++parentingVersion_;
    // The version sums the own changes up the chain: under a new parent it must still move on.
    const uint64_t after = version();
    // Own 2 under a parent at 5 gives 7; under a new parent at 1 it would fall to 3, so 5 is added
    // and the sum becomes 8. Otherwise a reader could meet an old number again and miss the move.
    if (after <= before) ownVersion_ += before - after + 1;
    GameObject& go = gameObject();
    if (parent) {
        parent->children_.push_back(this);
        if (parent->gameObject().scene() != go.scene()) go.MoveToScene(*parent->gameObject().scene());
    } else if (Scene* s = go.scene()) {
        s->roots_.push_back(&go);
    }
    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(wp) : wp;
        localRotation_ = parent ? Quaternion::Normalize(Quaternion::Inverse(parent->rotation()) * wr) : wr;
        if (parent) {
            const Vector3 ps = parent->lossyScale();
            auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            // World scale 2 under a parent scale of 4 becomes local 0.5; a zero parent scale gives
            // 0.
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localScale_ = ws;
        }
    }
    MarkDirty();
    if (Engine::Exists()) Engine::Get().OnActiveChanged(go);
}

}  // namespace engine

