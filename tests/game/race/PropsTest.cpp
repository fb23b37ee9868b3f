// Track props: the checkpoint gate, the boost pad, the shuttle and the turner, the once-only
// panel, the enable/disable events, the sky changer and the joystick check.
#include "engine/render/MeshGenerators.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "game/common/PrefKeys.h"
#include "game/race/BoostBike.h"
#include "game/race/EmissionColorChanger.h"
#include "game/race/GameManager.h"
#include "game/race/MovingBodies.h"
#include "game/race/PanelProps.h"
#include "game/race/SkyboxChanger.h"
#include "engine/packages/Joystick.h"
#include "game/hud/ButtonControls.h"
#include "game/hud/ButtonCustom.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// A race controller with the pieces the props reach (no bike: the props do not need one).
class PropsTest : public RaceTest {
protected:
    // The controller is created inactive and woken once its checkpoint picture and boost button
    // are assigned, so it never starts without them. The gate and pad tests watch these two
    // objects to see what a prop did.
    void SetUp() override {
        RaceTest::SetUp();
        GameObject* go = Object("GameManager", false);
        gm = go->AddComponent<game::GameManager>();
        gm->checkpoint = Picture("Checkpoint");
        gm->BoostBtn = &Picture("Boost")->gameObject();
        go->SetActive(true);
    }
    game::GameManager* gm = nullptr;
};

// The gate glows green until the player enters, then turns red, passes its pose to the race
// controller and shows the checkpoint picture. After 1.5 s both gate and picture are hidden.
TEST_F(PropsTest, GateTurnsRedBecomesTheRespawnPointAndHidesAfterOneAndAHalfSeconds) {
    GameObject* gate = TriggerBox("Gate", Vector3(0, 0, 20));
    // The gate needs a renderer with a material before it wakes, because the changer takes the
    // material whose emission it drives from there.
    gate->AddComponent<engine::MeshRenderer>()->setSharedMaterial(std::make_shared<engine::Material>());
    auto* changer = gate->AddComponent<game::EmissionColorChanger>();
    changer->lastPlayerTransform = &Object("GateRespawn")->transform();
    gate->SetActive(true);
    Frames(1);
    ASSERT_TRUE(changer->material);
    EXPECT_TRUE(changer->material->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(changer->material->GetColor("_EmissionColor"), Color(0, 1, 0, 1));
    EXPECT_EQ(game::EmissionColorChanger::instance(), changer);

    // Something that is not the player passes without effect.
    GameObject* other = Rider("AIBike", Vector3(0, 0, 10));
    // The gate ignores a body that has the wrong tag: neither its colour nor the respawn point may
    // change.
    Teleport(other, Vector3(0, 0, 20));
    Frames(3);
    EXPECT_EQ(changer->material->GetColor("_EmissionColor"), Color(0, 1, 0, 1));
    EXPECT_FALSE(gm->LastchekPoint);

    GameObject* player = Rider("Player", Vector3(0, 0, 10));
    // Gives the player a frame outside the gate, so that the jump to z = 20 is a real entry into
    // the trigger.
    Frames(1);
    Teleport(player, Vector3(0, 0, 20));
    Frames(2);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "ColorEmission"));
    EXPECT_EQ(changer->material->GetColor("_EmissionColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(gm->LastchekPoint.get(), changer->lastPlayerTransform.get());
    EXPECT_TRUE(gm->checkpoint->gameObject().activeSelf());
    EXPECT_TRUE(changer->isPanelActive);

    // With the two frames above, 1.34 s have passed at the first check and 1.64 s at the second,
    // one on each side of the 1.5 s limit.
    Seconds(1.3f);
    EXPECT_TRUE(gate->activeSelf()) << "the picture shows for 1.5 s";
    Seconds(0.3f);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_FALSE(gm->checkpoint->gameObject().activeSelf());
    EXPECT_FALSE(changer->isPanelActive);
    // The timer stops where the gate was hidden; the tolerance covers the overshoot of the last
    // frame.
    EXPECT_NEAR(changer->panelTimer, 1.5f, 0.05f);
}

// A gate that is already hidden must get the pose too, so the controller's search has to include
// inactive objects.
TEST_F(PropsTest, RaceControllerHandsEveryGateTheSameRespawnPose) {
    GameObject* a = Object("GateA");
    GameObject* b = Object("GateB", false);  // already passed and hidden
    auto* ga = a->AddComponent<game::EmissionColorChanger>();
    auto* gb = b->AddComponent<game::EmissionColorChanger>();
    engine::Transform* pose = &Object("Pose")->transform();
    gm->SetLastPlayerTransform(pose);
    EXPECT_EQ(ga->lastPlayerTransform.get(), pose);
    EXPECT_EQ(gb->lastPlayerTransform.get(), pose);
}

// The second pass neither extends the first one's five seconds nor cancels them. The checks fall
// at about 4.84 s and 5.14 s after the first pass, and the button is gone at the latter although
// the second pass is only some two seconds old.
TEST_F(PropsTest, BoostPadShowsTheButtonForFiveSecondsFromTheFirstPass) {
    GameObject* pad = TriggerBox("Pad", Vector3(0, 0, 20));
    pad->AddComponent<game::BoostBike>();
    pad->SetActive(true);
    GameObject* player = Rider("Player", Vector3(0, 0, 0));
    Frames(1);
    Teleport(player, Vector3(0, 0, 20));
    Frames(2);
    EXPECT_TRUE(gm->BoostBtn->activeSelf());
    // A second pass 3 s later starts its own five seconds; the first still hides the button at 5 s.
    Teleport(player, Vector3(0, 0, 0));
    // The player spends these three seconds away from the pad, so coming back is a new entry.
    Seconds(3.0f);
    Teleport(player, Vector3(0, 0, 20));
    Seconds(1.8f);
    EXPECT_TRUE(gm->BoostBtn->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(gm->BoostBtn->activeSelf());
}

class MovingBodiesTest : public RaceTest {
protected:
    // Returns the obstacle inactive, so the test can attach and configure a mover before it wakes.
    // The body is kinematic, so gravity and contacts leave it alone and any movement comes from
    // the mover. The position is a world position even when a parent is given.
    GameObject* Kinematic(const Vector3& at, engine::Transform* parent = nullptr) {
        GameObject* go = Object("Obstacle", false);
        if (parent) go->transform().SetParent(parent, false);
        go->transform().setPosition(at);
        go->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
        go->AddComponent<engine::BoxCollider>();
        return go;
    }
};

// At 10 m/s a step covers 0.2 m, so 25 steps make 5 m. With ends only 0.15 m apart a step would
// overshoot: the shuttle must stop exactly on the end and be back at the start one step later. At
// 2 m/s, 50 steps of 0.04 m make 2 m. Equal ends give no direction to move in, and the position
// must stay as it is.
TEST_F(MovingBodiesTest, ShuttleRunsBetweenItsEndsAtItsSpeed) {
    struct Case {
        const char* what;
        Vector3 start, end;
        float speed;  // m/s: 10 is 0.2 m per step
        bool kinematicMoves;
        int steps;
        Vector3 expected;
    } cases[] = {
        {"half way there", {0, 0, 0}, {10, 0, 0}, 10, false, 25, {5, 0, 0}},
        {"stops exactly on the end", {0, 0, 0}, {0, 0, 0.15f}, 10, false, 1, {0, 0, 0.15f}},
        {"turns back in the next step", {0, 0, 0}, {0, 0, 0.15f}, 10, false, 2, {0, 0, 0}},
        {"by kinematic moves likewise", {0, 0, 0}, {0, 4, 0}, 2, true, 50, {0, 2, 0}},
        {"equal ends stay put", {3, 1, 3}, {3, 1, 3}, 10, false, 20, {3, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Placed far from both ends, so the expected positions also prove that the shuttle begins
        // at its start position and not where the object stood.
        GameObject* go = Kinematic(Vector3(50, 50, 50));
        auto* shuttle = go->AddComponent<game::MoveRB>();
        shuttle->StartPosition = c.start;
        shuttle->EndPosition = c.end;
        shuttle->Speed = c.speed;
        shuttle->UseRBMovePosition = c.kinematicMoves;
        go->SetActive(true);
        Frames(c.steps);
        const Vector3 p = go->GetComponent<engine::Rigidbody>()->position();
        EXPECT_LT((p - c.expected).magnitude(), 1e-4f) << p.ToString();
    }
}

// The parent stands at (100, 150, 0) and is turned 90 degrees about y, which maps its z axis to
// world x. The local end (0, 1, 10) therefore becomes (110, 151, 0). The end is also the first
// target.
TEST_F(MovingBodiesTest, ShuttleEndsAreInItsParentsSpace) {
    GameObject* parent = Object("Deck");
    parent->transform().SetPositionAndRotation(Vector3(100, 150, 0), engine::Quaternion::Euler(0, 90, 0));
    GameObject* go = Kinematic(Vector3::zero, &parent->transform());
    auto* shuttle = go->AddComponent<game::MoveRB>();
    shuttle->StartPosition = Vector3(0, 1, 0);
    shuttle->EndPosition = Vector3(0, 1, 10);
    go->SetActive(true);
    Frames(1);
    EXPECT_LT((shuttle->GlobalStartPosition - Vector3(100, 151, 0)).magnitude(), 1e-4f);
    EXPECT_LT((shuttle->GlobalEndPosition - Vector3(110, 151, 0)).magnitude(), 1e-4f);
    EXPECT_LT((shuttle->TargetPosition - shuttle->GlobalEndPosition).magnitude(), 1e-4f);
}

TEST_F(MovingBodiesTest, TurnerTurnsAQuarterTurnPerSecondAboutItsOwnUp) {
    GameObject* go = Kinematic(Vector3(0, 5, 0));
    go->transform().setRotation(engine::Quaternion::Euler(0, 0, 90));  // its own up is world -x
    go->AddComponent<game::RotateRB>()->RotateVelocity = Vector3(0, 90, 0);
    go->SetActive(true);
    Seconds(1.0f);
    // The turn is multiplied on the right, which applies it in the body's own frame; on the left
    // it would turn about the world's y axis.
    const engine::Quaternion want = engine::Quaternion::Euler(0, 0, 90) * engine::Quaternion::Euler(0, 90, 0);
    EXPECT_LT(engine::Quaternion::Angle(go->GetComponent<engine::Rigidbody>()->rotation(), want), 0.5f);
}

// Only a stored 1 keeps the panel hidden: an absent key and any other value such as 2 show it. In
// every case the key holds 1 afterwards, so the next visit hides it.
TEST_F(RaceTest, PanelShownOnceUnderItsKey) {
    struct Case {
        const char* key;
        int stored;  // -1: absent
        bool shown;
    } cases[] = {{"PanelActivated", -1, true}, {"PanelActivated", 1, false}, {"PanelActivated", 2, true},
                 {"RaceIntroSeen", -1, true}, {"RaceIntroSeen", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored " + std::to_string(c.stored));
        // Rounds share key names, and each one leaves a 1 behind that would hide the panel in the
        // next.
        engine::PlayerPrefs::ResetInMemory();
        if (c.stored >= 0) engine::PlayerPrefs::SetInt(c.key, c.stored);
        // The panel starts in the opposite of the expected state, so the component has to switch
        // it both on and off; doing nothing would fail.
        GameObject* panel = Object("Panel", !c.shown);
        GameObject* go = Object("Once", false);
        auto* once = go->AddComponent<game::ActivatePanelOnce>();
        once->panel = panel;
        // For PanelActivated the field is left untouched, which also tests that this is the
        // default key.
        if (std::string(c.key) != "PanelActivated") once->panelActivationKey = c.key;
        go->SetActive(true);
        Frames(1);
        EXPECT_EQ(panel->activeSelf(), c.shown);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 1);
    }
}

// The object is created inactive, so the listeners are in place before the first enable. On, off
// and on again must give two enable calls and one disable call, each made at once without a frame
// in between.
TEST_F(RaceTest, EnableDisableEventsFollowTheObject) {
    GameObject* go = Object("Signals", false);
    auto* events = go->AddComponent<game::EnableDisableEvents>();
    int on = 0, off = 0;
    events->onEnableEvent.AddListener([&] { ++on; });
    events->onDisableEvent.AddListener([&] { ++off; });
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(on, 2);
    EXPECT_EQ(off, 1);
}

TEST_F(RaceTest, SkyChangerPicksOneOfItsSkies) {
    auto* changer = Object("Sky")->AddComponent<game::SkyboxChanger>();
    const auto before = engine::RenderSettings::skybox();
    // With an empty list there is nothing to pick, and the call must leave the current sky alone.
    changer->ChangeSkybox();  // no skies: the scene keeps its own
    EXPECT_EQ(engine::RenderSettings::skybox(), before);
    for (int i = 0; i < 3; ++i) changer->skyboxes.push_back(std::make_shared<engine::Material>("Skybox/Procedural"));
    bool seen[3] = {false, false, false};
    // The pick is random, so each sky is only very likely to turn up: with even odds, the chance
    // that 60 picks miss a given one of three is (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) {
        changer->ChangeSkybox();
        for (int k = 0; k < 3; ++k) seen[k] = seen[k] || engine::RenderSettings::skybox() == changer->skyboxes[static_cast<size_t>(k)];
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// Scheme 3 swaps the two steering buttons for the extra control object; scheme 2 keeps the
// buttons. The stick is shown either way.
TEST_F(PropsTest, JoystickVariantTradesTheSteeringButtonsForTheStick) {
    for (int scheme : {3, 2}) {
        SCOPED_TRACE(scheme);
        // Stored before the check object wakes, since the scheme is read from there.
        engine::PlayerPrefs::SetInt(game::PrefKeys::MobileControlsIndex, scheme);
        auto* buttons = Object("ButtonControls")->AddComponent<game::ButtonControls>();
        auto control = [&](const char* name) {
            GameObject* go = Object(name);
            go->AddComponent<engine::RectTransform>();
            go->AddComponent<engine::Image>();
            return go;
        };
        buttons->LeftSteerBtn = control("Left")->AddComponent<game::ButtonCustom>();
        buttons->RightSteerBtn = control("Right")->AddComponent<game::ButtonCustom>();
        GameObject* stick = control("Stick");
        // Hidden at first, so finding it shown afterwards is the work of the check.
        stick->SetActive(false);
        buttons->_joystick = stick->AddComponent<engine::Joystick>();
        // The check finds the buttons and the stick through the race controller, so this link must
        // be in place before it wakes.
        gm->_bikecontrols = buttons;
        GameObject* extra = Object("ExtraButtons", false);
        GameObject* go = Object("Check", false);
        go->AddComponent<game::JoystickCheck>()->button_sControl = extra;
        // Scheme 3 runs first and logs its message; without clearing, the round for scheme 2 would
        // still find it.
        log->Clear();
        go->SetActive(true);
        Frames(1);
        const bool variant = scheme == 3;
        EXPECT_EQ(extra->activeSelf(), variant);
        EXPECT_EQ(log->Contains(engine::LogLevel::Info, "Control Index 3"), variant);
        EXPECT_EQ(buttons->LeftSteerBtn->gameObject().activeSelf(), !variant);
        EXPECT_EQ(buttons->RightSteerBtn->gameObject().activeSelf(), !variant);
        EXPECT_TRUE(stick->activeSelf()) << "the stick shows in every case";
        // The stick's press and release reach the scheme through the race.
        gm->joystickTrue();
        EXPECT_TRUE(buttons->_joy);
        gm->joystickFalse();
        EXPECT_FALSE(buttons->_joy);
    }
}

}  // namespace
}  // namespace race_tests
