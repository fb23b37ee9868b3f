#pragma once
// Transform: position, rotation and scale of a scene object, relative to its parent. World
// values are cached and refreshed lazily when the object or an ancestor moves.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    bool WantsUpdates() const override { return false; }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& e) { setRotation(Quaternion::Euler(e)); }

    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quaternion::Euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void setForward(const Vector3& f) { setRotation(Quaternion::LookRotation(f)); }
    void setUp(const Vector3& u) { setRotation(Quaternion::FromToRotation(Vector3::up, u)); }
    void setRight(const Vector3& r) { setRotation(Quaternion::FromToRotation(Vector3::right, r)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    const Transform& root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a '/'-separated path of names ("Body/Wheel"), inactive ones included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    void DetachChildren();

    // Set whenever this transform or an ancestor changes; whoever reads it clears it.
    bool hasChanged() const;
    void setHasChanged(bool v);
    // Moves on with every change of this transform or an ancestor (cheap change detection): the
    // sum of the own change counts up the chain, so a change costs nothing below it.
    unsigned version() const;
    // The same up to, not including, `ancestor`: moves on only when this transform moves within
    // it. `ancestor` must be an ancestor (or itself: then 0).
    unsigned VersionBelow(const Transform& ancestor) const;
    // Moves on whenever any transform anywhere changes parent: a per-step check of who was
    // reparented can be skipped while it stands still.
    static uint64_t parentingVersion() { return parentingVersion_; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void MarkWorldDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Matrix4x4 localToWorld_;
    uint64_t ownVersion_ = 1;   // changes of this transform itself
    bool changed_ = true;       // hasChanged, set by hand or since
    static inline uint64_t parentingVersion_ = 0;
    unsigned changeSeen_ = 0;   // the version when it was last set

};

}  // namespace engine

#include "engine/core/Hierarchy.h"
