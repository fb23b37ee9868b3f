// The touch HUD on the mobile rig: which scheme shows (stored, selected, cycled, the joystick
// variant), what its buttons do as fingers press, slide and lift, that hiding a scheme lets go,
// the extra-buttons panel and its stored state, and that a finger on the HUD is no camera drag.
#include <functional>

#include "game/common/IRaceSession.h"
#include "game/common/PrefKeys.h"
#include "engine/render/Canvas2D.h"
#include "game/hud/ButtonControls.h"
#include "game/hud/ButtonCustom.h"
#include "game/hud/MobileButtonsPanel.h"
#include "game/race/PanelProps.h"
#include "tests/game/hud/HudFixture.h"

namespace hud_tests {
namespace {

using engine::PlayerPrefs;
using engine::Vector2;
using game::PrefKeys::ButtonsPanelIsOpen;
using game::PrefKeys::MobileControlsIndex;

class TouchSchemes : public HudTest {
protected:
    // A spot of the screen with no HUD on it.
    Vector2 Open() const { return {960, 600}; }
    std::string Scheme() const { return hud->CurrentControlText->text(); }
    // The rig made again, so its HUD starts from the stored settings.
    void NewRig() {
        engine::Object::Destroy(&rig->gameObject());
        Frames(1);
        rig = game::PlayerController::GetOrCreatePlayerController();
        ASSERT_TRUE(rig->Initialize(bike));
        input = rig->gameObject().GetComponentInChildren<game::CarControllerInput>(true);
        hud = rig->gameObject().GetComponentInChildren<game::MobileUI>(true);
        Frames(1);
    }
};

TEST_F(TouchSchemes, TheStoredSchemeShowsAndTheCyclerStepsThroughAllFour) {
    PlayerPrefs::SetInt(MobileControlsIndex, 2);
    Ride();
    EXPECT_EQ(Scheme(), "Wheel");
    EXPECT_TRUE(Shown("Wheel/Wheel"));
    EXPECT_FALSE(Shown("Buttons"));

    // The joystick variant (3) shows the button scheme without its steering buttons; every other
    // choice gives them back. An index the HUD lacks falls back to the first scheme.
    const struct { int index; const char* name; bool buttons, steerButtons, tilt, wheel, stick; } cases[] = {
        {3, "Joystick", true, false, false, false, true}, {0, "Buttons", true, true, false, false, false},
        {1, "Tilt", false, true, true, false, false},     {3, "Joystick", true, false, false, false, true},
        {2, "Wheel", false, true, false, true, false},    {9, "Buttons", true, true, false, false, false},
    };
    for (const auto& c : cases) {
        hud->SelectControl(c.index);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Scheme(), c.name);
        EXPECT_EQ(Shown("Buttons"), c.buttons);
        EXPECT_EQ(Hud("Buttons/SteerLeft")->activeSelf(), c.steerButtons);
        EXPECT_EQ(Hud("Buttons/SteerRight")->activeSelf(), c.steerButtons);
        EXPECT_TRUE(Hud("Buttons/Accelerate")->activeSelf());
        EXPECT_EQ(Shown("Tilt"), c.tilt);
        EXPECT_EQ(Shown("Wheel"), c.wheel);
        EXPECT_EQ(Shown("Joystick/Stick"), c.stick);
    }

    // Tapping the cycler: 0 -> 1 -> 2 -> 3 -> 0, each stored at once.
    const char* names[] = {"Tilt", "Wheel", "Joystick", "Buttons"};
    for (int i = 0; i < 4; ++i) {
        Tap("NextScheme");
        EXPECT_EQ(Scheme(), names[i]);
        EXPECT_EQ(PlayerPrefs::GetInt(MobileControlsIndex, -1), (i + 1) % 4);
    }
    EXPECT_TRUE(Shown("Buttons/SteerLeft")) << "back from the variant, the buttons steer again";
}

TEST_F(TouchSchemes, PedalsFollowPressAndReleaseTheRestAFingerOverThem) {
    Ride();
    FingerDown(9, Open());  // a resting finger keeps the keyboard pass from resetting the values
    FingerDown(1, At("Buttons/Accelerate"));
    Frames(1);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
    FingerMove(1, At("Buttons/Boost"));  // sliding on: still accelerating, now boosting
    Frames(1);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
    EXPECT_TRUE(input->Boost());
    FingerMove(1, Open());
    Frames(1);
    EXPECT_FALSE(input->Boost());
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f) << "no release yet";
    FingerUp(1, Open());
    Frames(1);
    EXPECT_FLOAT_EQ(input->Acceleration(), 0.0f);

    FingerDown(2, At("Buttons/Brake"));
    Frames(1);
    EXPECT_FLOAT_EQ(input->BrakeReverse(), 1.0f);
    FingerUp(2, At("Buttons/Brake"));
    Frames(1);
    EXPECT_FLOAT_EQ(input->BrakeReverse(), 0.0f);

    FingerDown(3, At("Buttons/SteerRight"));
    Frames(1);
    EXPECT_FLOAT_EQ(input->TargetHorizontal, 1.0f);
    FingerMove(3, At("Buttons/SteerLeft"));
    Frames(1);
    EXPECT_FLOAT_EQ(input->TargetHorizontal, -1.0f);
    FingerMove(3, At("Buttons/HandBrake"));
    Frames(1);
    EXPECT_FLOAT_EQ(input->TargetHorizontal, 0.0f);
    EXPECT_TRUE(input->HandBrake());
    FingerUp(3, At("Buttons/HandBrake"));
    Frames(1);
    EXPECT_FALSE(input->HandBrake());
}

TEST_F(TouchSchemes, ChangingSchemeLetsGoOfTheHiddenButtons) {
    Ride();
    FingerDown(9, Open());
    FingerDown(1, At("Buttons/Accelerate"));
    FingerDown(2, At("Buttons/Boost"));
    FingerDown(3, At("Buttons/SteerLeft"));
    Frames(1);
    ASSERT_FLOAT_EQ(input->Acceleration(), 1.0f);
    ASSERT_TRUE(input->Boost());
    hud->SelectControl(1);
    EXPECT_FLOAT_EQ(input->Acceleration(), 0.0f);
    EXPECT_FALSE(input->Boost());
    EXPECT_FLOAT_EQ(input->TargetHorizontal, 0.0f);
    FingerUp(1, Open());
    FingerUp(2, Open());
    FingerUp(3, Open());
    Frames(1);
    FingerDown(4, At("Tilt/Accelerate"));  // the shown scheme's own pedal
    Frames(1);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
}

TEST_F(TouchSchemes, ThePanelComesBackAsItWasLeft) {
    Ride();
    auto* panel = Hud("Panel")->GetComponent<game::MobileButtonsPanel>();
    auto y = [&] { return engine::RectTransform::Of(panel->gameObject()).anchoredPosition().y; };
    EXPECT_FLOAT_EQ(y(), panel->CloseY);
    EXPECT_TRUE(Shown("PanelOpen"));
    EXPECT_FALSE(Shown("PanelClose"));

    // Stored 1 opens it at once; anything else leaves it closed.
    const struct { int stored; bool open; } cases[] = {{1, true}, {2, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        PlayerPrefs::SetInt(ButtonsPanelIsOpen, c.stored);
        NewRig();
        panel = Hud("Panel")->GetComponent<game::MobileButtonsPanel>();
        EXPECT_FLOAT_EQ(y(), c.open ? panel->OpenY : panel->CloseY) << c.stored;
        EXPECT_EQ(Shown("PanelClose"), c.open) << c.stored;
        EXPECT_EQ(Shown("PanelOpen"), !c.open) << c.stored;
    }

    Tap("PanelClose");
    EXPECT_EQ(PlayerPrefs::GetInt(ButtonsPanelIsOpen, -1), 0);
    EXPECT_TRUE(Shown("PanelOpen"));
    Frames(5);  // sliding at OpenCloseSpeed, not jumping
    EXPECT_GT(y(), panel->OpenY);
    EXPECT_LT(y(), panel->CloseY);
    Frames(20);
    EXPECT_FLOAT_EQ(y(), panel->CloseY);

    Tap("PanelOpen");
    EXPECT_EQ(PlayerPrefs::GetInt(ButtonsPanelIsOpen, -1), 1);
    Frames(25);
    EXPECT_FLOAT_EQ(y(), panel->OpenY);
    int views = 0;
    input->OnChangeViewAction += [&] { ++views; };
    Tap("Panel/View");
    EXPECT_EQ(views, 1);
    EXPECT_FALSE(Shown("Panel/Exit")) << "this rig cannot be left, so there is no exit";
}

TEST_F(TouchSchemes, AFingerOnTheHudIsNoCameraDrag) {
    Ride();
    const Vector2 gas = At("Buttons/Accelerate");
    FingerDown(1, gas);
    Frames(1);
    FingerMove(1, gas + Vector2(12, 8));  // a thumb rolling on the pedal
    Frames(1);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
    EXPECT_FALSE(input->ManualCameraRotation());
    EXPECT_EQ(input->ViewDelta(), Vector2::zero);

    // A second finger on the open screen turns the camera, and keeps turning it after the
    // first finger lifts (it is then the only finger, though not the first that touched).
    FingerDown(2, Open());
    Frames(1);
    EXPECT_TRUE(input->ManualCameraRotation());
    FingerMove(2, Open() + Vector2(30, 0));
    Frames(1);
    EXPECT_EQ(input->ViewDelta(), Vector2(30, 0));
    FingerUp(1, gas + Vector2(12, 8));
    Frames(1);
    FingerMove(2, Open() + Vector2(30, -20));
    Frames(1);
    EXPECT_TRUE(input->ManualCameraRotation());
    EXPECT_EQ(input->ViewDelta(), Vector2(0, -20));
    FingerUp(2, Open() + Vector2(30, -20));
    Frames(2);  // an ended touch stays listed for the frame it ends in
    EXPECT_FALSE(input->ManualCameraRotation());
    EXPECT_EQ(input->ViewDelta(), Vector2::zero);
}

// A race that only counts what the stick tells it.
class CountingRace : public game::IRaceSession {
public:
    CountingRace() { Publish(this); }
    ~CountingRace() override { Withdraw(this); }
    engine::GameObject* CurrentBike() const override { return nullptr; }
    void joystickTrue() override { ++presses; }
    void joystickFalse() override { ++releases; }
    int presses = 0, releases = 0;
};

// The stick steers while held, whatever the race does with its news, and centres when let go.
TEST_F(TouchSchemes, TheJoystickVariantSteersWhileHeldAndTellsTheRace) {
    Ride();
    CountingRace race;
    hud->SelectControl(3);
    auto* buttons = Hud("Buttons")->GetComponent<game::ButtonControls>();
    const Vector2 stick = At("Joystick/Stick");
    FingerDown(9, Open());  // keeps the keyboard pass from centring the steering itself
    FingerDown(1, stick);
    Frames(1);
    FingerMove(1, stick + Vector2(100, 0));
    Frames(2);
    EXPECT_TRUE(buttons->_joy);
    EXPECT_EQ(race.presses, 1);
    EXPECT_GT(input->TargetHorizontal, 0.3f);
    FingerMove(1, stick);  // held in the middle: straight on
    Frames(2);
    EXPECT_EQ(input->TargetHorizontal, 0.0f);
    FingerMove(1, stick + Vector2(-100, 0));
    Frames(2);
    EXPECT_LT(input->TargetHorizontal, -0.3f);
    FingerUp(1, stick + Vector2(-100, 0));
    Frames(1);
    EXPECT_FALSE(buttons->_joy);
    EXPECT_EQ(race.releases, 1);
    EXPECT_EQ(input->TargetHorizontal, 0.0f) << "let go, the steering centres";
}

// Every scheme's controls stay on the screen, clear of each other and of the dashboard between
// them, from a 4:3 tablet to a 20:9 phone.
TEST_F(TouchSchemes, EachSchemesControlsClearTheDashboardOnEveryShapeOfScreen) {
    Ride();
    const char* pedals[] = {"Accelerate", "Brake", "HandBrake", "Boost"};
    const struct { int index; std::string scheme; std::vector<std::string> own; } schemes[] = {
        {0, "Buttons", {"Buttons/SteerLeft", "Buttons/SteerRight"}},
        {1, "Tilt", {"Tilt/Hint"}},
        {2, "Wheel", {"Wheel/Wheel"}},
        {3, "Buttons", {"Joystick/Stick"}},
    };
    engine::GameObject* cluster = &rig->transform().Find("Dashboard/Cluster")->gameObject();
    for (const auto& [w, h] : {std::pair{1280, 720}, {1024, 768}, {2400, 1080}, {1920, 1200}}) {
        Resize(w, h);
        for (const auto& s : schemes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " scheme " + std::to_string(s.index));
            hud->SelectControl(s.index);
            std::vector<std::string> shown = s.own;
            for (const char* p : pedals) shown.push_back(s.scheme + "/" + p);
            engine::Canvas::ForceUpdateCanvases();
            const engine::Rect dash = engine::RectTransform::Of(*cluster).ScreenRect();
            const engine::Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
            for (size_t i = 0; i < shown.size(); ++i) {
                ASSERT_TRUE(Shown(shown[i])) << shown[i];
                const engine::Rect r = engine::RectTransform::Of(*Hud(shown[i])).ScreenRect();
                EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.max())) << shown[i];
                EXPECT_FALSE(r.Overlaps(dash)) << shown[i] << " lies on the dashboard";
                for (size_t k = 0; k < i; ++k) {
                    EXPECT_FALSE(r.Overlaps(engine::RectTransform::Of(*Hud(shown[k])).ScreenRect())) << shown[i] << " on " << shown[k];
                }
            }
        }
    }
}

// The check of the stored scheme, at the HUD's first frame: the race controller does not know the
// HUD's button scheme yet (it looks for it seconds into the race), so the check takes its own HUD's.
TEST_F(TouchSchemes, TheJoystickCheckTradesItsHudsSteeringButtonsForTheStick) {
    for (int scheme : {3, 2}) {
        SCOPED_TRACE(scheme);
        PlayerPrefs::SetInt(MobileControlsIndex, scheme);
        const bool variant = scheme == 3;
        // A HUD of the button scheme alone, whose selector shows and hides nothing itself.
        engine::GameObject* root = engine::GameObject::Create("HUD");
        root->SetActive(false);
        root->AddComponent<game::MobileUI>();
        engine::GameObject* panel = engine::GameObject::Create("Buttons");
        panel->transform().SetParent(&root->transform(), false);
        auto* buttons = panel->AddComponent<game::ButtonControls>();
        auto child = [&](const char* name) {
            engine::GameObject* go = engine::GameObject::Create(name);
            go->transform().SetParent(&panel->transform(), false);
            return go;
        };
        buttons->LeftSteerBtn = child("SteerLeft")->AddComponent<game::ButtonCustom>();
        buttons->RightSteerBtn = child("SteerRight")->AddComponent<game::ButtonCustom>();
        engine::GameObject* stick = child("Stick");
        stick->SetActive(false);
        buttons->_joystick = stick->AddComponent<engine::Joystick>();
        engine::GameObject* extra = engine::GameObject::Create("StickPanel");
        extra->SetActive(false);
        root->AddComponent<game::JoystickCheck>()->button_sControl = extra;
        log->Clear();
        root->SetActive(true);
        Frames(1);
        EXPECT_EQ(log->Contains(engine::LogLevel::Info, "Control Index 3"), variant);
        EXPECT_EQ(extra->activeSelf(), variant);
        EXPECT_EQ(buttons->LeftSteerBtn->gameObject().activeSelf(), !variant);
        EXPECT_EQ(buttons->RightSteerBtn->gameObject().activeSelf(), !variant);
        EXPECT_TRUE(stick->activeSelf());
        engine::Object::Destroy(root);
        engine::Object::Destroy(extra);
        Frames(1);
    }
    // The game's HUD carries the check.
    PlayerPrefs::SetInt(MobileControlsIndex, 3);
    log->Clear();
    Ride();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Control Index 3"));
    EXPECT_TRUE(Shown("Joystick/Stick"));
    EXPECT_FALSE(Shown("Buttons/SteerLeft"));
    EXPECT_FALSE(Shown("Buttons/SteerRight"));
}

// One mouse in touch mode: the right button pins a finger on GAS, as a thumb resting on the pedal,
// and the left button, a finger of its own, steers meanwhile.
TEST_F(TouchSchemes, APinnedFingerHoldsGasWhileTheMouseSteers) {
    Ride();
    auto mouse = [&](Uint8 button, bool down, Vector2 p) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = static_cast<int>(p.x);
        e.button.y = height - static_cast<int>(p.y);
        Send(e);
    };
    auto click = [&](Uint8 button, Vector2 p) {
        MouseMove(p);
        mouse(button, true, p);
        mouse(button, false, p);
        Frames(1);
    };
    const Vector2 gas = At("Buttons/Accelerate"), right = At("Buttons/SteerRight");
    click(SDL_BUTTON_RIGHT, gas);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f);
    ui->setDrawWithoutDevice(true);
    Frames(1);
    EXPECT_EQ(ui->lastDrawStats().pinnedFingers, 1) << "the pinned finger shows";
    ui->setDrawWithoutDevice(false);
    engine::Canvas2D::Get().Clear();

    MouseMove(right);
    mouse(SDL_BUTTON_LEFT, true, right);
    Frames(20);
    EXPECT_FLOAT_EQ(input->TargetHorizontal, 1.0f);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f) << "gas held while steering";
    EXPECT_GT(bike->CurrentSpeed(), 1.0f);
    mouse(SDL_BUTTON_LEFT, false, right);
    Frames(1);
    EXPECT_FLOAT_EQ(input->TargetHorizontal, 0.0f);
    EXPECT_FLOAT_EQ(input->Acceleration(), 1.0f) << "lifting the steering finger leaves the pinned one";

    click(SDL_BUTTON_RIGHT, Open());  // the second right click lifts it, wherever the pointer is
    EXPECT_FLOAT_EQ(input->Acceleration(), 0.0f);
    EXPECT_FALSE(Hud("Buttons/Accelerate")->GetComponent<game::ButtonCustom>()->Pressed());
    ui->setDrawWithoutDevice(true);
    Frames(1);
    EXPECT_EQ(ui->lastDrawStats().pinnedFingers, 0);
    ui->setDrawWithoutDevice(false);
    engine::Canvas2D::Get().Clear();
}

}  // namespace
}  // namespace hud_tests

namespace game {
namespace {

using SchemeLookup = testing_support::EngineTest;

// The race tutorial looks for the button scheme every frame; the cheap look must find what a
// search of the scene finds: the earliest created scheme on an active object, also when a later
// one woke first, and none once every scheme is off or gone.
TEST_F(SchemeLookup, FirstActiveIsWhatASceneSearchFinds) {
    engine::GameObject* early = engine::GameObject::Create("Early");
    early->SetActive(false);
    early->AddComponent<ButtonControls>();
    engine::GameObject* late = engine::GameObject::Create("Late");
    late->AddComponent<ButtonControls>();
    struct Step {
        const char* name;
        std::function<void()> change;
        engine::GameObject* expected;
    };
    const Step steps[] = {
        {"only the later one awake", [] {}, late},
        {"the earlier one switched on", [&] { early->SetActive(true); }, early},
        {"the earlier one switched off", [&] { early->SetActive(false); }, late},
        {"the later one destroyed", [&] { engine::Object::Destroy(late); }, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        Frames(1);
        ButtonControls* found = ButtonControls::FirstActive();
        EXPECT_EQ(found, engine::FindObjectOfType<ButtonControls>());
        EXPECT_EQ(found ? &found->gameObject() : nullptr, s.expected);
    }
}

}  // namespace
}  // namespace game
