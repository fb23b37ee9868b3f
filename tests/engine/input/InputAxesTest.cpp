// Named axes and buttons: the smoothing game code relies on (sensitivity and gravity ramps,
// snap), how entries of one name combine, controller dead zones, and the configuration file.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "tests/engine/input/InputTestSupport.h"

using namespace engine;
using input_test::InputTest;

namespace {

// A configuration of our own, so the ramps have numbers the test states.
class AxisSmoothing : public InputTest {
protected:
    InputSystem::Options Options() const override {
        dir.Write("input.json", R"({"axes": [
          {"name": "Steer", "type": "key", "negativeButton": "left", "positiveButton": "right",
           "sensitivity": 5, "gravity": 2, "snap": true},
          {"name": "Throttle", "type": "key", "positiveButton": "up", "sensitivity": 0, "gravity": 0},
          {"name": "Lean", "type": "key", "positiveButton": "[8]", "negativeButton": "[2]", "sensitivity": 1, "invert": true}
        ]})");
        InputSystem::Options o;
        o.axesFile = dir.path() / "input.json";
        return o;
    }
    testing_support::ScratchDir dir{"axes"};
};

TEST_F(AxisSmoothing, RisesBySensitivityFallsByGravityAndSnapsThroughZero) {
    ASSERT_TRUE(input->axesLoaded()) << log->Dump();
    Key(SDLK_RIGHT, true);
    Frames(1);  // 5 per second over 0.02 s
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 1.0f);
    Frames(4);
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.5f, 1e-5f);
    Frames(10);
    EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 1.0f);  // held at the target
    Key(SDLK_RIGHT, false);
    Frames(5);  // back at 2 per second
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    Key(SDLK_LEFT, true);
    Frames(1);  // snap: from +0.78 straight to 0, then on towards -1
    EXPECT_NEAR(Input::GetAxis("Steer"), -0.1f, 1e-5f);
    Key(SDLK_RIGHT, true);  // both held: the target is 0, so gravity takes it back
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Steer"), -0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
}

TEST_F(AxisSmoothing, ZeroRatesAreInstantAndInvertFlips) {
    Key(SDLK_UP, true);
    Key(SDLK_KP_8, true);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 1.0f);
    EXPECT_NEAR(Input::GetAxis("Lean"), -0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Lean"), -1.0f);
    EXPECT_TRUE(Input::GetButton("Throttle"));
    Key(SDLK_UP, false);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.0f);
}

TEST_F(AxisSmoothing, SmoothingFollowsUnscaledTime) {
    Time::setTimeScale(0.0f);  // a paused game still steers its menus
    Key(SDLK_RIGHT, true);
    Frames(2);
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.2f, 1e-5f);
    Time::setTimeScale(1.0f);
}

// Entries of one name, a controller stick and the keyboard, evaluated on hand-made input.
TEST(InputAxes, EntriesCombineAndControllersHaveDeadZones) {
    std::vector<AxisDefinition> defs;
    std::string error;
    ASSERT_TRUE(ParseInputAxes(R"({"axes": [
      {"name": "H", "type": "key", "positiveButton": "right", "sensitivity": 3},
      {"name": "H", "type": "joystick", "axis": "LeftStickX"},
      {"name": "Second", "type": "joystick", "axis": "RightTrigger", "joyNum": 2, "dead": 0.2, "invert": true},
      {"name": "Look", "type": "mouse", "axis": "Y", "sensitivity": 0.5}]})", "input.json", defs, error)) << error;
    InputAxes axes;
    axes.Configure(defs);
    InputState s;
    s.pads[0].connected = true;
    s.pads[0].axes[static_cast<size_t>(GamepadAxis::LeftStickX)] = -0.595f;
    s.pads[1].connected = true;
    s.pads[1].axes[static_cast<size_t>(GamepadAxis::RightTrigger)] = 0.6f;
    s.held[static_cast<size_t>(KeyCode::RightArrow)] = true;
    s.mouseDelta = Vector2(3, -4);
    axes.Update(s, 0.02f);
    // The stick's -0.5 (after its 0.19 dead zone) beats the key's first 0.06.
    EXPECT_NEAR(axes.Value("H"), -0.5f, 1e-5f);
    EXPECT_NEAR(axes.Raw("H"), 1.0f, 1e-5f);  // the key's raw 1 is the largest raw value
    EXPECT_NEAR(axes.Value("Second"), -0.5f, 1e-5f);
    EXPECT_NEAR(axes.Value("Look"), -2.0f, 1e-5f);
    for (int i = 0; i < 20; ++i) axes.Update(s, 0.02f);
    EXPECT_FLOAT_EQ(axes.Value("H"), 1.0f);  // now the key is furthest out
    s.pads[0].axes[static_cast<size_t>(GamepadAxis::LeftStickX)] = -0.1f;  // inside the dead zone
    s.held.reset();
    for (int i = 0; i < 40; ++i) axes.Update(s, 0.02f);
    EXPECT_FLOAT_EQ(axes.Value("H"), 0.0f);
    s.pads[1].connected = false;  // a controller that went away reads 0
    axes.Update(s, 0.02f);
    EXPECT_FLOAT_EQ(axes.Value("Second"), 0.0f);
}

// Names are read by their text, wherever the caller keeps them: a buffer reused for another name
// reads that name's axis, and a new configuration answers for its own names only.
TEST(InputAxes, NamesResolveByTextWhereverTheCallerKeepsThem) {
    std::vector<AxisDefinition> defs;
    std::string error;
    const char* json = R"({"axes": [
      {"name": "Left", "type": "key", "positiveButton": "left", "gravity": 0, "sensitivity": 0},
      {"name": "Right", "type": "key", "positiveButton": "right", "gravity": 0, "sensitivity": 0}]})";
    ASSERT_TRUE(ParseInputAxes(json, "input.json", defs, error)) << error;
    InputAxes axes;
    axes.Configure(defs);
    InputState s;
    s.held[static_cast<size_t>(KeyCode::RightArrow)] = true;
    axes.Update(s, 0.02f);
    char buffer[8] = "Left";
    const std::string_view name(buffer, 4);
    EXPECT_FLOAT_EQ(axes.Value(name), 0.0f);
    std::memcpy(buffer, "Righ", 4);  // same place, same length, another text
    EXPECT_FALSE(axes.Has(name));
    buffer[4] = 't';
    EXPECT_FLOAT_EQ(axes.Value(std::string_view(buffer, 5)), 1.0f);
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(axes.Has("Missing" + std::to_string(i)));
    EXPECT_FLOAT_EQ(axes.Value("Right"), 1.0f);

    defs.pop_back();
    axes.Configure(defs);
    axes.Update(s, 0.02f);
    EXPECT_FALSE(axes.Has("Right"));
    EXPECT_FALSE(axes.Has(std::string_view(buffer, 5)));
}

TEST(InputAxes, TheShippedConfigurationHasEveryNameTheGameReads) {
    std::vector<AxisDefinition> defs;
    std::string error;
    ASSERT_TRUE(LoadInputAxes(DefaultContentDir() / "input.json", "input.json", defs, error)) << error;
    InputAxes axes;
    axes.Configure(defs);
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "DpadX", "DpadY",
                             "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel", "Steer", "Acceleration",
                             "BrakeReverse", "Pitch", "HandBrake", "Boost", "NextGear", "PrevGear", "SwitchLights",
                             "SwitchLeftTurnLights", "SwitchRightTurnLights", "SwitchAlarm", "ConnectTrailer",
                             "ResetCar", "RestoreCar", "ChangeView", "EnterExit"}) {
        EXPECT_TRUE(axes.Has(name)) << name;
    }
    // The keyboard defaults of the rider's commands.
    InputState s;
    s.held[static_cast<size_t>(KeyCode::Keypad8)] = true;
    s.held[static_cast<size_t>(KeyCode::LeftAlt)] = true;
    axes.Update(s, 1.0f);
    EXPECT_FLOAT_EQ(axes.Value("Pitch"), 1.0f);
    EXPECT_TRUE(axes.Button("Boost", s));
    EXPECT_FALSE(axes.Button("HandBrake", s));
}

TEST(InputAxes, BrokenConfigurationsSayWhere) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    } cases[] = {
        {"unknown key", R"({"axes": [
  {"name": "A", "gravty": 3}]})", "input.json:2: axes[0]: unknown key 'gravty'"},
        {"unknown key name", R"({"axes": [{"name": "A", "positiveButton": "left shit"}]})", "'left shit' is not a key"},
        {"unknown type", R"({"axes": [{"name": "A", "type": "wheel"}]})", "unknown type 'wheel'"},
        {"joystick without axis", R"({"axes": [{"name": "A", "type": "joystick"}]})", "a joystick entry needs an axis"},
        {"unknown stick", R"({"axes": [{"name": "A", "type": "joystick", "axis": "LeftX"}]})", "unknown controller axis 'LeftX'"},
        {"no name", R"({"axes": [{"type": "key"}]})", "axes[0]: an axis entry needs a name"},
        {"negative sensitivity", R"({"axes": [{"name": "A", "sensitivity": -1}]})", "out of range"},
        {"not a list", R"({"axes": {}})", "expected {\"axes\": [entry, ...]}"},
    };
    for (const Case& c : cases) {
        std::vector<AxisDefinition> defs;
        std::string error;
        EXPECT_FALSE(ParseInputAxes(c.json, "input.json", defs, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
