// The on-screen joystick under mouse and fingers: values from the finger's offset, the dead
// zone, the rim, axis options, snapping back, one finger at a time, its events and its axes.
#include <gtest/gtest.h>

#include "engine/packages/Joystick.h"
#include "engine/packages/TouchInput.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

class JoystickTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        // A 200 unit background (radius 100) with a 60 unit handle, at the left of the screen.
        GameObject* bg = Element(*canvas, "Stick", {-600, 0}, {200, 200});
        stick = bg->AddComponent<Joystick>();
        handle = Element(*bg, "Handle", {0, 0}, {60, 60})->GetComponent<RectTransform>();
        handle->GetComponent<Image>()->setRaycastTarget(false);
        stick->setHandle(handle);
        stick->setHandleRange(0.5f);
        Element(*canvas, "Elsewhere", {600, 0}, {200, 200});
    }
    Vector2 Centre() const { return Screen({-600, 0}); }

    Canvas* canvas = nullptr;
    Joystick* stick = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(JoystickTest, ValuesFollowTheFingerOutsideTheDeadZone) {
    stick->setDeadZone(0.2f);
    struct Case {
        Vector2 offset;  // canvas units from the centre
        Vector2 value;
    };
    const Case cases[] = {
        {{10, 0}, {0, 0}},             // inside the dead zone
        {{0, -20}, {0, 0}},            // on its edge
        {{60, 0}, {0.5f, 0}},          // (0.6 - 0.2) / 0.8
        {{0, 100}, {0, 1}},            // at the rim
        {{300, 0}, {1, 0}},            // beyond it: clamped
        {{-60, 80}, {-0.6f, 0.8f}},    // a diagonal at the rim keeps its direction
    };
    FingerDown(1, Centre());
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        FingerMove(1, Centre() + c.offset);
        Frames(1);
        EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-3f);
        EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-3f);
    }
    // The handle follows the finger up to handleRange x the radius.
    EXPECT_NEAR(handle->anchoredPosition().x, -30.0f, 1e-3f);
    EXPECT_NEAR(handle->anchoredPosition().y, 40.0f, 1e-3f);
}

TEST_F(JoystickTest, ItSnapsBackAtTheReleaseUnlessToldNotTo) {
    int downs = 0, ups = 0;
    stick->onPointerDown().AddListener([&] { ++downs; });
    stick->onPointerUp().AddListener([&] { ++ups; });
    MouseMove(Centre() + Vector2(50, 0));
    MouseButton(Centre() + Vector2(50, 0), true);
    Frames(1);
    EXPECT_TRUE(stick->pressed());
    EXPECT_EQ(stick->pointerId(), -1) << "the mouse holds it";
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
    MouseButton(Centre() + Vector2(50, 0), false);
    Frames(1);
    EXPECT_FALSE(stick->pressed());
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_TRUE(handle->anchoredPosition() == Vector2::zero);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    stick->setSnapBack(false);
    FingerDown(1, Centre() + Vector2(0, -50));
    Frames(1);
    FingerUp(1, Centre() + Vector2(0, -50));
    Frames(1);
    EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-3f) << "it stays where the finger left it";
}

TEST_F(JoystickTest, AxisOptionsKeepOneAxis) {
    stick->setAxisOptions(JoystickAxisOptions::Horizontal);
    FingerDown(1, Centre() + Vector2(30, 80));
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-3f);
    EXPECT_EQ(stick->Vertical(), 0.0f);
}

TEST_F(JoystickTest, OtherFingersNeitherTakeItOverNorMoveIt) {
    FingerDown(1, Centre() + Vector2(40, 0));
    Frames(1);
    // A second finger elsewhere on the screen, then one landing on the stick itself.
    FingerDown(2, Screen({600, 0}));
    FingerDown(3, Centre() + Vector2(-80, 0));
    Frames(1);
    FingerMove(2, Screen({650, 50}));
    FingerMove(3, Centre() + Vector2(-90, 10));
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.4f, 1e-3f);
    EXPECT_EQ(stick->pointerId(), 0);
    FingerUp(3, Centre() + Vector2(-90, 10));
    Frames(1);
    EXPECT_TRUE(stick->pressed()) << "only its own finger lets it go";
    FingerMove(1, Centre() + Vector2(70, 0));
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.7f, 1e-3f);
    FingerUp(1, Centre() + Vector2(70, 0));
    Frames(1);
    EXPECT_FALSE(stick->pressed());
}

TEST_F(JoystickTest, WhileHeldItOwnsItsInputAxes) {
    stick->setHorizontalAxisName("Horizontal");
    stick->setVerticalAxisName("Throttle");  // exists only on screen
    FingerDown(1, Centre() + Vector2(-50, 30));
    Frames(1);
    EXPECT_TRUE(TouchInput::IsAxisOwned("Horizontal"));
    EXPECT_NEAR(TouchInput::GetAxis("Horizontal"), -0.5f, 1e-3f);
    EXPECT_NEAR(TouchInput::GetAxis("Throttle"), 0.3f, 1e-3f);
    // Hiding the stick lets go of everything it held.
    stick->gameObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(TouchInput::IsAxisOwned("Horizontal"));
    EXPECT_EQ(TouchInput::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

}  // namespace
