#pragma once
// Colliders: the shapes the physics world sees. A collider belongs to the nearest Rigidbody on
// its object or above it (the body's compound shape is every enabled collider down to, not
// including, another Rigidbody); a collider with no body above it is static. Triggers report
// overlaps instead of colliding. A collider's layer is its object's layer.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;

namespace engine {

namespace detail {
struct PhysicsActor;
struct ShapeBundle;
}  // namespace detail

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;
    bool WantsUpdates() const override { return false; }

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& material);
    // Shorthands for the material's dynamic friction and bounciness.
    float friction() const { return material_.dynamicFriction; }
    float bounciness() const { return material_.bounciness; }

    // The body this collider is part of (or attached to, for triggers); null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider (empty while it is not in the world).
    Bounds bounds() const;

    // Shape, in the collider object's local space scaled by `scale` (its lossy scale).
    // Null for colliders without a Bullet shape (the wheel collider).
    virtual std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3& scale) const = 0;
    // Local offset of the shape's centre within the object.
    virtual Vector3 shapeCenter() const { return Vector3::zero; }
    // Local rotation of the shape within the object.
    virtual Quaternion shapeRotation() const { return Quaternion::identity; }
    // Volume used to share a body's mass among its colliders, m^3.
    virtual float volume(const Vector3& scale) const = 0;
    // False for colliders the physics world does not simulate as a shape.
    virtual bool providesShape() const { return true; }
    // True for shapes that only exist as part of a body's compound (the wheel's bump stop).
    virtual bool needsBody() const { return false; }
    // True for the character capsule, which moves itself and pushes nothing.
    virtual bool isCharacter() const { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The shape changed: rebuild what uses it at the next physics step.
    void ShapeChanged();
    const detail::PhysicsActor* ownActor() const { return actor_; }

private:
    friend class PhysicsWorld;
    friend struct ColliderFields;
    bool isTrigger_ = false;
    PhysicMaterial material_;

    // World bookkeeping.
    bool registered_ = false;
    bool dirty_ = false;
    unsigned seq_ = 0;                          // registration order, for deterministic sorting
    Rigidbody* owner_ = nullptr;                // body whose compound holds this collider
    Rigidbody* attached_ = nullptr;             // owner, or the body a trigger follows
    detail::PhysicsActor* actor_ = nullptr;     // own actor (static, trigger, character)
    int childIndex_ = -1;                       // index in the owner's compound
    Transform* parentSeen_ = nullptr;           // parent at the last rebuild (reparent detection)
    Vector3 relPosition_;                       // pose in its body's frame at the last sync
    Quaternion relRotation_;
};

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);

    std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }
    float volume(const Vector3& scale) const override;

private:
    friend struct ColliderFields;
    Vector3 center_ = Vector3::zero;
    Vector3 size_ = Vector3::one;
};

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    float radius() const { return radius_; }
    void setRadius(float r);

    std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }
    float volume(const Vector3& scale) const override;

private:
    friend struct ColliderFields;
    Vector3 center_ = Vector3::zero;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }  // end to end, caps included
    void setHeight(float h);
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void setDirection(int axis);

    std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }
    float volume(const Vector3& scale) const override;

private:
    friend struct ColliderFields;
    Vector3 center_ = Vector3::zero;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
