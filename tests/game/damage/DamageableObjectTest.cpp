// Health, death and repair of damageable parts, and the per-batch damage record.
#include <limits>
#include <vector>

#include "engine/core/Core.h"
#include "game/damage/DamageableObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::DamageableObject;

// Parts are damaged through their own methods here, with no vehicle. `changes` and `deaths`
// collect the callbacks of whichever parts a test has made, so they are cleared before a second
// part or a fresh count.
class DamageTest : public testing_support::EngineTest {
protected:
    // A part with the given scene-data health and limits, initialised as at creation.
    template <typename T = DamageableObject>
    T* Part(float health = 100.0f, float maxDamage = std::numeric_limits<float>::infinity(), bool isDead = false) {
        engine::GameObject* go = engine::GameObject::Create("Part");
        // Inactive while the component is added and its fields are set, so that initialisation on
        // SetActive(true) sees these values and takes `Health` as the full health.
        go->SetActive(false);
        T* part = go->AddComponent<T>();
        part->Health = health;
        part->MaxDamage = maxDamage;
        part->IsDead = isDead;
        go->SetActive(true);
        // Subscribed after activation, so whatever initialisation might announce is not recorded.
        part->OnChangeHealthAction.Add([this](float d) { changes.push_back(d); });
        part->OnDeathAction.Add([this] { ++deaths; });
        return part;
    }
    std::vector<float> changes;
    int deaths = 0;
};

struct DamageCase {
    const char* name;
    float health, maxDamage, damage;
    float healthAfter, percentAfter, change;
    int deaths;
};

TEST_F(DamageTest, SetDamageTable) {
    const float inf = std::numeric_limits<float>::infinity();
    // In the clamped case 25 is cut to the limit of 10: health 100 - 10 = 90, fraction 90 / 100 =
    // 0.9, change -10.
    const DamageCase cases[] = {
        {"plain hit", 100, inf, 30, 70, 0.7f, -30, 0},
        {"clamped by MaxDamage", 100, 10, 25, 90, 0.9f, -10, 0},
        {"negative counts as none", 100, inf, -5, 100, 1.0f, 0, 0},
        {"exactly zero kills", 100, inf, 100, 0, 0.0f, -100, 1},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        deaths = 0;
        DamageableObject* part = Part(c.health, c.maxDamage);
        part->SetDamage(c.damage);
        EXPECT_FLOAT_EQ(part->Health, c.healthAfter);
        EXPECT_FLOAT_EQ(part->HealthPercent(), c.percentAfter);
        // One announcement is expected even where nothing is lost: the damage of -5 reports a
        // change of 0.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_FLOAT_EQ(changes[0], c.change);
        EXPECT_EQ(deaths, c.deaths);
    }
}

TEST_F(DamageTest, ADeadPartDiesAgainOnEveryHitAndRestoresFully) {
    DamageableObject* part = Part();
    // Health is not floored at zero: 100 - 120 = -20 here and -30 after the next hit, so repair
    // announces 100 - (-30) = 130.
    part->SetDamage(120);
    EXPECT_EQ(deaths, 1);
    part->SetDamage(10);
    EXPECT_FLOAT_EQ(part->Health, -30);
    EXPECT_FLOAT_EQ(part->HealthPercent(), 0);
    EXPECT_EQ(deaths, 2);
    changes.clear();
    part->RestoreObject();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0], 130);
    EXPECT_FLOAT_EQ(part->HealthPercent(), 1);
    changes.clear();
    part->RestoreObject();  // undamaged: nothing to announce
    EXPECT_TRUE(changes.empty());
}

TEST_F(DamageTest, KillAndTheSceneDataDeadFlag) {
    DamageableObject* part = Part(100);
    part->SetDamage(60);
    changes.clear();
    part->Kill();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0], -40);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(part->Health, 0);

    changes.clear();
    deaths = 0;
    // IsDead set before activation makes the part immune to damage and Kill, unlike a part that
    // died in play, which goes on taking hits.
    DamageableObject* armoured = Part(100, std::numeric_limits<float>::infinity(), true);
    armoured->SetDamage(50);
    armoured->Kill();
    EXPECT_FLOAT_EQ(armoured->Health, 100);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(deaths, 0);
}

TEST_F(DamageTest, ZeroFullHealthHasNoFraction) {
    DamageableObject* part = Part(0);
    part->SetDamage(5);
    EXPECT_FLOAT_EQ(part->HealthPercent(), 0);  // no division by zero
}

TEST_F(DamageTest, BatchRecordKeepsTheLargestDamage) {
    DamageableObject* part = Part();
    game::DamageableObjectData data(part);
    data.TrySetMaxDamage(12);
    // The 7 neither replaces the 12 nor adds to it, so health ends at 100 - 12 = 88. Applying
    // resets the record to 0, and the second apply makes no SetDamage call, since even a hit of 0
    // would be announced.
    data.TrySetMaxDamage(7);
    data.ApplyDamage();
    EXPECT_FLOAT_EQ(part->Health, 88);
    EXPECT_FLOAT_EQ(data.Damage, 0);
    changes.clear();
    data.ApplyDamage();
    EXPECT_TRUE(changes.empty());
}

TEST_F(DamageTest, MoveableSnapsBackOnRepair) {
    auto* part = Part<game::MoveableDO>();
    part->transform().setLocalPosition(part->InitialPos);
    part->MoveObject(engine::Vector3(0, 0, -0.1f));
    part->MoveObject(engine::Vector3(0, 0, -0.1f));
    EXPECT_NEAR(part->transform().localPosition().z, part->InitialPos.z - 0.2f, 1e-5f);
    part->RestoreObject();
    EXPECT_NEAR(part->transform().localPosition().z, part->InitialPos.z, 1e-6f);
}

}  // namespace
