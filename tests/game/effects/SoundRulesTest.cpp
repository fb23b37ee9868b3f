// The rules of the vehicle's sounds that are plain arithmetic on their inputs: the engine bands,
// the impact table and its loudness, the knock thresholds, the wind.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioClip.h"
#include "game/effects/CarSFX.h"
#include "engine/core/Core.h"
#include "tests/support/EngineFixture.h"

namespace effects_tests {
namespace {

using game::CarSFX;
using game::ColissionEvent;
using game::VehicleSFX;

// Checks the arithmetic behind the vehicle's sounds on plain numbers, with no bike and no ride.
// Layer volumes and wind are static functions of their arguments and run without an engine. Impact
// and knock clips are chosen from the fields of a component, so those tests create a bare one in a
// running engine, set its clips and ask it directly. For impacts the lookup also yields a divider,
// which then goes into the loudness function.
TEST(EngineBands, ThreeLayersFollowTheWorkedTable) {
    const std::vector<float> r{0.3f, 0.6f, 1.0f};
    struct Row {
        float n, low, mid, high;
    };
    // A layer fades in over the 0.2 below its band and fades out over the 0.3 above it. At n =
    // 0.45 the low layer is at 1 - 0.15 / 0.3 = 0.5 and the high one at (0.45 - 0.4) / 0.2 = 0.25.
    // The last layer does not fade out.
    const Row rows[] = {{0.0f, 1, 0, 0},  {0.1f, 1, 0, 0},    {0.2f, 1, 0.5f, 0}, {0.3f, 1, 1, 0},
                        {0.45f, 0.5f, 1, 0.25f}, {0.6f, 0, 1, 1}, {0.75f, 0, 0.5f, 1}, {0.9f, 0, 0, 1},
                        {1.0f, 0, 0, 1}};
    for (const Row& row : rows) {
        EXPECT_NEAR(CarSFX::LayerVolume(r, 0, row.n), row.low, 1e-4f) << "n = " << row.n;
        EXPECT_NEAR(CarSFX::LayerVolume(r, 1, row.n), row.mid, 1e-4f) << "n = " << row.n;
        EXPECT_NEAR(CarSFX::LayerVolume(r, 2, row.n), row.high, 1e-4f) << "n = " << row.n;
    }
}

TEST(EngineBands, TwoLayersSplitAtThreeTenths) {
    const std::vector<float> r{0.3f, 1.0f};
    // The high layer is silent below 0.1 and full from 0.3; the low one gone from 0.6.
    EXPECT_FLOAT_EQ(CarSFX::LayerVolume(r, 1, 0.05f), 0.0f);
    EXPECT_FLOAT_EQ(CarSFX::LayerVolume(r, 1, 0.1f), 0.0f);
    // The high band begins where the low one ends, at 0.3, so its fade runs from 0.1 to 0.3 and
    // 0.2 is halfway.
    EXPECT_NEAR(CarSFX::LayerVolume(r, 1, 0.2f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(CarSFX::LayerVolume(r, 1, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(CarSFX::LayerVolume(r, 0, 0.6f), 0.0f);
}

class SoundRules : public testing_support::EngineTest {
protected:
    // Every call creates a new object, so the settings of one case cannot leak into the next.
    template <typename T>
    T* Make() {
        return engine::GameObject::Create("Sound")->AddComponent<T>();
    }
};

TEST_F(SoundRules, ImpactRowsPickTheClipAndTheDivider) {
    // The clips are only compared by address and never played, so their contents do not matter.
    engine::AudioClip* soft = engine::AudioClip::Create("TestSoft", 10, 1, 100);
    engine::AudioClip* hard = engine::AudioClip::Create("TestHard", 10, 1, 100);
    engine::AudioClip* other = engine::AudioClip::Create("TestDefault", 10, 1, 100);
    const float inf = std::numeric_limits<float>::infinity();
    const int track = 10, vehicle = 8;
    struct Case {
        std::vector<ColissionEvent> rows;
        int layer;
        float m;
        engine::AudioClip* clip;
        float volume;
    };
    // The volume is the speed over the divider, at most 1. The divider is the row's upper bound,
    // capped at 40, or 20 when the row has no bound or no row matches. So 10 in a row up to 30
    // gives 0.33, and 30 on the default clip gives 1.5, cut to 1.
    const Case cases[] = {
        {{{soft, engine::LayerMask(1u << track), 5, 30}}, track, 10, soft, 10.0f / 30.0f},
        {{{soft, engine::LayerMask(1u << track), 5, inf}}, track, 10, soft, 10.0f / 20.0f},
        // The largest float stands for no bound as well (scene data has no infinity).
        {{{soft, engine::LayerMask(1u << track), 5, std::numeric_limits<float>::max()}}, track, 10, soft, 0.5f},
        {{{hard, engine::LayerMask(1u << track), 45, 100}}, track, 50, hard, 1.0f},  // divider capped at 40
        {{{soft, engine::LayerMask(1u << track), 5, 30}}, vehicle, 10, other, 0.5f},  // layer not in the mask
        {{{soft, engine::LayerMask(1u << track), 5, 30}}, track, 30, other, 1.0f},    // upper bound exclusive
        {{{soft, engine::LayerMask(1u << track), 5, 30}, {hard, engine::LayerMask(1u << track), 0, 100}}, track, 5,
         soft, 5.0f / 30.0f},  // lower bound inclusive, first row wins
    };
    for (const Case& c : cases) {
        auto* sfx = Make<VehicleSFX>();
        sfx->DefaultCollisionClip = other;
        sfx->CollisionEvents = c.rows;
        // The lookup writes the divider through this argument, for the default clip as well.
        float divider = -1;
        EXPECT_EQ(sfx->GetClipForCollision(c.layer, c.m, divider), c.clip) << "m = " << c.m;
        EXPECT_NEAR(VehicleSFX::ImpactVolume(c.m, divider), c.volume, 1e-5f) << "m = " << c.m;
    }
    EXPECT_FLOAT_EQ(VehicleSFX::ImpactVolume(3.0f, 0.0f), 1.0f) << "a zero divider must not divide by zero";
}

TEST_F(SoundRules, KnocksTakeTheHighestSetClipTheMovementReaches) {
    engine::AudioClip* low = engine::AudioClip::Create("KnockLow", 10, 1, 100);
    engine::AudioClip* mid = engine::AudioClip::Create("KnockMid", 10, 1, 100);
    engine::AudioClip* high = engine::AudioClip::Create("KnockHigh", 10, 1, 100);
    VehicleSFX& all = *Make<VehicleSFX>();
    all.LowSuspensionClip = low;
    all.MediumSuspensionClip = mid;
    all.HighSuspensionClip = high;
    VehicleSFX& midOnly = *Make<VehicleSFX>();
    midOnly.MediumSuspensionClip = mid;
    struct Case {
        const VehicleSFX* sfx;
        float f;
        engine::AudioClip* clip;
    };
    // With only the medium clip set, 0.7 falls back from the high level to it, but 0.3 does not
    // reach the medium level and gives no clip. The choice steps down to a set clip, never up.
    const Case cases[] = {{&all, 0.1f, nullptr}, {&all, 0.2f, low},     {&all, 0.45f, mid}, {&all, 0.6f, high},
                          {&midOnly, 0.7f, mid}, {&midOnly, 0.3f, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(c.sfx->KnockClipFor(c.f), c.clip) << "f = " << c.f;
}

TEST(Wind, VolumeRisesWithSpeedBetweenItsBounds) {
    // The share of the way between the bounds: (60 - 20) / (100 - 20) = 0.5.
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(60, 20, 100), 0.5f);
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(10, 20, 100), 0.0f);
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(150, 20, 100), 1.0f);
    // Equal bounds leave no range to divide by; the result is 0 even though the speed is above
    // both.
    EXPECT_FLOAT_EQ(CarSFX::WindAmount(50, 40, 40), 0.0f);
}

}  // namespace
}  // namespace effects_tests
