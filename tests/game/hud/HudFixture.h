#pragma once
// The touch HUD tests: the game's own content in touch mode on a 1920x1080 screen, the game's
// bike on a floor, the mobile rig bound to it, and fingers (synthetic SDL touches) on the HUD's
// controls found by their path under the HUD's root.
#include <string>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/hud/MobileUI.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/PlayerController.h"
#include "tests/engine/ui/UITestSupport.h"

namespace hud_tests {

inline std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

class HudTest : public ui_test::UITest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }
    engine::InputSystem::Options Options() const override {
        engine::InputSystem::Options o;
        o.touchMode = true;  // the platform counts as mobile
        return o;
    }
    void SetUp() override {
        engine::PlayerPrefs::ResetInMemory();
        UITest::SetUp();
    }
    void TearDown() override {
        UITest::TearDown();
        engine::PlayerPrefs::ResetInMemory();
    }

    // A floor, the game's bike on it, and the mobile rig bound to the bike; one frame run.
    void Ride() {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->transform().setPosition(engine::Vector3(0, -0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(400, 1, 400));
        engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>("BikeSport");
        ASSERT_NE(prefab, nullptr);
        bike = engine::Instantiate(prefab, engine::Vector3(0, 0.02f, 0), engine::Quaternion::identity)
                   ->GetComponent<game::BikeController>();
        rig = game::PlayerController::GetOrCreatePlayerController();
        ASSERT_NE(rig, nullptr) << log->Dump();
        ASSERT_TRUE(rig->Initialize(bike));
        input = rig->gameObject().GetComponentInChildren<game::CarControllerInput>(true);
        hud = rig->gameObject().GetComponentInChildren<game::MobileUI>(true);
        ASSERT_NE(input, nullptr);
        ASSERT_NE(hud, nullptr);
        Frames(1);
    }

    // An object of the HUD by its path under the HUD's root ("Buttons/Accelerate").
    engine::GameObject* Hud(const std::string& path) const {
        engine::Transform* t = hud->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->gameObject() : nullptr;
    }
    // The screen point at the middle of a HUD element, as laid out now.
    engine::Vector2 At(const std::string& path) const {
        engine::Canvas::ForceUpdateCanvases();
        return engine::RectTransform::Of(*Hud(path)).ScreenRect().center();
    }
    bool Shown(const std::string& path) const { return Hud(path)->activeInHierarchy(); }

    // A finger pressed and lifted again on an element, a frame each.
    void Tap(const std::string& path, SDL_FingerID finger = 1) {
        const engine::Vector2 p = At(path);
        FingerDown(finger, p);
        Frames(1);
        FingerUp(finger, p);
        Frames(1);
    }

    game::BikeController* bike = nullptr;
    game::PlayerController* rig = nullptr;
    game::CarControllerInput* input = nullptr;
    game::MobileUI* hud = nullptr;
};

}  // namespace hud_tests
