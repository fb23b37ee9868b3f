#pragma once
// Fixtures for the race tests: an engine on the game's own content (tags, layers, the bike) and
// small helpers to build pieces of a race scene in code.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraFollow.h"
#include "game/race/GameManager.h"
#include "game/race/RacingStats.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"
#include "tests/support/EngineFixture.h"

namespace race_tests {

inline std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

class RaceTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::ResetInMemory();
        engine::Time::setTimeScale(1.0f);
    }
    void TearDown() override {
        engine::PlayerPrefs::ResetInMemory();
        engine::Time::setTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // Runs frames for `seconds` of game time (0.02 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    static engine::GameObject* Object(const std::string& name, bool active = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(active);
        return go;
    }
    // A UI picture (inactive), as the race's checkpoint and buttons are.
    static engine::Image* Picture(const std::string& name) {
        engine::GameObject* go = Object(name, false);
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Image>();
    }
    // A static trigger box of `size` at `at`.
    static engine::GameObject* TriggerBox(const std::string& name, const engine::Vector3& at,
                                          const engine::Vector3& size = engine::Vector3(6, 4, 1)) {
        engine::GameObject* go = Object(name, false);
        go->transform().setPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        return go;
    }
    // A floating body with one box collider, tagged `tag`, to push through triggers.
    static engine::GameObject* Rider(const std::string& tag, const engine::Vector3& at) {
        engine::GameObject* go = Object(tag + "Body", false);
        go->setTag(tag);
        go->transform().setPosition(at);
        go->AddComponent<engine::Rigidbody>()->setUseGravity(false);
        go->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(0.5f, 1, 1.5f));
        go->SetActive(true);
        return go;
    }
    // A UI text (active).
    static engine::Text* Label(const std::string& name) {
        engine::GameObject* go = Object(name);
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Text>();
    }
    // Puts a body somewhere at once (it is seen there by the next physics step).
    static void Teleport(engine::GameObject* go, const engine::Vector3& at) {
        go->GetComponent<engine::Rigidbody>()->setPosition(at);
    }
};

// A race scene built in code as the race controller expects it: a 400 m deck whose top is at
// y = 150, the game's bike as the only bike template, the chase camera, the result panels and
// texts, `levelCount` empty levels and routes (route i a straight line of points along +z), and
// `opponentCount` opponent copies of the bike, inactive. The controller wakes when Build runs.
class RaceRigTest : public RaceTest {
protected:
    static constexpr float Deck = 150.0f;

    void Build(int levelCount = 3, int opponentCount = 3) {
        engine::GameObject* floor = Object("Deck");
        floor->setLayer(engine::TagsAndLayers::Get().NameToLayer("Track"));
        floor->transform().setPosition(engine::Vector3(0, Deck - 0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(400, 1, 400));
        controller = Object("GameController")->AddComponent<game::GameController>();
        engine::GameObject* cam = Object("RaceCamera");
        follow = cam->AddComponent<game::CameraFollow>();

        engine::GameObject* go = Object("GameManager", false);
        gm = go->AddComponent<game::GameManager>();
        gm->_cam = follow;
        gm->StartingPoint = &Object("StartingPoint")->transform();
        gm->StartingPoint->setPosition(engine::Vector3(0, Deck + 0.05f, 0));
        gm->bikes.emplace_back(engine::Resources::Load<engine::GameObject>("BikeSport"));
        gm->gameOverPanel = Object("GameOver", false);
        gm->levelCompletePanel = Object("LevelComplete", false);
        gm->pausePanel = Object("Pause", false);
        gm->bikeFallPanel = Object("BikeFall", false);
        gm->BoostBtn = Object("Boost", false);
        gm->checkpoint = Picture("Checkpoint");
        gm->scoreText = Label("Score");
        gm->playTimeText = Label("PlayTime");
        stats = Object("Stats")->AddComponent<game::RacingStats>();
        gm->_racingStats = stats;
        engine::GameObject* levels = Object("levels");
        engine::GameObject* routes = Object("aiPath");
        for (int i = 0; i < levelCount; ++i) {
            engine::GameObject* level = Object("Level" + std::to_string(i), false);
            level->transform().SetParent(&levels->transform(), false);
            engine::GameObject* route = Object("Route" + std::to_string(i));
            route->transform().SetParent(&routes->transform(), false);
            for (int k = 0; k < 5; ++k) {
                engine::GameObject* point = Object("P" + std::to_string(k), k != 2);
                point->transform().SetParent(&route->transform(), false);
                point->transform().setPosition(engine::Vector3(0, Deck, 50.0f * k));
            }
        }
        gm->levels = &levels->transform();
        gm->aiPath = &routes->transform();
        for (int i = 0; i < opponentCount; ++i) {
            engine::GameObject* o = engine::Instantiate(engine::Resources::Load<engine::GameObject>("BikeSport"),
                                                        engine::Vector3(-3.0f + 3.0f * i, Deck + 0.05f, -8.0f),
                                                        engine::Quaternion::identity);
            o->setName("Opponent" + std::to_string(i));
            o->setTag("Untagged");
            o->SetActive(false);
            gm->_opponentsBike.emplace_back(o);
        }
        go->SetActive(true);
    }

    // Tags the bike's body so finish lines and gates see it.
    static void TagBody(engine::GameObject* bike, const std::string& tag) {
        if (engine::Transform* body = bike->transform().Find("Body")) body->gameObject().setTag(tag);
    }
    static engine::Rigidbody* Body(engine::GameObject* bike) { return bike->GetComponent<engine::Rigidbody>(); }

    game::GameController* controller = nullptr;
    game::CameraFollow* follow = nullptr;
    game::GameManager* gm = nullptr;
    game::RacingStats* stats = nullptr;
};

}  // namespace race_tests
