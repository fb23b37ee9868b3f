/*
 * Moves an upright capsule by sweeping it through the physics world, and supplies its shape and
 * volume. SimpleMove turns a speed and gravity into one frame's motion for Move, which runs Slide
 * for the horizontal part, for a possible step up, and last for the vertical part. The grounded_
 * left by one Move decides whether the next may step and how SimpleMove continues the fall, so
 * successive calls depend on each other.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void CharacterController::setHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CharacterController::setRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CharacterController::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

std::unique_ptr<detail::ShapeBundle> CharacterController::BuildShape(const Vector3&) const {
    auto b = std::make_unique<detail::ShapeBundle>();
    // height_ runs end to end, while Bullet wants the part between the caps: height 2 and radius
    // 0.5 leave 1. A height below the diameter gives 0, a sphere. Slide sizes its sweep capsule by
    // the same formula, and the two must stay equal.
    const float r = std::max(0.01f, radius_);
    b->shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, height_ - 2.0f * r));
    return b;
}

float CharacterController::volume(const Vector3&) const {
    const float r = std::max(0.01f, radius_);
    return Mathf::PI * r * r * (std::max(0.0f, height_ - 2.0f * r) + 4.0f / 3.0f * r);
}

Vector3 CharacterController::Slide(Vector3 position, Vector3 motion, float reach, int& flags, bool& grounded) {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Refresh();
    const float r = std::max(0.01f, radius_);
    const float skin = std::max(0.001f, skinWidth_);
    // Moves stop half a skin short of surfaces, so a sweep never starts touching one.
    const btCapsuleShape capsule(r, std::max(0.0f, height_ - 2.0f * r));
    detail::QueryFilter filter;
    filter.mask = static_cast<uint32_t>(PhysicsWorld::FilterMask(gameObject().layer()));
    filter.triggers = false;
    // Without this the sweep would start inside the controller's own capsule and hit it.
    if (const detail::PhysicsActor* own = ownActor()) filter.excludeObject = own->object.get();
    const float cosSlope = std::cos(slopeLimit_ * Mathf::Deg2Rad);
    for (int iteration = 0; iteration < 4; ++iteration) {
        const float len = motion.magnitude();
        if (len < 1e-6f) break;
        const Vector3 dir = motion / len;
        // The first pass looks further than it moves. With len 0.004, reach 0.08 and ground 0.04
        // below, the 0.084 probe finds the ground, travel becomes 0.04 - 0.04 = 0, and the capsule
        // is grounded without moving.
        const float probe = len + (iteration == 0 ? reach : 0.0f);
        RaycastHit hit;
        float fraction = 1.0f;
        const btTransform from = bt::Pose(position, Quaternion::identity);
        const btTransform to = bt::Pose(position + dir * probe, Quaternion::identity);
        if (!detail::SweepFirst(world.bullet(), capsule, from, to, filter, hit, fraction)) {
            position += motion;
            break;
        }
        // Stop half a skin short of the surface.
        const float travel = std::clamp(fraction * probe - skin * 0.5f, 0.0f, len);
        position += dir * travel;
        const Vector3 n = hit.normal;
        // At the default 45 degrees cosSlope is about 0.707: a flat floor (n.y = 1) is ground, a
        // 60 degree slope (n.y = 0.5) counts as a side.
        if (n.y >= cosSlope) {
            grounded = true;
            flags |= CollidedBelow;
        } else if (n.y < -0.5f) {
            flags |= CollidedAbove;
        } else {
            flags |= CollidedSides;
        }
        Vector3 rest = dir * (len - travel);
        rest -= n * Vector3::Dot(rest, n);  // slide along the surface
        motion = rest;
    }
    return position;
}

int CharacterController::Move(const Vector3& motion) {
    Transform& t = transform();
    const Vector3 start = t.position() + center_;
    const float skin = std::max(0.001f, skinWidth_);
    int flags = CollidedNone;
    bool grounded = false;
    const Vector3 horizontal(motion.x, 0.0f, motion.z);
    Vector3 p = Slide(start, horizontal, 0.0f, flags, grounded);
    // Blocked by a ledge no higher than the step offset: go over it.
    if ((flags & CollidedSides) && stepOffset_ > 0.0f && grounded_) {
        int stepFlags = CollidedNone;
        bool g = false;
        Vector3 up = Slide(start, Vector3(0.0f, stepOffset_, 0.0f), 0.0f, stepFlags, g);
        stepFlags = CollidedNone;
        up = Slide(up, horizontal, 0.0f, stepFlags, g);
        // The drop undoes the height really gained, which a low ceiling may have cut short;
        // landing on the ledge stops it early.
        const Vector3 down = Slide(up, Vector3(0.0f, -(up.y - start.y), 0.0f), skin, stepFlags, g);
        // The detour counts only if it got further horizontally than the plain slide, so a wall
        // too high to step keeps the first result.
        if (Vector3(down.x - start.x, 0.0f, down.z - start.z).sqrMagnitude() >
            Vector3(p.x - start.x, 0.0f, p.z - start.z).sqrMagnitude() + 1e-6f) {
            p = down;
            flags = stepFlags;
        }
    }
    // Grounding is decided by the vertical pass alone. A motion.y of 0 ends Slide before it
    // probes, which leaves the controller ungrounded.
    grounded = false;
    const float dy = motion.y;
    p = Slide(p, Vector3(0.0f, dy, 0.0f), dy <= 0.0f ? skin : 0.0f, flags, grounded);
    grounded_ = grounded;
    flags_ = flags;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.0f ? (p - start) / dt : Vector3::zero;
    t.setPosition(p - center_);
    return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime();
    const Vector3 g = PhysicsWorld::Get().gravity();
    // With gravity -10 and dt 0.02 a grounded controller restarts at -0.2 m/s, a drop of 0.004 m
    // that still probes the floor; once in the air it goes on to -0.4, then -0.6.
    fallSpeed_ = grounded_ ? std::min(0.0f, g.y * dt) : fallSpeed_ + g.y * dt;
    if (fallSpeed_ == 0.0f) fallSpeed_ = -1e-4f;  // always probe the ground
    Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (grounded_) fallSpeed_ = 0.0f;
    return grounded_;
}

}  // namespace engine
