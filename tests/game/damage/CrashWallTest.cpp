// The game's bike ridden into the test track's crash wall through the headless runner, then
// repaired with F2 as a player would.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/DriveRun.h"
#include "engine/input/InputSystem.h"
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

// Not a check: pictures of the crash for a person to look at, drawn offscreen. Run it with
//   SKYRAMP_PHOTOS=<folder> test_game_damage --gtest_also_run_disabled_tests --gtest_filter=*Photos*
// It writes crash-before.png, crash-impact.png, crash-after.png and crash-repaired.png.
TEST_F(CrashWall, DISABLED_Photos) {
    const char* folder = std::getenv("SKYRAMP_PHOTOS");
    const std::filesystem::path out = folder ? folder : ".";
    std::string error;
    auto display = engine::Display::Open({engine::DisplayMode::Offscreen, 1280, 720, "photos"}, error);
    ASSERT_TRUE(display) << error;
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    app::DriveScript script;
    ASSERT_TRUE(app::LoadDriveScript((testing_support::TestData("damage") / "drives" / "wall.json").string(), script, error));
    engine::GameObject* cameraObject = engine::GameObject::Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    auto* chase = cameraObject->GetComponent<game::SimpleChaseView>();
    game::CarController* bike = nullptr;
    // The camera beside the bike's front, in the bike's frame, looking at its nose.
    auto shoot = [&](const char* name, bool fromBike, const Vector3& at, const Vector3& lookAt) {
        chase->setEnabled(false);
        engine::Transform& cam = cameraObject->transform();
        const engine::Transform& t = bike->transform();
        cam.setPosition(fromBike ? t.TransformPoint(at) : at);
        cam.LookAt(fromBike ? t.TransformPoint(lookAt) : lookAt);
        engine::RenderSystem::Get().RequestScreenshot((out / name).string());
    };
    const Vector3 front(1.6f, 1.1f, 2.3f), nose(0, 0.7f, 0.35f);
    app::DriveReport report;
    ASSERT_TRUE(app::DriveOnScene(*engine, "Wall", script, report, error, [&](int step, int steps) {
        if (step == 0) bike = game::GameController::Instance()->PlayerCar1();
        chase->setEnabled(true);
        if (step == 10) shoot("crash-before.png", true, front, nose);
        if (step == 247) shoot("crash-impact.png", false, Vector3(-40.5f, 1.6f, 145.5f), Vector3(-45, 0.8f, 149.5f));
        if (step == steps - 1) shoot("crash-after.png", true, front, nose);
    })) << error;
    bike->RestoreVehicle();
    chase->setEnabled(true);
    Frames(100);
    shoot("crash-repaired.png", true, front, nose);
    Frames(1);
    EXPECT_TRUE(engine::RenderSystem::Get().lastScreenshotOk());
}

}  // namespace
}  // namespace damage_tests
