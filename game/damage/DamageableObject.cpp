/*
 * Tracks the health of a breakable part. Waking records the full health and the local centre;
 * damage then lowers the health, refreshes its fraction and reports the signed change before any
 * death is announced. Restoring returns to the recorded health and reports the gain. A moveable
 * kind also remembers its starting local position.
 */
#include "game/damage/DamageableObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "game/common/ActionExtentions.h"
#include "engine/render/Renderer.h"

namespace game {

using ActionExtentions::SafeInvoke;

void DamageableObject::Awake() { AwakeDamageable(); }

void DamageableObject::AwakeDamageable() {
    InitDamageObject();
    localCenterPoint_ = CalculateLocalCenterPoint();
}

void DamageableObject::InitDamageObject() {
    // A repeated call must not record an already damaged Health as the full value.
    if (isInited_) return;
    isInited_ = true;
    initHealth_ = Health;
    healthPercent_ = 1.0f;
}

engine::MeshFilter* DamageableObject::MeshFilter() {
    if (!meshFilter_) meshFilter_ = gameObject().GetComponent<engine::MeshFilter>();
    return meshFilter_.get();
}

// The average of the vertices, not the middle of the bounds: x values 0, 0 and 4 give 1.33, not 2.
// The caller stores the result, which later calls return.
engine::Vector3 DamageableObject::CalculateLocalCenterPoint() {
    if (localCenterPointIsCalculated_) return localCenterPoint_;
    localCenterPointIsCalculated_ = true;
    engine::MeshFilter* filter = MeshFilter();
    if (!filter) return engine::Vector3::zero;
    const auto& mesh = filter->sharedMesh();
    if (!mesh || mesh->vertices().empty()) return engine::Vector3::zero;
    engine::Vector3 sum = engine::Vector3::zero;
    for (const engine::Vector3& v : mesh->vertices()) sum += v;
    return sum / static_cast<float>(mesh->vertices().size());
}

float DamageableObject::GetClampedDamage(float damage) const {
    // NaN counts as no damage, like a negative amount.
    if (!(damage > 0.0f)) return 0.0f;
    // The cap applies per call: with MaxDamage 10, two hits of 25 take 20.
    return std::min(damage, MaxDamage);
}

static float Percent(float health, float initHealth) {
    // A part whose full health is 0 has no meaningful fraction: call it empty.
    if (!(initHealth > 0.0f)) return 0.0f;
    return std::clamp(health / initHealth, 0.0f, 1.0f);
}

void DamageableObject::SetDamage(float damage) {
    const float d = GetClampedDamage(damage);
    if (IsDead) return;
    Health -= d;
    healthPercent_ = Percent(Health, initHealth_);
    // Reports the capped damage even beyond the health left: at Health 5, a hit of 8 leaves -3 and
    // reports -8.
    SafeInvoke(OnChangeHealthAction, -d);
    if (Health <= 0.0f) {
        SafeInvoke(OnDeathAction);
        DoDeath();
    }
}

void DamageableObject::Kill() {
    if (IsDead) return;
    // Sent before Health is cleared, because the amount reported is what was left.
    SafeInvoke(OnChangeHealthAction, -Health);
    healthPercent_ = 0.0f;
    Health = 0.0f;
    SafeInvoke(OnDeathAction);
    DoDeath();
}

void DamageableObject::Death() {
    SafeInvoke(OnDeathAction);
    DoDeath();
}

void DamageableObject::RestoreObject() {
    // Covers any overshoot below zero: from -3 back to 100 reports 103.
    const float diff = initHealth_ - Health;
    if (diff == 0.0f) return;
    Health = initHealth_;
    healthPercent_ = 1.0f;
    SafeInvoke(OnChangeHealthAction, diff);
}

void MoveableDO::AwakeDamageable() {
    DamageableObject::AwakeDamageable();
    InitialPos = transform().localPosition();
}

void MoveableDO::RestoreObject() {
    // The base returns early at full health, but the position is still reset, so a part that was
    // moved without losing health goes back too.
    DamageableObject::RestoreObject();
    transform().setLocalPosition(InitialPos);
}

void MoveableDO::MoveObject(const engine::Vector3& damageVelocity) {
    transform().setLocalPosition(transform().localPosition() + damageVelocity);
}

void DamageableObjectData::ApplyDamage() {
    if (Damage > 0.0f && DamageableObject) DamageableObject->SetDamage(Damage);
    // Cleared even when there is no part, so the same amount is never applied twice.
    Damage = 0.0f;
}

SKY_COMPONENT(DamageableObject, engine::Component) {
    t.Field("Health", &DamageableObject::Health);
    t.Field("MaxDamage", &DamageableObject::MaxDamage);
    t.Field("IsDead", &DamageableObject::IsDead);
    t.Op("Kill", &DamageableObject::Kill);
    t.Op("RestoreObject", &DamageableObject::RestoreObject);
}

SKY_COMPONENT(MoveableDO, game::DamageableObject) { t.Field("InitialPos", &MoveableDO::InitialPos); }

}  // namespace game
