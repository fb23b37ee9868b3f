#pragma once
// DamageableObject: a part of a vehicle that can be hurt (a wheel, a window, a lamp, the engine).
// It keeps the part's health, turns a damage amount into a health loss, announces each change of
// health and each death, and can be repaired to full health.
//
// Health is a plain number; the value scene data gives `Health` becomes the full health
// (`InitHealth`) when the part is initialised. Death is not a stored state: it is Health <= 0,
// announced by every damage call that leaves the health there. `IsDead` is a flag only scene
// data sets: such a part never takes damage and never dies through Kill.
//
// MoveableDO adds a part the damage controller can shove out of place and that snaps back to its
// creation position on repair. DamageableObjectData collects the largest damage a part should
// take over one batch of contacts and applies it once.
#include <limits>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace game {

class DamageableObject : public engine::Component {
public:
    // --- tuning (scene data) ---
    float Health = 100.0f;                                         // current health; at init the full health
    float MaxDamage = std::numeric_limits<float>::infinity();      // upper bound of one damage amount
    engine::Action<float> OnChangeHealthAction;                    // change of health: < 0 damage, > 0 repair
    engine::Action<> OnDeathAction;
    bool IsDead = false;                                           // set only by scene data

    bool IsInited() const { return isInited_; }
    float InitHealth() const { return initHealth_; }
    float HealthPercent() const { return healthPercent_; }
    const engine::Vector3& LocalCenterPoint() const { return localCenterPoint_; }
    // The mesh filter on the part's own object, looked up until found, then cached.
    engine::MeshFilter* MeshFilter();

    bool WantsUpdates() const override { return false; }
    void Awake() override;

    virtual void InitDamageObject();
    virtual void SetDamage(float damage);
    virtual void DoDeath() {}
    virtual void RestoreObject();

    engine::Vector3 CalculateLocalCenterPoint();
    float GetClampedDamage(float damage) const;
    void Kill();
    void Death();

protected:
    // The creation step of a damageable part (Awake calls it; subclasses extend it).
    virtual void AwakeDamageable();
    void setHealthPercent(float p) { healthPercent_ = p; }

private:
    bool isInited_ = false;
    float initHealth_ = 0.0f;
    float healthPercent_ = 0.0f;
    bool localCenterPointIsCalculated_ = false;
    engine::Ref<engine::MeshFilter> meshFilter_;
    engine::Vector3 localCenterPoint_ = engine::Vector3::zero;
};

class MoveableDO : public DamageableObject {
public:
    engine::Vector3 InitialPos = engine::Vector3::zero;  // local position at creation

    void RestoreObject() override;
    // Adds the vector to the part's local position (the caller picks its size and frame).
    virtual void MoveObject(const engine::Vector3& damageVelocity);

protected:
    void AwakeDamageable() override;
};

// One part's largest damage of a batch of contacts.
struct DamageableObjectData {
    engine::Ref<game::DamageableObject> DamageableObject;
    float Damage = 0.0f;

    DamageableObjectData() = default;
    explicit DamageableObjectData(game::DamageableObject* part) : DamageableObject(part), Damage(0.0f) {}

    void TrySetMaxDamage(float damage) {
        if (damage > Damage) Damage = damage;
    }
    void ApplyDamage();
};

}  // namespace game
