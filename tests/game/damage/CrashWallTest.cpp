// The game's bike ridden into the test track's crash wall through the headless runner, then
// repaired with F2 as a player would; and the same wall met at 60, 90 and 120 km/h.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/DriveRun.h"
#include "engine/input/InputSystem.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemEvents.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "game/vehicle/SimpleChaseView.h"
#include "game/damage/LightObject.h"
#include "game/effects/VehicleSFX.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"
#include "game/vehicledamage/DetachableObject.h"
#include "tests/game/damage/DamageFixture.h"

namespace damage_tests {
namespace {

using engine::Vector3;

class CrashWall : public DamageTest {
protected:
    void SetUp() override {
        DamageTest::SetUp();
        engine->AddModule(std::make_unique<engine::InputSystem>(engine::InputSystem::Options{}));
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        engine::SystemEvents::Dispatch(e);
    }
    static float LargestDent(const game::VehicleDamageController& dc) {
        float most = 0.0f;
        for (const auto& m : dc.DamageableMeshes) {
            for (size_t i = 0; i < m.Verts.size(); ++i) most = std::max(most, (m.Verts[i] - m.InitialVerts[i]).magnitude());
        }
        return most;
    }
};

TEST_F(CrashWall, AHundredKilometresAnHourIntoTheWallWrecksTheFrontAndF2MakesItWhole) {
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    app::DriveScript script;
    std::string error;
    ASSERT_TRUE(app::LoadDriveScript((testing_support::TestData("damage") / "drives" / "wall.json").string(), script, error)) << error;
    game::CarController* bike = nullptr;
    app::DriveReport report;
    ASSERT_TRUE(app::DriveOnScene(*engine, "Wall", script, report, error, [&](int step, int) {
        if (step == 0) bike = game::GameController::Instance()->PlayerCar1();
    })) << error;
    ASSERT_NE(bike, nullptr);
    EXPECT_GT(report.maxSpeedKmh, 100.0f);
    auto* dc = bike->GetComponent<game::VehicleDamageController>();
    ASSERT_NE(dc, nullptr);

    const float dent = LargestDent(*dc);
    EXPECT_GT(dent, 0.03f) << "the front is pushed in";
    EXPECT_LT(dent, 0.3f) << "but the bike keeps its shape";
    int detached = 0;
    for (const auto& part : dc->DetachableObjects) detached += part->IsDetached() ? 1 : 0;
    EXPECT_GE(detached, 1) << "a part tore off";

    game::LightObject* headlight = bike->transform().Find("Body/Headlight")->gameObject().GetComponent<game::LightObject>();
    ASSERT_NE(headlight, nullptr);
    EXPECT_LE(headlight->Health, 0.0f);
    EXPECT_EQ(headlight->GlassRenderer()->sharedMaterials()[0], headlight->BrokenGlassMaterial);
    EXPECT_FALSE(headlight->LightGO->gameObject().activeSelf());
    EXPECT_TRUE(headlight->ShardsParticles->gameObject().activeSelf());
    // The headlight is the bike's one glass of medium strength: its break reached the bike's sound.
    auto* sound = bike->GetComponentInChildren<game::VehicleSFX>(true);
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->MediumLastPlayTime, 4.0f) << "the medium shards played when the bike hit the wall";

    Key(SDLK_F2, true);
    Key(SDLK_F2, false);
    Frames(1);
    EXPECT_TRUE(dc->IsRestoring()) << "F2 starts the repair";
    Frames(100);  // uprighting, one tenth of a second per detached part, then the dents flow back
    EXPECT_FALSE(dc->IsRestoring());
    for (const auto& m : dc->DamageableMeshes) {
        SCOPED_TRACE(m.Transform->name());
        EXPECT_EQ(m.Verts, m.InitialVerts);
        if (m.Mesh) {
            EXPECT_EQ(m.Mesh->vertices(), m.InitialVerts);
            EXPECT_EQ(m.Mesh->normals(), m.InitialNormals);
        }
    }
    for (const auto& part : dc->DetachableObjects) {
        SCOPED_TRACE(part->name());
        EXPECT_FALSE(part->IsLoose());
        EXPECT_EQ(part->transform().localPosition(), part->InitialPos());
    }
    EXPECT_FLOAT_EQ(headlight->Health, headlight->InitHealth());
    EXPECT_EQ(headlight->GlassRenderer()->sharedMaterials()[0], headlight->OnLightMaterial) << "lit again";
    EXPECT_TRUE(headlight->LightGO->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bike->RB()->mass(), dc->InitialMass);
    EXPECT_FALSE(bike->RB()->isKinematic());
    EXPECT_LT(Vector3::Angle(bike->transform().up(), Vector3::up), 5.0f);
}

TEST_F(CrashWall, AtEverySpeedTheBikeStopsAtTheWallDentedWithItsHeadlightBroken) {
    struct Case {
        const char* script;  // cruise at the speed, or full throttle and boost for the fastest
        float kmh;
        bool tearsOff;  // a part comes off
    };
    for (const Case& c : {Case{"wall_60", 60, false}, Case{"wall_90", 90, true}, Case{"wall_120", 120, true}}) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
        app::DriveScript script;
        std::string error;
        ASSERT_TRUE(app::LoadDriveScript((testing_support::TestData("damage") / "drives" / (std::string(c.script) + ".json")).string(),
                                         script, error)) << error;
        game::CarController* bike = nullptr;
        float impactAt = -1.0f, highest = 0.0f, furthest = 0.0f, lastKmh = 0.0f, afterImpactKmh = 0.0f;
        app::DriveReport report;
        ASSERT_TRUE(app::DriveOnScene(*engine, "Wall", script, report, error, [&](int step, int) {
            if (step == 0) bike = game::GameController::Instance()->PlayerCar1();
            const Vector3 p = bike->transform().position();
            const float kmh = bike->CurrentSpeed() * 3.6f;
            if (impactAt < 0.0f && p.z > 140.0f && kmh < 0.5f * lastKmh) impactAt = engine::Time::time(), afterImpactKmh = kmh;
            if (impactAt >= 0.0f) highest = std::max(highest, p.y);
            furthest = std::max(furthest, p.z);
            lastKmh = kmh;
        })) << error;
        ASSERT_NE(bike, nullptr);
        EXPECT_NEAR(report.maxSpeedKmh, c.kmh, 0.1f * c.kmh) << "the run-up";
        ASSERT_GE(impactAt, 0.0f) << "the bike never met the wall";
        EXPECT_LT(afterImpactKmh, 0.3f * c.kmh) << "the wall stops the bike";
        // The wall's face is at z = 150: the bike's root, between its tyres' contacts, stays out of it
        // (0.7 m short of it head-on, a few centimetres when the bike ends up along the wall).
        EXPECT_LT(furthest, 150.0f) << "into the wall";
        EXPECT_LT(highest, 1.0f) << "up the wall or over it";

        auto* dc = bike->GetComponent<game::VehicleDamageController>();
        ASSERT_NE(dc, nullptr);
        EXPECT_GT(LargestDent(*dc), 0.01f);
        int detached = 0;
        for (const auto& part : dc->DetachableObjects) detached += part->IsDetached() ? 1 : 0;
        if (c.tearsOff) {
            EXPECT_GE(detached, 1);
        }
        auto* headlight = bike->transform().Find("Body/Headlight")->gameObject().GetComponent<game::LightObject>();
        EXPECT_LE(headlight->Health, 0.0f);
        EXPECT_TRUE(headlight->ShardsParticles->gameObject().activeSelf());
        auto* sound = bike->GetComponentInChildren<game::VehicleSFX>(true);
        EXPECT_NEAR(sound->MediumLastPlayTime, impactAt, 0.1f) << "the headlight's shards sound at the impact";
    }
}

// Not a check: pictures of the crash for a person to look at, drawn offscreen. Run it with
//   SKYRAMP_PHOTOS=<folder> [SKYRAMP_PHOTOS_DRIVE=wall_60] test_game_damage --gtest_also_run_disabled_tests --gtest_filter=*Photos*
// It rides tests/data/damage/drives/<drive>.json (default wall) and writes <drive>-before.png (ten
// metres short of the wall), -impact.png and -shards.png (just after it, seen from beside the
// wall), -after.png (the end of the ride) and -repaired.png (after F2), the bike seen from the
// side away from the wall.
TEST_F(CrashWall, DISABLED_Photos) {
    const char* folder = std::getenv("SKYRAMP_PHOTOS");
    const char* drive = std::getenv("SKYRAMP_PHOTOS_DRIVE");
    const std::filesystem::path out = folder ? folder : ".";
    const std::string name = drive ? drive : "wall";
    std::string error;
    auto display = engine::Display::Open({engine::DisplayMode::Offscreen, 1280, 720, "photos"}, error);
    ASSERT_TRUE(display) << error;
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    app::DriveScript script;
    ASSERT_TRUE(app::LoadDriveScript((testing_support::TestData("damage") / "drives" / (name + ".json")).string(), script, error)) << error;
    engine::GameObject* cameraObject = engine::GameObject::Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    auto* chase = cameraObject->GetComponent<game::SimpleChaseView>();
    game::CarController* bike = nullptr;
    auto shootAt = [&](const std::string& shot, const Vector3& at, const Vector3& lookAt) {
        chase->setEnabled(false);
        cameraObject->transform().setPosition(at);
        cameraObject->transform().LookAt(lookAt);
        engine::RenderSystem::Get().RequestScreenshot((out / (name + "-" + shot + ".png")).string());
    };
    // From 2.6 m to the side of the bike and 1.2 m up (whatever its lean), the side away from the
    // wall (at z = 150).
    auto shootBike = [&](const std::string& shot) {
        const engine::Transform& t = bike->transform();
        const engine::Quaternion heading = engine::Quaternion::Euler(0, t.eulerAngles().y, 0);
        const Vector3 right = t.position() + heading * Vector3(2.6f, 1.2f, 0.3f);
        const Vector3 left = t.position() + heading * Vector3(-2.6f, 1.2f, 0.3f);
        shootAt(shot, right.z < left.z ? right : left, t.position() + heading * Vector3(0, 0.6f, 0.3f));
    };
    const Vector3 besideWall(-40.5f, 1.6f, 145.5f), wallPoint(-45, 0.8f, 149.5f);
    int impact = -1;
    float lastKmh = 0.0f;
    bool before = false;
    app::DriveReport report;
    ASSERT_TRUE(app::DriveOnScene(*engine, "Wall", script, report, error, [&](int step, int steps) {
        if (step == 0) bike = game::GameController::Instance()->PlayerCar1();
        chase->setEnabled(true);
        const float kmh = bike->CurrentSpeed() * 3.6f;
        if (!before && bike->transform().position().z > 140.0f) before = true, shootBike("before");
        if (impact < 0 && bike->transform().position().z > 145.0f && kmh < 0.5f * lastKmh) impact = step;
        if (impact >= 0 && step == impact + 1) shootAt("impact", besideWall, wallPoint);
        if (impact >= 0 && step == impact + 8) shootAt("shards", besideWall, wallPoint);
        if (step == steps - 1) shootBike("after");
        lastKmh = kmh;
    })) << error;
    Key(SDLK_F2, true);
    Key(SDLK_F2, false);
    chase->setEnabled(true);
    Frames(100);
    shootBike("repaired");
    Frames(1);
    EXPECT_TRUE(engine::RenderSystem::Get().lastScreenshotOk());
}

}  // namespace
}  // namespace damage_tests
