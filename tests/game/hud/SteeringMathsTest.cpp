// Steering by tilt, by the on-screen wheel and by the drag stick: the maths of each, driven the
// way a player drives them where that matters (fingers round the wheel, drags on the stick).
#include "engine/physics/Rigidbody.h"
#include "game/hud/AccelerometerControls.h"
#include "game/hud/MobileStickUI.h"
#include "game/hud/SteerWheelUI.h"
#include "tests/game/hud/HudFixture.h"

namespace hud_tests {
namespace {

using engine::Vector2;

class SteeringMaths : public HudTest {};

TEST_F(SteeringMaths, TiltSteersPastTheDeadZoneAndTheSlideAssistAddsTheSlideAngle) {
    Ride();
    auto* tilt = hud->AllControls[1]->gameObject().GetComponent<game::AccelerometerControls>();
    ASSERT_NE(tilt, nullptr);
    const struct { float tilt, slide, steer; } cases[] = {
        {0, 0, 0},     {5, 0, 0},       {-5, 0, 0},     {27.5f, 0, 0.5f},           {-27.5f, 0, -0.5f},
        {50, 0, 1},    {80, 0, 1},      {-80, 0, -1},   {27.5f, -20, 25.0f / 90.0f}, {3, 20, 20.0f / 90.0f},
        {80, 40, 1},   {-80, -40, -1},
    };
    for (const auto& c : cases) {
        tilt->HorizontalAxis = 0.0f;
        EXPECT_NEAR(tilt->Steer(c.tilt, c.slide, 0.02f), c.steer, 1e-5f) << c.tilt << " " << c.slide;
    }
    tilt->HorizontalAxis = 0.0f;
    tilt->AccelerometerLerpSpeed = 5.0f;  // 10% of the way in a 0.02 s frame
    EXPECT_NEAR(tilt->Steer(27.5f, 0, 0.02f), 0.05f, 1e-5f);

    // The assist takes the slide angle only while the bike slides forward with no hand brake.
    using A = game::AccelerometerControls;
    EXPECT_EQ(A::SlideAngle(nullptr), 0.0f);
    EXPECT_EQ(A::SlideAngle(bike), 0.0f) << "standing still";
    bike->RB()->setVelocity(engine::Vector3(2, 0, 6));
    Frames(1);
    ASSERT_GT(std::fabs(bike->VelocityAngle()), 5.0f);
    EXPECT_EQ(A::SlideAngle(bike), bike->VelocityAngle());
    input->SetHandBrake(true);
    EXPECT_EQ(A::SlideAngle(bike), 0.0f);
    input->SetHandBrake(false);
    bike->RB()->setVelocity(engine::Vector3(1, 0, -6));
    Frames(1);
    EXPECT_EQ(A::SlideAngle(bike), 0.0f) << "rolling backwards";
}

class WheelSteering : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Ride();
        hud->SelectControl(2);
        Frames(1);
        wheel = Hud("Wheel/Wheel")->GetComponent<game::SteerWheelUI>();
        centre = At("Wheel/Wheel");
    }
    // The finger's point at `degrees` round the centre, clockwise from the top.
    Vector2 Round(float degrees) const {
        const float r = degrees * 3.14159265f / 180.0f;
        return centre + Vector2(std::sin(r), std::cos(r)) * 150.0f;
    }
    // Drags the holding finger round by `degrees` (clockwise positive) in 10 degree frames.
    void Turn(float& at, float degrees) {
        const float step = degrees > 0 ? 10.0f : -10.0f;
        for (int i = 0; i < static_cast<int>(std::lround(std::fabs(degrees) / 10.0f)); ++i) {
            at += step;
            FingerMove(1, Round(at));
            Frames(1);
        }
    }
    game::SteerWheelUI* wheel = nullptr;
    Vector2 centre;
};

TEST_F(WheelSteering, AQuarterTurnClockwiseSteersHalfRightAndALetGoWheelComesBack) {
    float at = 0.0f;
    FingerDown(1, Round(at));
    Frames(1);
    Turn(at, 90.0f);
    Frames(1);
    EXPECT_NEAR(wheel->CurrentSteerAngle, -90.0f, 0.01f);
    EXPECT_NEAR(wheel->HorizontalControl(), 0.5f, 1e-4f);
    EXPECT_NEAR(input->TargetHorizontal, 0.5f, 1e-4f);
    EXPECT_NEAR(wheel->transform().localEulerAngles().z, 270.0f, 0.01f) << "the picture turns with it";

    FingerUp(1, Round(at));
    Frames(6);  // back at 360 degrees per second
    EXPECT_NEAR(wheel->CurrentSteerAngle, -90.0f + 6 * 0.02f * 360.0f, 0.01f);
    Frames(7);
    EXPECT_EQ(wheel->CurrentSteerAngle, 0.0f);
    Frames(1);  // the scheme may read the wheel before the wheel's own frame call
    EXPECT_EQ(input->TargetHorizontal, 0.0f);
}

TEST_F(WheelSteering, TheWheelStopsAtItsLockHoweverFarTheFingerCircles) {
    float at = 0.0f;
    FingerDown(1, Round(at));
    Frames(1);
    Turn(at, 720.0f);
    EXPECT_EQ(wheel->CurrentSteerAngle, -180.0f);
    EXPECT_EQ(wheel->HorizontalControl(), 1.0f);
    Turn(at, -90.0f);  // no wind-up to undo first
    EXPECT_NEAR(wheel->CurrentSteerAngle, -90.0f, 0.01f);
    Turn(at, -360.0f);
    EXPECT_EQ(wheel->CurrentSteerAngle, 180.0f);
    EXPECT_EQ(wheel->HorizontalControl(), -1.0f);
}

TEST(SteerWheelAngle, SignedAngleBetweenFingerDirections) {
    using W = game::SteerWheelUI;
    const struct { Vector2 from, to; float angle; } cases[] = {
        {{0, -1}, {-1, 0}, -90}, {{0, -1}, {1, 0}, 90}, {{1, 0}, {-1, 0}, 180}, {{2, 0}, {5, 0}, 0},
        {{0, 0}, {1, 0}, 0},     {{1, 1}, {-1, 1}, 90},
    };
    for (const auto& c : cases) EXPECT_NEAR(W::SignedAngle(c.from, c.to), c.angle, 1e-3f) << c.from.ToString();
}

class StickDrag : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::Canvas* canvas = MakeCanvas();
        engine::GameObject* pad = Element(*canvas, "Pad", {0, 0}, {400, 400});
        engine::GameObject* knob = Element(*pad, "Knob", {0, 0}, {100, 100});
        stick = pad->AddComponent<game::MobileStickUI>();
        stick->StickIcon = knob->GetComponent<engine::Image>();
        icon = &engine::RectTransform::Of(*knob);
        Frames(1);
    }
    game::MobileStickUI* stick = nullptr;
    engine::RectTransform* icon = nullptr;
};

TEST_F(StickDrag, TheStickReadsPastItsDeadZoneUpToOneAtTheRim) {
    engine::PointerEventData e;
    const struct { Vector2 drag, value; } cases[] = {
        {{20, -25}, {0, 0}},            // inside the dead zone
        {{115, 0}, {0.5f, 0}},          // (115 - 30) / (200 - 30)
        {{200, 0}, {1, 0}},             // the rim
        {{500, 0}, {1, 0}},             // held at the rim
        {{0, -300}, {0, -1}},
        {{300, 300}, {0.6554f, 0.6554f}},  // clamped to the circle on the diagonal
    };
    for (const auto& c : cases) {
        stick->OnBeginDrag(e);
        stick->MoveStick(c.drag);
        EXPECT_TRUE(stick->IsPressed());
        EXPECT_NEAR(stick->InputValue().x, c.value.x, 1e-3f) << c.drag.ToString();
        EXPECT_NEAR(stick->InputValue().y, c.value.y, 1e-3f) << c.drag.ToString();
        EXPECT_LE(stick->StickPos.magnitude(), stick->MaxRadius + 1e-3f);
        EXPECT_EQ(icon->anchoredPosition(), stick->StickPos);
        stick->OnEndDrag(e);
        EXPECT_FALSE(stick->IsPressed());
        EXPECT_EQ(stick->InputValue(), Vector2::zero);
        EXPECT_EQ(icon->anchoredPosition(), Vector2::zero);
    }
}

TEST_F(StickDrag, AFingerDragMovesTheStickInCanvasUnits) {
    Resize(960, 540);  // half the design size: one pixel is two canvas units
    Frames(1);
    const Vector2 middle(480, 270);
    FingerDown(1, middle);
    Frames(1);
    FingerMove(1, middle + Vector2(50, 0));
    Frames(1);
    EXPECT_TRUE(stick->IsPressed());
    EXPECT_NEAR(stick->StickPos.x, 100.0f, 1e-3f);
    FingerUp(1, middle + Vector2(50, 0));
    Frames(1);
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(stick->StickPos, Vector2::zero);
}

}  // namespace
}  // namespace hud_tests
