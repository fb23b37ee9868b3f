// Repair of a damaged vehicle (at once or smoothly) and the controller's scene data.
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "game/vehicledamage/DetachableObject.h"
#include "game/vehicledamage/VehicleDamageController.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Upright, with the vehicle's heading.
Quaternion Upright(const engine::Transform& t) { return Quaternion::Euler(0.0f, t.eulerAngles().y, 0.0f); }
}  // namespace

// Puts one mesh back to its undamaged state: vertices first, then normals and bounds, which both
// follow from them. ForceRestoreCar uses it as the whole mesh repair, SmoothRestoreCar as the
// exact finish after its animation.
void VehicleDamageController::GiveMeshInitialVerts(DamageMeshData& m) {
    m.Verts = m.InitialVerts;
    GiveMeshItsVerts(m, false);
    if (m.Mesh) {
        // The normals it was made with, not recomputed ones: the repaired mesh is the original.
        if (m.InitialNormals.size() == m.InitialVerts.size()) m.Mesh->setNormals(m.InitialNormals);
        else if (CalculateNormals) m.Mesh->RecalculateNormals();
        m.Mesh->RecalculateBounds();
        m.VertsBounds = m.Mesh->bounds();
    } else {
        // A collision-only entry has no render mesh to ask for bounds, so its box is rebuilt from
        // the restored vertices.
        m.VertsBounds = engine::Bounds();
        for (const Vector3& v : m.Verts) m.VertsBounds.Encapsulate(v);
    }
    // The undamaged shape has just been handed over, so nothing is left for the next
    // FinalizeDamage to pick up from earlier dents.
    m.Damaged = false;
}

// Entry point for a repair, also while one is already running: the old one is stopped and a new
// one starts from the current vertices. A coroutine needs an active object, so an inactive vehicle
// is repaired at once even with SmoothMeshRestore set.
void VehicleDamageController::RestoreCar() {
    if (!started_) return;
    StopAllCoroutines();
    // A repair cut short gives the body back to physics before starting over.
    if (madeKinematic_ && RB) RB->setIsKinematic(false);
    // A stopped coroutine never reaches its own closing lines, so its flags are cleared here.
    madeKinematic_ = false;
    restoring_ = false;
    if (SmoothMeshRestore && gameObject().activeInHierarchy()) StartCoroutine(SmoothRestoreCar());
    else ForceRestoreCar();
}

// Repairs everything within the call. Before Start it does nothing, because InitialMass is still 0
// and would be given to the body.
void VehicleDamageController::ForceRestoreCar() {
    if (!started_) return;
    if (MoveCarWhileRestoring && RB) {
        // Raises the body by one unit and keeps only its heading, so a vehicle on its roof lands
        // on its wheels. Each call lifts again from the current position.
        RB->setPosition(RB->position() + Vector3::up);
        RB->setRotation(Upright(*TR));
    }
    for (DamageMeshData& m : DamageableMeshes) GiveMeshInitialVerts(m);
    for (const auto& part : DetachableObjects) {
        if (part) part->RestoreObject();
    }
    for (const DamageableObjectData& record : DamageableObjects) {
        if (record.DamageableObject) record.DamageableObject->RestoreObject();
    }
    for (const auto& part : MoveObjects) {
        if (part) part->RestoreObject();
    }
    // Set after the parts are back, so the body ends with InitialMass whatever their restoring did
    // to it.
    if (RB) RB->setMass(InitialMass);
}

// The animated repair, run as a coroutine by RestoreCar. Each co_await hands control back to the
// engine, so objects may be destroyed in between and references are tested again after a wait.
// DetachableObjects and DamageableMeshes must keep their length while it runs, since loops over
// them span the waits.
engine::Routine VehicleDamageController::SmoothRestoreCar() {
    restoring_ = true;
    if (RB) {
        RB->setMass(InitialMass);
        // Motion is cleared while the body is still dynamic, so the vehicle does not resume its
        // old speed or spin afterwards.
        RB->setVelocity(Vector3::zero);
        RB->setAngularVelocity(Vector3::zero);
    }
    if (MoveCarWhileRestoring && RB) {
        RB->setIsKinematic(true);
        madeKinematic_ = true;
        // Waits for the whole lift, so parts are put back on a vehicle that is already upright.
        co_await ChangeRigidbody();
    }
    for (const auto& part : DetachableObjects) {
        if (!part) continue;
        // Only detached parts cost a pause, which makes them return one by one: three of them take
        // at least 0.3 s. The part is tested again below because it may vanish during the wait.
        if (part->IsDetached()) co_await engine::Wait(0.1f);
        if (part) part->RestoreObject();
    }
    for (const auto& part : MoveObjects) {
        if (part) part->RestoreObject();
    }

    // The dented shape is kept for the whole animation, so every frame blends from the same start
    // and k means total progress, not a further share of the last frame's result.
    std::vector<std::vector<Vector3>> start;
    start.reserve(DamageableMeshes.size());
    for (const DamageMeshData& m : DamageableMeshes) start.push_back(m.Verts);
    float t = 0.0f;
    while (true) {
        // SmoothRestoreSpeed must be above 0 or t never reaches 1 and the repair never ends. At
        // the default of 2 the dents flow back in about 0.5 s.
        t += engine::Time::deltaTime() * SmoothRestoreSpeed;
        const float k = SmoothRestoreCurve.Evaluate(t);
        for (size_t i = 0; i < DamageableMeshes.size(); ++i) {
            DamageMeshData& m = DamageableMeshes[i];
            // Collision-only meshes are not animated; they jump to their initial shape after the
            // loop. The size test keeps the index v valid in both arrays.
            if (!m.Mesh || start[i].size() != m.InitialVerts.size()) continue;
            // A coordinate dented to 0.2 with an initial value of 0 stands at 0.15 for k = 0.25. k
            // is not clamped, so a curve that leaves 0 to 1 carries vertices past either shape.
            for (size_t v = 0; v < m.Verts.size(); ++v) m.Verts[v] = start[i][v] + (m.InitialVerts[v] - start[i][v]) * k;
            GiveMeshItsVerts(m, false);
        }
        // Tested after the vertices are written, so even a single long frame shows one blended
        // pass before the exact reset.
        if (t >= 1.0f) break;
        co_await engine::NextFrame();
    }
    // The last k need not be exactly 1, so the originals are copied in, together with their
    // normals and bounds.
    for (DamageMeshData& m : DamageableMeshes) GiveMeshInitialVerts(m);
    for (const DamageableObjectData& record : DamageableObjects) {
        if (record.DamageableObject) record.DamageableObject->RestoreObject();
    }
    // The body goes back to physics last, when shape and parts are whole. With
    // MoveCarWhileRestoring off the flag is false and the kinematic state is left alone.
    if (madeKinematic_ && RB) RB->setIsKinematic(false);
    madeKinematic_ = false;
    restoring_ = false;
}

// Lifts and uprights the body over several physics steps. The caller has checked RB and made it
// kinematic. Start and target are taken once, so each step sets an absolute pose and errors do not
// add up.
engine::Routine VehicleDamageController::ChangeRigidbody() {
    const Vector3 startPos = RB->position();
    const Vector3 targetPos = startPos + Vector3::up;
    const Quaternion startRot = TR->rotation();
    const Quaternion targetRot = Upright(*TR);
    float t = 0.0f;
    do {
        // Twice the speed of the mesh animation: with a 0.02 s step and speed 2, t grows by 0.08,
        // so the lift takes 13 steps and c caps the last value, 1.04, at 1.
        t += engine::Time::fixedDeltaTime() * SmoothRestoreSpeed * 2.0f;
        const float c = engine::Mathf::Clamp01(t);
        // The body may have been destroyed since the previous physics step.
        if (!RB) co_return;
        RB->MovePosition(Vector3::Lerp(startPos, targetPos, c));
        RB->MoveRotation(Quaternion::Slerp(startRot, targetRot, c));
        co_await engine::NextPhysicsStep();
    } while (t < 1.0f);
}

void VehicleDamageController::OnDisable() {
    // A repair stopped with the object must not leave the body frozen.
    if (madeKinematic_ && RB) RB->setIsKinematic(false);
    madeKinematic_ = false;
    restoring_ = false;
}

// Copies tuning only. The ignore lists stay as they are, since they refer to objects of one
// particular vehicle, and so do the logging switch and all runtime state. A new tuning field has
// to be added here as well as to the registration below.
void VehicleDamageController::CopySettings(const VehicleDamageController& other) {
    DamageFactor = other.DamageFactor;
    MaxCollisionMagnitude = other.MaxCollisionMagnitude;
    MaxImpulseMagnitude = other.MaxImpulseMagnitude;
    MaxDeformRadiusInMaxMag = other.MaxDeformRadiusInMaxMag;
    DeformMultiplier = other.DeformMultiplier;
    DamageDistanceCurve = other.DamageDistanceCurve;
    MaxContactPoints = other.MaxContactPoints;
    MaxDamageQueueCount = other.MaxDamageQueueCount;
    UseNoise = other.UseNoise;
    NoiseSize = other.NoiseSize;
    CalculateNormals = other.CalculateNormals;
    MoveCarWhileRestoring = other.MoveCarWhileRestoring;
    SmoothMeshRestore = other.SmoothMeshRestore;
    SmoothRestoreSpeed = other.SmoothRestoreSpeed;
    SmoothRestoreCurve = engine::AnimationCurve(other.SmoothRestoreCurve.keys());
}

// The strings are the field names used in scene data, so renaming one breaks content that still
// has the old name: an unknown field stops the load, as a test in CliTest.cpp shows. Runtime state
// is left out.
SKY_COMPONENT(VehicleDamageController, engine::Component) {
    t.Field("DamageFactor", &VehicleDamageController::DamageFactor);
    t.Field("MaxCollisionMagnitude", &VehicleDamageController::MaxCollisionMagnitude);
    t.Field("MaxImpulseMagnitude", &VehicleDamageController::MaxImpulseMagnitude);
    t.Field("MaxDeformRadiusInMaxMag", &VehicleDamageController::MaxDeformRadiusInMaxMag);
    t.Field("DeformMultiplier", &VehicleDamageController::DeformMultiplier);
    t.Field("DamageDistanceCurve", &VehicleDamageController::DamageDistanceCurve);
    t.Field("MaxContactPoints", &VehicleDamageController::MaxContactPoints);
    t.Field("MaxDamageQueueCount", &VehicleDamageController::MaxDamageQueueCount);
    t.Field("UseNoise", &VehicleDamageController::UseNoise);
    t.Field("NoiseSize", &VehicleDamageController::NoiseSize);
    t.Field("CalculateNormals", &VehicleDamageController::CalculateNormals);
    t.Field("MoveCarWhileRestoring", &VehicleDamageController::MoveCarWhileRestoring);
    t.Field("SmoothMeshRestore", &VehicleDamageController::SmoothMeshRestore);
    t.Field("SmoothRestoreCurve", &VehicleDamageController::SmoothRestoreCurve);
    t.Field("SmoothRestoreSpeed", &VehicleDamageController::SmoothRestoreSpeed);
    t.Field("IgnoreDeformMeshes", &VehicleDamageController::IgnoreDeformMeshes);
    t.Field("IgnoreDeformColliders", &VehicleDamageController::IgnoreDeformColliders);
    t.Field("IgnoreFindInChildsMeshesAndColliders", &VehicleDamageController::IgnoreFindInChildsMeshesAndColliders);
    t.Field("EnableLogAndGizmo", &VehicleDamageController::EnableLogAndGizmo);
    t.Op("RestoreCar", &VehicleDamageController::RestoreCar);
    t.Op("ForceRestoreCar", &VehicleDamageController::ForceRestoreCar);
}

}  // namespace game
