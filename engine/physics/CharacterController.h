#pragma once
// CharacterController: an upright capsule moved by game code, not by forces. Move slides along
// what it hits; SimpleMove walks at a speed and falls under gravity. Other bodies collide with
// it; it pushes nothing.
#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : int { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController final : public Collider {
    float height_ = 2.0f;        // m, end to end
    float radius_ = 0.5f;        // m
    Vector3 center_ = Vector3::zero;  // object-local m
    float slopeLimit_ = 45.0f;   // degrees: steeper ground is a wall
    float stepOffset_ = 0.3f;    // m: ledges up to this height are stepped onto
    float skinWidth_ = 0.08f;    // m kept between the capsule and what it touches

public:
    float height() const { return height_; }
    void setHeight(float h);
    float radius() const { return radius_; }
    void setRadius(float r);
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float deg) { slopeLimit_ = deg; }
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float m) { stepOffset_ = m; }

    // Moves by `motion` (world m), sliding along colliders; returns what was touched.
    int Move(const Vector3& motion);
    // Walks at `speed` (m/s, its vertical part ignored) for this frame, falling under gravity.
    // True when grounded afterwards.
    bool SimpleMove(const Vector3& speed);
    bool isGrounded() const { return grounded_; }
    Vector3 velocity() const { return velocity_; }
    int collisionFlags() const { return flags_; }

    std::unique_ptr<detail::ShapeBundle> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }
    float volume(const Vector3& scale) const override;
    bool isCharacter() const override { return true; }

private:
    friend struct CharacterFields;
    // Moves along `motion`, sliding on what it hits; `reach` more metres are probed along the
    // first direction, so a capsule resting a skin's width above the ground still touches it.
    Vector3 Slide(Vector3 position, Vector3 motion, float reach, int& flags, bool& grounded);
    bool grounded_ = false;
    float fallSpeed_ = 0.0f;  // m/s, negative down
    Vector3 velocity_;
    int flags_ = CollidedNone;
};

}  // namespace engine
