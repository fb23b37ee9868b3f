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
    const float r = std::max(0.01f, radius_);
    b->shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, height_ - 2.0f * r));
    return b;
}

float CharacterController::volume(const Vector3&) const {
    const float r = std::max(0.01f, radius_);
    return Mathf::PI * r * r * (std::max(0.0f, height_ - 2.0f * r) + 4.0f / 3.0f * r);
}

Vector3 CharacterController::Slide(Vector3 position, Vector3 motion, int& flags, bool& grounded) {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Refresh();
    const float r = std::max(0.01f, radius_);
    // The sweep shape is slightly slimmer than the capsule, so touching surfaces do not start it
    // inside them.
    const btCapsuleShape capsule(std::max(0.005f, r - skinWidth_ * 0.5f), std::max(0.0f, height_ - 2.0f * r));
    detail::QueryFilter filter;
    filter.mask = static_cast<uint32_t>(PhysicsWorld::FilterMask(gameObject().layer()));
    filter.triggers = false;
    // Our own capsule is in the world as well.
    if (const detail::PhysicsActor* own = ownActor()) filter.excludeObject = own->object.get();
    const float cosSlope = std::cos(slopeLimit_ * Mathf::Deg2Rad);
    for (int iteration = 0; iteration < 4; ++iteration) {
        const float len = motion.magnitude();
        if (len < 1e-6f) break;
        RaycastHit hit;
        float fraction = 1.0f;
        const btTransform from = bt::Pose(position, Quaternion::identity);
        const btTransform to = bt::Pose(position + motion, Quaternion::identity);
        if (!detail::SweepFirst(world.bullet(), capsule, from, to, filter, hit, fraction)) {
            position += motion;
            break;
        }
        const float travel = std::max(0.0f, fraction * len - skinWidth_ * 0.5f);
        position += motion * (travel / len);
        const Vector3 n = hit.normal;
        if (n.y >= cosSlope) {
            grounded = true;
            flags |= CollidedBelow;
        } else if (n.y < -0.5f) {
            flags |= CollidedAbove;
        } else {
            flags |= CollidedSides;
        }
        Vector3 rest = motion * (1.0f - travel / len);
        // Slide: drop the part into the surface; on walkable ground keep horizontal moves level.
        rest -= n * Vector3::Dot(rest, n);
        motion = rest;
    }
    return position;
}

int CharacterController::Move(const Vector3& motion) {
    Transform& t = transform();
    const Vector3 start = t.position() + center_;
    int flags = CollidedNone;
    bool grounded = false;
    Vector3 horizontal(motion.x, 0.0f, motion.z);
    Vector3 vertical(0.0f, motion.y, 0.0f);
    Vector3 p = start;
    // Step up, move across, step down: small ledges do not stop the capsule.
    const float step = std::min(stepOffset_, std::max(0.0f, height_ * 0.5f - radius_));
    if (horizontal.sqrMagnitude() > 0.0f && step > 0.0f) p = Slide(p, Vector3(0.0f, step, 0.0f), flags, grounded);
    const float raised = p.y - start.y;
    flags = CollidedNone;
    p = Slide(p, horizontal, flags, grounded);
    grounded = false;
    p = Slide(p, vertical - Vector3(0.0f, raised, 0.0f), flags, grounded);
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
    fallSpeed_ = grounded_ ? std::min(0.0f, g.y * dt) : fallSpeed_ + g.y * dt;
    Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (grounded_) fallSpeed_ = 0.0f;
    return grounded_;
}

}  // namespace engine
