#pragma once
// VehicleDamageController: turns a vehicle's contacts into dents and damage, and repairs them.
//
// Contact intake, on each contact start (stay = false) and each physics step of a lasting
// contact (stay = true): skip when the queue is full or the blow is too weak; otherwise queue one
// DamageData per contact point (at most MaxContactPoints), its blow pointing into the vehicle.
// A start contact is processed at once; stay records wait for the next physics step.
//
// Queue processing (each physics step, and after each contact start), ChecDamageQueue:
//   1. DoSetDamage for up to MaxContactPoints records from the front of the queue:
//      strength from how squarely the blow meets the surface and points at the centre; radius
//      from the blow's size; then dents (vertices within the radius move along the blow, weighted
//      by DamageDistanceCurve and optional noise), the largest damage per damageable part,
//      shoves of movable parts and blows on the check points of detachable parts;
//   2. FinalizeDamage: dented meshes get their vertices, normals and bounds once, collision
//      meshes are rebuilt, and each damageable part takes its largest damage of the batch.
//
// RestoreCar repairs at once (ForceRestoreCar) or, with SmoothMeshRestore, as a sequence: lift
// and upright the vehicle (kinematic while it runs), put detached parts back one by one, let the
// dents flow back along SmoothRestoreCurve, then heal the parts and hand the body back to physics.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/VehicleLinks.h"

namespace game {

class DetachableObject;

// One contact point's blow.
struct DamageData {
    engine::Vector3 DamagePoint;    // world position of the contact point
    engine::Vector3 DamageForce;    // world vector of the blow, m/s (or scaled impulse), into the vehicle
    engine::Vector3 SurfaceNormal;  // contact normal, pointing into the vehicle
    float MassFactor = 1.0f;        // 1, or less for an object of at most a tenth of the vehicle's mass
    float DamageMultiplier = 1.0f;  // 1 / the number of contact points used from the contact

    DamageData() = default;
    DamageData(const engine::Vector3& point, const engine::Vector3& force, const engine::Vector3& normal, float massFactor,
               float damageMultiplier)
        : DamagePoint(point), DamageForce(force), SurfaceNormal(normal), MassFactor(massFactor),
          DamageMultiplier(damageMultiplier) {}
};

// One deformable mesh: the renderer's mesh (and the collider that shows it), or a collision mesh
// alone (Mesh empty, CollisionMesh the copy).
struct DamageMeshData {
    engine::Ref<engine::Transform> Transform;
    engine::Ref<engine::MeshCollider> MeshCollider;
    bool Damaged = false;                      // vertices changed since the last finalisation
    std::vector<engine::Vector3> InitialVerts;  // undamaged positions, mesh-local
    std::vector<engine::Vector3> Verts;         // current positions, mesh-local
    std::shared_ptr<engine::Mesh> Mesh;         // the vehicle's own copy that is edited

    std::vector<engine::Vector3> InitialNormals;          // undamaged normals, given back on repair
    std::shared_ptr<engine::TriangleMesh> CollisionMesh;  // the collider's triangles, following Verts
    bool ColliderShowsCopy = false;                       // the collider has been switched to CollisionMesh
    engine::Bounds VertsBounds;                           // box around Verts, mesh-local
};

class VehicleDamageController : public engine::Component, public IVehicleDamage {
public:
    // --- tuning (scene data) ---
    float DamageFactor = 1.0f;              // overall strength of damage and dents
    float MaxCollisionMagnitude = 50.0f;    // largest blow taken into account, m/s
    float MaxImpulseMagnitude = 35.0f;      // largest scaled impulse taken into account, kN s
    float MaxDeformRadiusInMaxMag = 3.0f;   // dent radius of a blow of MaxCollisionMagnitude, m
    float DeformMultiplier = 0.3f;          // size of vertex and part displacements
    // Weight of dents and damage over (distance / radius)^2: 0 at the contact point, 1 at the rim.
    engine::AnimationCurve DamageDistanceCurve;
    int MaxContactPoints = 3;               // points used per contact, and records processed per step
    int MaxDamageQueueCount = 200;          // above this many waiting records new contacts are ignored
    bool UseNoise = true;                   // vary dents with 2D Perlin noise
    int NoiseSize = 10;                     // spatial frequency of the noise, 1/m
    bool CalculateNormals = true;           // recompute mesh normals after a dent
    bool MoveCarWhileRestoring = true;      // lift and upright the vehicle on repair
    bool SmoothMeshRestore = true;          // repair as an animation instead of at once
    // Progress of the smooth repair over its normalised time.
    engine::AnimationCurve SmoothRestoreCurve{engine::Keyframe(0, 0, -0.8f, -0.8f), engine::Keyframe(1, 1, -1.4f, -1.4f)};
    float SmoothRestoreSpeed = 2.0f;        // normalised repair time per second
    std::vector<engine::Ref<engine::MeshFilter>> IgnoreDeformMeshes;          // never dented
    std::vector<engine::Ref<engine::MeshCollider>> IgnoreDeformColliders;     // never dented
    std::vector<engine::Ref<engine::Transform>> IgnoreFindInChildsMeshesAndColliders;  // all strictly below is ignored
    bool EnableLogAndGizmo = false;         // log each contact's strength

    engine::Action<const DamageData&> OnDamageAction;  // after each record has been applied

    // --- state ---
    engine::Ref<engine::Transform> TR;
    engine::Ref<engine::Rigidbody> RB;
    std::vector<DamageMeshData> DamageableMeshes;
    std::vector<engine::Ref<DetachableObject>> DetachableObjects;
    std::vector<DamageableObjectData> DamageableObjects;
    std::vector<engine::Ref<MoveableDO>> MoveObjects;
    engine::Vector3 LocalCenterPoint = engine::Vector3::zero;  // centre of all deformable vertices, own local space
    std::deque<DamageData> DamageQueue;
    float InitialMass = 0.0f;  // kg

    // LocalCenterPoint in world space.
    engine::Vector3 CenterPoint() const;
    bool IsRestoring() const { return restoring_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override {}
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override { OnCollision(collision, false); }
    void OnCollisionStay(const engine::Collision& collision) override { OnCollision(collision, true); }

    // The contact intake: a contact start (stay false) or a physics step of a lasting contact.
    void OnCollision(const engine::Collision& collision, bool stay);
    void AddDamageToQueue(const DamageData& data) { DamageQueue.push_back(data); }
    void ChecDamageQueue();
    void DoSetDamage(const DamageData& data);
    void FinalizeDamage();

    void RestoreCar() override;
    void ForceRestoreCar();
    void CopySettings(const VehicleDamageController& otherController);

private:
    void CollectMeshes();
    void CollectParts();
    bool Ignored(const engine::Transform& t) const;
    void GiveMeshItsVerts(DamageMeshData& m, bool recalcNormalsAndBounds);
    void GiveMeshInitialVerts(DamageMeshData& m);
    engine::Routine SmoothRestoreCar();
    engine::Routine ChangeRigidbody();

    bool started_ = false;
    bool restoring_ = false;
    bool madeKinematic_ = false;  // the smooth repair made the body kinematic
};

}  // namespace game
