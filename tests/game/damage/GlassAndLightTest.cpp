// Glass that breaks with shards and sound, and lamps that switch hard or fade, break and are repaired.
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/damage/GlassDO.h"
#include "game/damage/LightObject.h"
#include "tests/game/damage/DamageFixture.h"

namespace damage_tests {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using game::GlassDO;
using game::GlassShardsType;
using game::LightObject;

// Glass and lamps share one build, since LightObject takes the same glass settings. The pointers
// below follow the object built last, so checks on an earlier part's light or sound must come
// before the next Build.
class GlassTest : public DamageTest {
protected:
    // A vehicle root with its sound set-up on one child and, on another, a pane of glass (or a
    // lamp) with shards and a light source; `configure` sets the part's scene data before it wakes.
    template <typename T>
    T* Build(const std::function<void(T&)>& configure, bool withSFX = true) {
        root = GameObject::Create("Car");
        // Kept inactive until the whole tree and the scene data are in place, so that the parts
        // wake together and find their shards, light and sound.
        root->SetActive(false);
        root->AddComponent<engine::Rigidbody>()->setUseGravity(false);
        if (withSFX) {
            GameObject* sound = GameObject::Create("Sound");
            sound->transform().SetParent(&root->transform(), false);
            sfx = sound->AddComponent<RecordingSFX>();
        }
        GameObject* body = GameObject::Create("Body");
        body->transform().SetParent(&root->transform(), false);
        GameObject* pane = MeshChild(body, "Pane", Vector3(0, 1, 2), PointsMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Mat("Glass"));
        GameObject* shards = GameObject::Create("Shards");
        shards->transform().SetParent(&pane->transform(), false);
        particles = shards->AddComponent<engine::ParticleSystem>();
        // With playOnAwake off, playing can be put down to the glass breaking, and with loop off
        // it ends by itself: 0.2 s of duration plus 0.3 s of lifetime is 0.5 s.
        particles->main.playOnAwake = false;
        particles->main.loop = false;
        particles->main.duration = 0.2f;
        particles->main.startLifetime = engine::MinMaxCurve(0.3f);
        particles->emission.rateOverTime = engine::MinMaxCurve(0.0f);
        // The rate over time is zero, so the particles come from this one burst.
        particles->emission.bursts = {engine::ParticleBurst{}};
        GameObject* beam = GameObject::Create("Beam");
        beam->transform().SetParent(&pane->transform(), false);
        light = beam->AddComponent<engine::Light>();
        T* part = pane->AddComponent<T>();
        part->ShardsParticles = particles;
        configure(*part);
        root->SetActive(true);
        return part;
    }
    // A bare pointer is enough, as the tests compare which material sits in the slot and not what
    // it contains.
    const engine::Material* Slot(GlassDO& g) { return g.GlassRenderer()->sharedMaterials()[0].get(); }

    GameObject* root = nullptr;
    RecordingSFX* sfx = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::Light* light = nullptr;
    std::shared_ptr<engine::Material> broken = Mat("Broken");
};

TEST_F(GlassTest, BreaksWithShardsAndSoundOnEveryDeathAndRepairs) {
    GlassDO* pane = Build<GlassDO>([&](GlassDO& g) {
        g.BrokenGlassMaterial = broken;
        g.SoundShardsType = GlassShardsType::Medium;
    });
    const engine::Material* intact = Slot(*pane);
    EXPECT_FALSE(particles->gameObject().activeSelf()) << "shards stay off until the glass breaks";

    pane->SetDamage(120);
    EXPECT_EQ(Slot(*pane), broken.get());
    EXPECT_TRUE(particles->gameObject().activeSelf());
    EXPECT_TRUE(particles->isPlaying());
    ASSERT_EQ(sfx->calls.size(), 1u);
    EXPECT_EQ(sfx->calls[0].type, GlassShardsType::Medium);
    EXPECT_EQ(sfx->calls[0].position, pane->transform().position());

    // 60 frames of 0.02 s are 1.2 s, well past the 0.5 s the shards last. Without the wait the
    // second break could not be told from the first still playing.
    Frames(60);  // the first burst is over
    EXPECT_FALSE(particles->isPlaying());
    pane->SetDamage(10);  // still dead: it breaks again
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(sfx->calls.size(), 2u);

    pane->RestoreObject();
    EXPECT_EQ(Slot(*pane), intact);
    EXPECT_FALSE(particles->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(pane->Health, 100);
}

TEST_F(GlassTest, WithoutABrokenMaterialTheGlassDisappearsAndComesBack) {
    GlassDO* pane = Build<GlassDO>([](GlassDO&) {});
    // With no material to swap in, breaking switches the renderer off instead. The sound is still
    // asked for, with the default type None.
    pane->Kill();
    EXPECT_FALSE(pane->GlassRenderer()->enabled());
    EXPECT_EQ(sfx->calls.size(), 1u);
    EXPECT_EQ(sfx->calls[0].type, GlassShardsType::None);
    pane->RestoreObject();
    EXPECT_TRUE(pane->GlassRenderer()->enabled());
}

TEST_F(GlassTest, FindsASoundSetUpAddedAfterItAndSurvivesAMissingSlot) {
    GlassDO* pane = Build<GlassDO>([&](GlassDO& g) {
        g.BrokenGlassMaterial = broken;
        // The bad index is logged and leaves the part without a renderer. Breaking must still play
        // the sound, and the final RestoreObject must cope with the null renderer.
        g.GlassMaterialIndex = 3;  // the renderer has one slot
    }, false);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[Pane] GlassMaterialIndex 3"));
    // Added after the pane has woken without finding any sound set-up, so the pane has to look
    // again when it breaks.
    auto* late = root->AddComponent<RecordingSFX>();
    pane->SetDamage(200);
    EXPECT_EQ(late->calls.size(), 1u);
    EXPECT_TRUE(pane->GlassRenderer() == nullptr);
    pane->RestoreObject();
}

class LampTest : public GlassTest {
protected:
    // `isDead` is scene data here, set before the lamp wakes; it is not the same as breaking the
    // lamp later with Kill.
    LightObject* Lamp(bool soft, bool enableOnStart, bool isDead = false) {
        LightObject* lamp = Build<LightObject>([&](LightObject& l) {
            l.BrokenGlassMaterial = broken;
            l.OnLightMaterial = lit;
            l.LightGO = light;
            l.IsSoftSwitch = soft;
            l.EnableOnStart = enableOnStart;
            l.IsDead = isDead;
        });
        Frames(1);  // first activation
        return lamp;
    }
    // Frames until the running fade has ended.
    int FramesToFade(LightObject& lamp) {
        int n = 0;
        // The limit of 200 frames, 4 s, turns a fade that never ends into a failed count instead
        // of a hanging test.
        while (lamp.IsFading() && n < 200) {
            Frames(1);
            ++n;
        }
        return n;
    }
    bool LightOn() const { return light->gameObject().activeSelf(); }
    std::shared_ptr<engine::Material> lit = Mat("Lit");
};

TEST_F(LampTest, FirstActivationSetsTheStartStateAtOnce) {
    LightObject* on = Lamp(false, true);
    EXPECT_TRUE(on->LightIsOn());
    EXPECT_EQ(Slot(*on), lit.get());
    EXPECT_TRUE(LightOn());
    EXPECT_FALSE(on->IsFading());

    LightObject* off = Lamp(false, false);
    EXPECT_FALSE(off->LightIsOn());
    // The lamp is compared with `lit` and not with a stored pointer, because its unlit material is
    // the one Build gave the pane.
    EXPECT_NE(Slot(*off), lit.get());
    EXPECT_FALSE(LightOn());

    // Changed before the soft lamp is built. Its glow is the material's colour times the emission
    // level: red 1 x 2 = 2, green 0.1 x 2 = 0.2.
    lit->SetColor("_EmissionColor", Color(1, 0.1f, 0.1f));
    lit->EnableKeyword("_EMISSION");
    LightObject* soft = Lamp(true, true);
    EXPECT_EQ(Slot(*soft), lit.get()) << "a soft lamp always shows its lit material";
    EXPECT_EQ(soft->EmissionColor(), Color(2, 2, 2, 2));
    EXPECT_FALSE(soft->IsFading());
    // The glow is read from the renderer's property block, which applies to this renderer and
    // leaves the shared material's own colour alone.
    const Color glow = soft->GlassRenderer()->propertyBlock().GetColor("_EmissionColor");
    EXPECT_NEAR(glow.r, 2.0f, 1e-6f) << "the glow takes the lamp's own colour";
    EXPECT_NEAR(glow.g, 0.2f, 1e-6f);
}

TEST_F(LampTest, ToggleTwiceReturnsToTheFirstState) {
    LightObject* lamp = Lamp(false, false);
    const engine::Material* first = Slot(*lamp);
    // Without arguments Switch inverts the current state; with two, the first is the wanted state
    // and the second forces it without a fade.
    lamp->Switch();
    EXPECT_TRUE(lamp->LightIsOn());
    EXPECT_TRUE(LightOn());
    lamp->Switch();
    EXPECT_FALSE(lamp->LightIsOn());
    EXPECT_FALSE(LightOn());
    EXPECT_EQ(Slot(*lamp), first);
}

TEST_F(LampTest, SoftLampFadesInInATenthAndOutInHalfASecond) {
    LightObject* lamp = Lamp(true, false);
    lamp->Switch(true, false);
    // The fade runs from here to (2, 2, 2, 2), so alpha has its final value from the start and
    // just the colour moves.
    EXPECT_EQ(lamp->EmissionColor(), Color(0, 0, 0, 2)) << "fades in from black";
    EXPECT_FALSE(LightOn()) << "the light source comes on at the end of the fade";
    // Two frames are 0.04 s of 0.1 s, where an even fade stands near 0.8. The wide bounds allow
    // for a frame of shift.
    Frames(2);
    const Color mid = lamp->EmissionColor();
    EXPECT_GT(mid.r, 0.5f);
    EXPECT_LT(mid.r, 1.5f);
    // 0.1 s / 0.02 s = 5 frames, of which two have already run.
    EXPECT_NEAR(FramesToFade(*lamp) + 2, 5, 1) << "0.1 s at 10 per second";
    EXPECT_EQ(lamp->EmissionColor(), Color(2, 2, 2, 2));
    EXPECT_TRUE(LightOn());

    lamp->Switch(false, false);
    EXPECT_EQ(lamp->EmissionColor(), Color(1, 1, 1, 1)) << "fades out from plain white";
    EXPECT_FALSE(LightOn()) << "the light source goes out at once";
    EXPECT_NEAR(FramesToFade(*lamp), 25, 1) << "0.5 s at 2 per second";
    EXPECT_EQ(lamp->EmissionColor(), Color(0, 0, 0, 1));
}

TEST_F(LampTest, ANewSwitchStopsTheRunningFade) {
    LightObject* lamp = Lamp(true, false);
    lamp->Switch(true, false);
    Frames(2);  // 0.04 s: the fade-in is under way
    ASSERT_TRUE(lamp->IsFading());
    lamp->Switch(false, false);
    EXPECT_EQ(lamp->EmissionColor(), Color(1, 1, 1, 1));
    // With the two frames before, 0.1 s have passed since the fade-in began, the moment it would
    // have lit the source had it still been running. The fade-out has meanwhile dropped by about 3
    // x 0.02 x 2 = 0.12.
    Frames(3);
    EXPECT_FALSE(LightOn()) << "the stopped fade-in never lights the source";
    EXPECT_LT(lamp->EmissionColor().r, 1.0f);

    // Deactivating jumps to the end of the fade-out instead of leaving a half-lit colour for the
    // next activation.
    lamp->gameObject().SetActive(false);  // a fade stops with its object, ended where it was going
    EXPECT_FALSE(lamp->IsFading());
    EXPECT_EQ(lamp->EmissionColor(), Color(0, 0, 0, 1));
    lamp->gameObject().SetActive(true);

    lamp->Switch(true, true);  // forced: no fade
    EXPECT_FALSE(lamp->IsFading());
    EXPECT_EQ(lamp->EmissionColor(), Color(2, 2, 2, 2));
    EXPECT_TRUE(LightOn());
}

TEST_F(LampTest, ABrokenLampStaysDarkUntilRepairedThenShowsItsSwitch) {
    LightObject* lamp = Lamp(false, true);
    lamp->Kill();
    EXPECT_TRUE(lamp->LightIsOn()) << "breaking keeps the switch state";
    EXPECT_FALSE(LightOn());
    EXPECT_EQ(Slot(*lamp), broken.get());

    // Both calls are kept as state although nothing shows. The last one asks for light, so repair
    // brings the lamp back lit.
    lamp->Switch(false, false);
    lamp->Switch(true, false);
    EXPECT_FALSE(LightOn());
    EXPECT_EQ(Slot(*lamp), broken.get()) << "switching a broken lamp shows nothing";

    lamp->RestoreObject();
    EXPECT_TRUE(LightOn());
    EXPECT_EQ(Slot(*lamp), lit.get());

    LightObject* soft = Lamp(true, true);
    soft->Switch(false, false);
    // Breaking ends the fade as well. Repair then shows the colour for the stored off state, while
    // the slot holds the lit material as on any soft lamp.
    soft->SetDamage(500);  // mid-fade
    EXPECT_FALSE(soft->IsFading());
    soft->RestoreObject();
    EXPECT_EQ(Slot(*soft), lit.get());
    EXPECT_EQ(soft->EmissionColor(), Color(0, 0, 0, 1)) << "repaired dark, as switched";
}

TEST_F(LampTest, ALampDeadFromSceneDataNeverLights) {
    // Neither EnableOnStart nor a forced switch changes even the stored state of such a lamp,
    // whereas a lamp broken in play still remembers its switch.
    LightObject* lamp = Lamp(false, true, true);
    EXPECT_FALSE(lamp->LightIsOn());
    lamp->Switch(true, true);
    lamp->Switch();
    EXPECT_FALSE(lamp->LightIsOn());
    EXPECT_FALSE(LightOn());
}

}  // namespace
}  // namespace damage_tests
