/*
 * Turns collisions into dents, part damage and loosened parts. Start collects the deformable
 * meshes and the parts, OnCollision splits a collision into one queued blow per contact, and
 * ChecDamageQueue takes blows off the front and passes them to DoSetDamage. That step changes only
 * the working vertices and the part records, while parts that move or come loose react at once.
 * FinalizeDamage then hands the changed vertices to the meshes and colliders, once per batch. New
 * impacts are worked off immediately, lasting contacts in the next FixedUpdate.
 */
#include "game/vehicledamage/VehicleDamageController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/vehicledamage/DetachableObject.h"

namespace game {

using engine::Vector3;

namespace {
constexpr float kImpulseScale = 0.001f;  // N s to the blow's scale (kN s)
// Vectors shorter than this are treated as having no direction, which avoids dividing by a length
// near zero.
constexpr float kTiny = 0.00001f;

template <typename T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.get() == item; });
}

engine::Bounds BoundsOf(const std::vector<Vector3>& verts) {
    engine::Bounds b;
    if (verts.empty()) return b;
    // Starting from the first vertex rather than from zero keeps the origin out of the box when
    // the mesh lies away from it.
    Vector3 lo = verts[0], hi = verts[0];
    for (const Vector3& v : verts) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    b.SetMinMax(lo, hi);
    return b;
}
}  // namespace

Vector3 VehicleDamageController::CenterPoint() const {
    return TR ? TR->TransformPoint(LocalCenterPoint) : LocalCenterPoint;
}

void VehicleDamageController::Start() {
    TR = &transform();
    RB = GetComponent<engine::Rigidbody>();
    // A missing body is logged but does not stop the set-up; OnCollision then leaves the mass
    // factor at 1.
    if (!RB) engine::Debug::LogError(engine::Format("[{0}] VehicleDamageController without Rigidbody", gameObject().name()));
    InitialMass = RB ? RB->mass() : 0.0f;
    CollectMeshes();
    CollectParts();
    // Set last, so that OnCollision drops contacts until the lists and the centre exist.
    started_ = true;
}

// Looks at the ancestors only: an object that is itself on the ignore list is not excluded by this
// test, but everything below it is.
bool VehicleDamageController::Ignored(const engine::Transform& t) const {
    for (const engine::Transform* a = t.parent(); a; a = a->parent()) {
        if (Contains(IgnoreFindInChildsMeshesAndColliders, a)) return true;
    }
    return false;
}

// Builds one record per deformable shape in two passes: visible meshes first, together with the
// collider on the same object, then the mesh colliders left over. InitialVerts keeps the undamaged
// shape, and Verts is the copy that blows move.
void VehicleDamageController::CollectMeshes() {
    DamageableMeshes.clear();
    std::vector<const engine::MeshCollider*> used;
    for (engine::MeshFilter* filter : GetComponentsInChildren<engine::MeshFilter>(false)) {
        if (Contains(IgnoreDeformMeshes, filter) || Ignored(filter->transform())) continue;
        if (!filter->sharedMesh() || !filter->sharedMesh()->isReadable()) continue;
        DamageMeshData m;
        m.Transform = &filter->transform();
        m.Mesh = filter->mesh();  // the filter switches to a private copy
        m.Mesh->MarkDynamic();
        if (auto* collider = filter->gameObject().GetComponent<engine::MeshCollider>();
            collider && !Contains(IgnoreDeformColliders, collider)) {
            m.MeshCollider = collider;
            // The collider gets a shape built from the visible mesh, with the same vertices in the
            // same order, so one Verts array can serve both in GiveMeshItsVerts.
            auto shape = std::make_shared<engine::TriangleMesh>();
            shape->vertices = m.Mesh->vertices();
            shape->indices = m.Mesh->triangles();
            m.CollisionMesh = shape;
            collider->setSharedMesh(shape);
            m.ColliderShowsCopy = true;
            used.push_back(collider);
        }
        m.InitialVerts = m.Mesh->vertices();
        m.Verts = m.InitialVerts;
        m.InitialNormals = m.Mesh->normals();
        m.VertsBounds = BoundsOf(m.Verts);
        DamageableMeshes.push_back(std::move(m));
    }
    if (DamageableMeshes.empty()) engine::Debug::LogError("DeformMeshes not found (Maybe the 'Read/Write Enabled' checkbox is disabled)");

    for (engine::MeshCollider* collider : GetComponentsInChildren<engine::MeshCollider>(false)) {
        if (Contains(IgnoreDeformColliders, collider) || Ignored(collider->transform())) continue;
        // A collider already paired with its visible mesh must not get a second record, or two
        // vertex arrays would overwrite the same shape.
        if (std::find(used.begin(), used.end(), collider) != used.end()) continue;
        const auto& source = collider->sharedMesh();
        if (!source || source->vertices.empty()) continue;
        DamageMeshData m;
        m.MeshCollider = collider;
        m.Transform = &collider->transform();
        m.CollisionMesh = std::make_shared<engine::TriangleMesh>(*source);  // shown from the first dent on
        m.InitialVerts = m.CollisionMesh->vertices;
        m.Verts = m.InitialVerts;
        m.VertsBounds = BoundsOf(m.Verts);
        DamageableMeshes.push_back(std::move(m));
    }

    // The centre of every deformable vertex, in this object's space.
    Vector3 sum = Vector3::zero;
    size_t count = 0;
    for (const DamageMeshData& m : DamageableMeshes) {
        const engine::Matrix4x4 toOwn = TR->worldToLocalMatrix() * m.Transform->localToWorldMatrix();
        for (const Vector3& v : m.InitialVerts) sum += toOwn.MultiplyPoint3x4(v);
        count += m.InitialVerts.size();
    }
    // A mean over vertices, not over meshes, so dense meshes weigh more: 300 vertices at x = 1 and
    // 100 at x = -1 give x = 0.5. DoSetDamage uses this point to tell which way is inward.
    LocalCenterPoint = count ? sum / static_cast<float>(count) : Vector3::zero;
}

void VehicleDamageController::CollectParts() {
    DetachableObjects.clear();
    for (DetachableObject* d : GetComponentsInChildren<DetachableObject>(false)) DetachableObjects.emplace_back(d);
    MoveObjects.clear();
    for (MoveableDO* m : GetComponentsInChildren<MoveableDO>(true)) MoveObjects.emplace_back(m);
    DamageableObjects.clear();
    for (DamageableObject* d : GetComponentsInChildren<DamageableObject>(false)) DamageableObjects.emplace_back(d);
}

void VehicleDamageController::FixedUpdate() { ChecDamageQueue(); }

void VehicleDamageController::OnCollision(const engine::Collision& collision, bool stay) {
    if (!started_) return;
    // The limit is tested once per collision, not per contact: with a limit of 10 and 10 blows
    // waiting, a collision with 4 contacts still gets in and makes 14.
    if (static_cast<int>(DamageQueue.size()) > MaxDamageQueueCount) return;
    const Vector3 scaledImpulse = collision.impulse * kImpulseScale;
    const float impulse = std::clamp(scaledImpulse.magnitude(), 0.0f, MaxImpulseMagnitude);
    // The blow is the other side's velocity seen from the vehicle: it points into the vehicle.
    const Vector3 relativeVelocity = -collision.relativeVelocity;
    const float relSpeed = relativeVelocity.magnitude();

    float massFactor = 1.0f;
    if (collision.rigidbody && !collision.rigidbody->isKinematic() && RB && RB->mass() > 0.0f) {
        // Only light bodies soften the blow. A ratio of 0.04 gives a factor of 0.2 and 0.1 gives
        // about 0.32, while anything above 0.1 counts in full, as do kinematic bodies and contacts
        // without a body.
        const float r = engine::Mathf::Clamp01(collision.rigidbody->mass() / RB->mass());
        if (r <= 0.1f) massFactor = std::sqrt(r);
    }
    // With DamageFactor 1, a new impact at a speed of 1 or less does nothing. For a lasting
    // contact the scaled impulse may reach the threshold instead.
    if (std::max(relSpeed, stay ? impulse : 0.0f) * DamageFactor <= 1.0f) return;

    // Impulse and speed are compared as plain numbers: a lasting contact with 3000 N s scales to 3
    // and replaces a relative speed of 2, provided MaxImpulseMagnitude allows 3.
    const bool byImpulse = stay && impulse > relSpeed;
    Vector3 impulseBlow = Vector3::zero, impulseNormal = Vector3::zero;
    if (byImpulse) {
        impulseBlow = Vector3::ClampMagnitude(scaledImpulse, MaxImpulseMagnitude);
        const float length = scaledImpulse.magnitude();
        // The direction of the impulse serves as the normal too, so blow and normal agree and the
        // facing term in DoSetDamage comes out as 1.
        impulseNormal = length > kTiny ? scaledImpulse / length : Vector3::zero;
    }
    const int n = std::min(collision.contactCount(), MaxContactPoints);
    const Vector3 centre = CenterPoint();
    for (int i = 0; i < n; ++i) {
        const engine::ContactPoint& point = collision.GetContact(i);
        Vector3 blow = byImpulse ? impulseBlow : relativeVelocity;
        Vector3 normal = byImpulse ? impulseNormal : point.normal;
        // In a lasting contact the blow may point away from the centre, so it is turned inward.
        // The normal turns with it, which leaves their dot product unchanged.
        if (stay && Vector3::Dot(blow, point.point - centre) > 0.0f) {
            blow = -blow;
            normal = -normal;
        }
        // The last value is this contact's share, 0.25 each for four contacts. With no contacts
        // the loop does not run, so n is never 0 in the division.
        DamageQueue.emplace_back(point.point, blow, normal, massFactor, 1.0f / static_cast<float>(n));
    }
    if (EnableLogAndGizmo) {
        if (!stay || relSpeed > impulse) engine::Debug::Log(engine::Format("relativeVelocity {0}", relSpeed));
        else engine::Debug::Log(engine::Format("impuls {0}", impulse));
    }
    if (!stay) ChecDamageQueue();
}

// Applies at most MaxContactPoints blows per call, oldest first, and leaves the rest for the next
// call. A new impact can therefore work off older waiting contacts before its own.
void VehicleDamageController::ChecDamageQueue() {
    if (DamageQueue.empty()) return;
    for (int applied = 0; applied < MaxContactPoints && !DamageQueue.empty(); ++applied) {
        const DamageData data = DamageQueue.front();
        DamageQueue.pop_front();
        DoSetDamage(data);
    }
    FinalizeDamage();
}

void VehicleDamageController::DoSetDamage(const DamageData& data) {
    const Vector3 blow = Vector3::ClampMagnitude(data.DamageForce, MaxCollisionMagnitude);
    const float f = blow.magnitude();
    const Vector3 dir = f > kTiny ? blow / f : Vector3::zero;
    const float facing = engine::Mathf::Clamp01(Vector3::Dot(data.SurfaceNormal, dir));
    const Vector3 toCentre = CenterPoint() - data.DamagePoint;
    const float toCentreLength = toCentre.magnitude();
    const Vector3 inward = toCentreLength < kTiny ? Vector3::zero : toCentre / toCentreLength;
    // Ranges from 0 to 0.6. A blow square to the surface gives 0.6 when aimed at the centre, 0.3
    // when it passes at a right angle to it and 0 when it points straight away.
    const float strength = facing * (Vector3::Dot(dir, inward) + 1.0f) * 0.3f;
    if (strength <= 0.02f) return;

    const float amount = f * DamageFactor * data.MassFactor;
    // The reach grows linearly with the blow: at half of MaxCollisionMagnitude, with both factors
    // at 1, it is half of MaxDeformRadiusInMaxMag. A light opponent shrinks the reach but not the
    // depth, since MassFactor is not part of scale.
    const float radius = MaxCollisionMagnitude > 0.0f ? MaxDeformRadiusInMaxMag * amount / MaxCollisionMagnitude : 0.0f;
    const float radius2 = radius * radius;
    const float scale = DamageFactor * strength * 0.01f;
    const engine::AnimationCurve& curve = DamageDistanceCurve;

    if (radius2 > 0.0f) {
        for (DamageMeshData& m : DamageableMeshes) {
            if (!m.Transform) continue;
            const Vector3 p = m.Transform->InverseTransformPoint(data.DamagePoint);
            // Every vertex within the radius lies in this box.
            if (!m.VertsBounds.Intersects(engine::Bounds(p, Vector3::one * (2.0f * radius)))) continue;
            // The push is the same for the whole mesh, and only curve and noise vary by vertex.
            // With DamageFactor 1, strength 0.6 and a blow of 10, its length is 0.06 times
            // DeformMultiplier.
            const Vector3 step = m.Transform->InverseTransformDirection(blow) * (scale * DeformMultiplier);
            const float noiseSize = static_cast<float>(NoiseSize);
            bool moved = false;
            for (Vector3& v : m.Verts) {
                const float d2 = (v - p).sqrMagnitude();
                if (d2 >= radius2) continue;
                // The curve is read at the squared fraction of the radius, so a vertex halfway out
                // is looked up at 0.25, not 0.5.
                const float k = curve.Evaluate(d2 / radius2);
                const float noise = UseNoise ? engine::Mathf::PerlinNoise(noiseSize * v.x, noiseSize * v.y) + 0.5f : 1.0f;
                v += step * (k * noise);
                moved = true;
            }
            if (moved) m.Damaged = true;
        }

        for (DamageableObjectData& record : DamageableObjects) {
            DamageableObject* part = record.DamageableObject;
            if (!part || part->IsDead) continue;
            const Vector3 c = part->transform().TransformPoint(part->LocalCenterPoint());
            const float d2 = (c - data.DamagePoint).sqrMagnitude();
            // Only this branch uses DamageMultiplier, so the contacts of one collision share the
            // part damage while each one dents in full.
            if (d2 < radius2) record.TrySetMaxDamage(strength * amount * curve.Evaluate(d2 / radius2) * data.DamageMultiplier);
        }

        for (const auto& ref : MoveObjects) {
            MoveableDO* part = ref;
            if (!part || part->IsDead) continue;
            const Vector3 c = part->transform().TransformPoint(part->LocalCenterPoint());
            const float d2 = (c - data.DamagePoint).sqrMagnitude();
            if (d2 >= radius2) continue;
            const Vector3 b = part->transform().InverseTransformDirection(blow);
            // Same scale and falloff as the mesh dents but without noise, so a mounted part shifts
            // about as far as the surface around it.
            part->MoveObject(b * (scale * curve.Evaluate(d2 / radius2) * DeformMultiplier));
        }

        for (const auto& ref : DetachableObjects) {
            DetachableObject* part = ref;
            if (!part) continue;
            const Vector3 p = part->transform().InverseTransformPoint(data.DamagePoint);
            // Every check point in reach passes on a blow of its own, so a part with several
            // points can lose health more than once from a single contact.
            for (const Vector3& q : part->DamageCheckPoints) {
                const float d2 = (q - p).sqrMagnitude();
                if (d2 < radius2) part->SetDamageForce(amount * strength * curve.Evaluate(d2 / radius2));
            }
        }
    }
    // Subscribers hear of blows that passed the strength test, and do so before FinalizeDamage has
    // updated the meshes.
    if (OnDamageAction.HasSubscribers()) OnDamageAction.Invoke(data);
}

void VehicleDamageController::GiveMeshItsVerts(DamageMeshData& m, bool recalcNormalsAndBounds) {
    if (m.Mesh) {
        m.Mesh->setVertices(m.Verts);
        if (recalcNormalsAndBounds) {
            if (CalculateNormals) m.Mesh->RecalculateNormals();
            m.Mesh->RecalculateBounds();
        }
    }
    // Must follow RecalculateBounds, as the mesh's own box is read here. DoSetDamage rejects
    // meshes by this box, so it has to cover the moved vertices.
    if (recalcNormalsAndBounds) m.VertsBounds = m.Mesh ? m.Mesh->bounds() : BoundsOf(m.Verts);
    if (m.MeshCollider && m.CollisionMesh) {
        m.CollisionMesh->vertices = m.Verts;
        // A collider without a visible mesh keeps its shared shape until the first dent and
        // switches to the private copy then. After that the copy is edited in place, and the
        // collider has to be told.
        if (m.ColliderShowsCopy) {
            m.MeshCollider->MeshChanged();
        } else {
            m.MeshCollider->setSharedMesh(m.CollisionMesh);
            m.ColliderShowsCopy = true;
        }
    }
}

void VehicleDamageController::FinalizeDamage() {
    for (DamageMeshData& m : DamageableMeshes) {
        if (!m.Damaged) continue;
        GiveMeshItsVerts(m, true);
        m.Damaged = false;
    }
    // Runs for all records, whether or not this batch hit them.
    for (DamageableObjectData& record : DamageableObjects) record.ApplyDamage();
}

}  // namespace game
