// The car stages: engine RPM model and limiter, torque factor, start sequence and boost; the
// gearbox; brakes with ABS and burnout; steering with drift and yaw help.
#include <cmath>

#include "tests/game/vehicle/CarRig.h"

namespace vehicle_tests {
namespace {

constexpr float kDt = 0.02f;

class CarTest : public VehicleTest {
protected:
    CarRig Car(const std::function<void(CarProbe&)>& configure = {}) {
        CarRig rig = MakeCar(engine::Vector3(0, 10, 0), configure);
        rig.body->setUseGravity(false);
        driver = rig.car->gameObject().AddComponent<game::ScriptedCarControl>();
        rig.car->SetCarControl(driver);
        return rig;
    }
};

TEST_F(CarTest, FreeRevvingEngineHitsTheLimiterAndBackfires) {
    CarRig rig = Car([](CarProbe& c) {
        c.Gearbox.AutomaticGearBox = false;  // stays in neutral
        c.Engine.MinRPM = 700;
        c.Engine.ProbabilityBackfire = 1.0f;
    });
    int backfires = 0;
    rig.car->BackFireAction.Add([&] { ++backfires; });
    driver->controls.throttle = 1;
    rig.car->SetRpm(700);
    rig.car->EngineStage(kDt);
    EXPECT_FLOAT_EQ(rig.car->TargetRPM(), 1700);  // 1000 above the engine, free-revving
    EXPECT_FLOAT_EQ(rig.car->EngineLoad(), 1.0f);
    float peak = 0.0f;
    int cutOffs = 0;
    bool wasCut = false;
    for (int i = 0; i < 400; ++i) {
        rig.car->EngineStage(kDt);
        peak = std::max(peak, rig.car->EngineRPM());
        if (rig.car->InCutOff && !wasCut) ++cutOffs;
        wasCut = rig.car->InCutOff;
    }
    EXPECT_LE(peak, 7000.0f);
    EXPECT_GE(cutOffs, 3);
    EXPECT_EQ(backfires, cutOffs);
}

TEST_F(CarTest, ReleasedThrottleFallsAtTheSlowRate) {
    CarRig rig = Car([](CarProbe& c) { c.Gearbox.AutomaticGearBox = false; });
    rig.car->SetRpm(5000);
    rig.car->EngineStage(kDt);
    // 4 per second of the gap to the idle target, whatever the gap.
    EXPECT_NEAR(rig.car->EngineRPM(), 5000 + (700 - 5000) * 4 * kDt, 0.5f);
    EXPECT_FLOAT_EQ(rig.car->EngineLoad(), 0.0f);
}

TEST_F(CarTest, AutomaticReverseSwapsThePedals) {
    CarRig rig = Car();
    rig.car->setCurrentGear(-1);
    driver->controls.brake = 1;
    driver->controls.throttle = 0.25f;
    rig.car->EngineStage(kDt);
    EXPECT_FLOAT_EQ(rig.car->CurrentAcceleration(), 1.0f);
    EXPECT_FLOAT_EQ(rig.car->CurrentBrake(), 0.25f);
}

TEST_F(CarTest, SpeedLimitFadesTheTorque) {
    CarRig rig = Car([](CarProbe& c) { c.Engine.SpeedLimit = 40; });
    const struct { float speed, factor; } cases[] = {{10, 1}, {20, 1}, {30, 0.5f}, {40, 0}, {50, 0}};
    for (const auto& c : cases) {
        rig.body->setVelocity(engine::Vector3(0, 0, c.speed));
        rig.car->BaseStep();
        EXPECT_NEAR(rig.car->CurrentMotorTorque(), c.factor, 1e-4f) << c.speed << " m/s";
    }
}

TEST_F(CarTest, BoostLastsItsReserveAndBlockControlSavesIt) {
    CarRig rig = Car([](CarProbe& c) {
        c.Engine.EnableBoost = true;
        c.Engine.BoostAmount = 2;
    });
    driver->controls.boost = true;
    rig.car->BlockControl = true;
    rig.car->EngineStage(kDt);
    EXPECT_FALSE(rig.car->InBoost());
    EXPECT_FLOAT_EQ(rig.car->BoostAmount(), 2);
    EXPECT_FLOAT_EQ(rig.car->CurrentAcceleration(), 0);
    rig.car->BlockControl = false;
    int boosted = 0;
    for (int i = 0; i < 150; ++i) {
        rig.car->EngineStage(kDt);
        boosted += rig.car->InBoost() ? 1 : 0;
    }
    EXPECT_NEAR(boosted, 100, 1);  // 2 s of 0.02 s steps
    EXPECT_FLOAT_EQ(rig.car->BoostAmount(), 0);
}

TEST_F(CarTest, StartSequenceRaisesItsDelayAndIdles) {
    CarRig rig = Car([](CarProbe& c) { c.StartEngineInAwake = false; });
    float announced = -1;
    rig.car->OnStartEngineAction.Add([&](float d) { announced = d; });
    driver->controls.throttle = 1;  // above 0.5: starts the engine
    rig.car->EngineStage(kDt);
    EXPECT_FLOAT_EQ(announced, 0.5f);
    EXPECT_FALSE(rig.car->EngineIsOn());
    Frames(30);
    EXPECT_TRUE(rig.car->EngineIsOn());
    EXPECT_FLOAT_EQ(rig.car->EngineRPM(), rig.car->MinRPM());
}

// Stopped, the engine shows nothing live: no boost, no load, no turbo; a stop during the start
// sequence calls the start off.
TEST_F(CarTest, StoppedEngineIsQuietAndAStopCancelsTheStart) {
    CarRig rig = Car([](CarProbe& c) {
        c.Engine.EnableBoost = true;
        c.Engine.EnableTurbo = true;
    });
    driver->controls.throttle = 1;
    driver->controls.boost = true;
    for (int i = 0; i < 20; ++i) rig.car->EngineStage(kDt);
    ASSERT_TRUE(rig.car->InBoost());
    ASSERT_GT(rig.car->EngineLoad(), 0.0f);
    ASSERT_GT(rig.car->CurrentTurbo(), 0.0f);
    rig.car->StopEngine();
    driver->controls.throttle = 0;  // no restart
    rig.car->EngineStage(kDt);
    EXPECT_FALSE(rig.car->InBoost());
    EXPECT_FLOAT_EQ(rig.car->EngineLoad(), 0.0f);
    EXPECT_FLOAT_EQ(rig.car->CurrentTurbo(), 0.0f);
    EXPECT_FLOAT_EQ(rig.car->EngineRPM(), 0.0f);

    rig.car->StartEngine();
    Frames(5);  // part way through the 0.5 s start
    rig.car->StopEngine();
    Frames(40);
    EXPECT_FALSE(rig.car->EngineIsOn());
    EXPECT_FLOAT_EQ(rig.car->EngineRPM(), 0.0f);
    rig.car->StartEngine();  // and a later start still runs
    Frames(40);
    EXPECT_TRUE(rig.car->EngineIsOn());
}

TEST_F(CarTest, DeadEngineDoesNotStart) {
    CarRig rig = Car([this](CarProbe& c) {
        c.StartEngineInAwake = false;
        engine::GameObject* part = engine::GameObject::Create("EnginePart");
        c.EngineDamageableObject = part->AddComponent<game::DamageableObject>();
    });
    rig.car->EngineDamageableObject->Kill();
    rig.car->StartEngine();
    Frames(40);
    EXPECT_FALSE(rig.car->EngineIsOn());  // fails unless the draw is exactly 0
}

TEST_F(CarTest, TractionControlTable) {
    // TCS 1: full torque up to a mean normalised slip of 1, none from 1.5.
    const struct { float slip, factor; } cases[] = {{0, 1}, {1, 1}, {1.25f, 0.5f}, {1.5f, 0}, {3, 0}};
    for (const auto& c : cases) {
        CarRig rig = Car([](CarProbe& car) { car.Steer.TCS = 1; });
        rig.rear->StageSlip(c.slip);
        driver->controls.throttle = 1;
        rig.car->EngineStage(kDt);
        EXPECT_NEAR(rig.car->TCSMultiplayer(), c.factor, 1e-5f) << c.slip;
    }
}

TEST_F(CarTest, TurboSpoolsWithRevsAndDropsWhileShifting) {
    CarRig rig = Car([](CarProbe& c) {
        c.Engine.EnableTurbo = true;
        c.Gearbox.AutomaticGearBox = false;
        c.Engine.CutOffRPM = 8000;  // above MaxRPM: no limiter in the way
        c.Engine.MaxRPM = 6000;
    });
    driver->controls.throttle = 1;
    for (int i = 0; i < 200; ++i) rig.car->EngineStage(kDt);
    const float spooled = rig.car->CurrentTurbo();
    EXPECT_NEAR(spooled, 6000.0f / 8000.0f, 0.01f);  // the target is rpm / cut-off rpm
    EXPECT_GT(rig.car->CurrentMotorTorque(), 1.0f);
    rig.car->ChangeGearTimer = 0.3f;
    rig.car->EngineStage(kDt);
    EXPECT_NEAR(rig.car->CurrentTurbo(), spooled * (1 - 10 * kDt), 1e-4f);  // spools down at 10 per second
    rig.car->ChangeGearTimer = 0;
    driver->controls.throttle = 0.1f;  // below 0.2: no boost pressure either
    rig.car->EngineStage(kDt);
    EXPECT_LT(rig.car->CurrentTurbo(), spooled * (1 - 10 * kDt) + 1e-5f);
}

TEST_F(CarTest, UpShiftNeedsRevsGripAndGround) {
    Floor();
    const struct { float rpm; float slip; bool grounded; int gear; } cases[] = {
        {6600, 0, true, 2}, {6400, 0, true, 1}, {6600, 1.0f, true, 1}, {6600, 0, false, 1}};
    for (const auto& c : cases) {
        CarRig rig = MakeCar(engine::Vector3(0, c.grounded ? 0.02f : 20.0f, 0));
        rig.body->setUseGravity(c.grounded);
        Frames(3);
        rig.car->setCurrentGear(1);
        rig.car->SetRpm(c.rpm);
        rig.car->SetPedals(1, 0);
        rig.rear->StageSlip(c.slip);
        int backfireChances = 0;
        rig.car->Engine.ProbabilityBackfire = 1;
        rig.car->BackFireAction.Add([&] { ++backfireChances; });
        rig.car->TransmissionStage(kDt);
        EXPECT_EQ(rig.car->CurrentGear(), c.gear) << c.rpm << " " << c.slip << " " << c.grounded;
        EXPECT_EQ(backfireChances, c.gear == 2 ? 1 : 0);
        if (c.gear == 2) {
            EXPECT_FLOAT_EQ(rig.car->ChangeGearTimer, 0.3f);
        }
        engine::Object::DestroyImmediate(&rig.car->gameObject());
    }
}

TEST_F(CarTest, NeutralSelectsFirstOnThrottleAndReverseOnBrake) {
    // Both pedals at once is a burnout, in first gear, not a creep backwards.
    const struct { float accel, brake; int gear; } cases[] = {{1, 0, 1}, {0, 1, -1}, {1, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        CarRig rig = Car();
        int raised = 99;
        rig.car->OnChangeGearAction.Add([&](int g) { raised = g; });
        rig.car->SetPedals(c.accel, c.brake);
        rig.car->TransmissionStage(kDt);
        EXPECT_EQ(rig.car->CurrentGear(), c.gear) << c.accel << " " << c.brake;
        EXPECT_EQ(raised, c.gear == 0 ? 99 : c.gear);
        engine::Object::DestroyImmediate(&rig.car->gameObject());
    }
}

TEST_F(CarTest, DownShiftFollowsTheLowerGearRpm) {
    // Ratios 2 and 1: in second at 3000 rpm first would run 6000; 6500 > 6000 + 500 is false.
    const struct { float rpm; int gear; } cases[] = {{3000, 2}, {2900, 1}};
    for (const auto& c : cases) {
        CarRig rig = Car();
        rig.car->setCurrentGear(2);
        rig.car->SetRpm(c.rpm);
        rig.car->SetPedals(0.5f, 0);
        rig.car->TransmissionStage(kDt);
        EXPECT_EQ(rig.car->CurrentGear(), c.gear) << c.rpm;
    }
}

TEST_F(CarTest, GearCommands) {
    CarRig rig = Car([](CarProbe& c) { c.Gearbox.AutomaticGearBox = false; });
    rig.car->setCurrentGear(2);
    rig.car->NextGear();  // top gear
    EXPECT_EQ(rig.car->CurrentGear(), 2);
    rig.car->PrevGear();
    EXPECT_EQ(rig.car->CurrentGear(), 1);
    EXPECT_FLOAT_EQ(rig.car->ChangeGearTimer, 0.2f);
    rig.car->PrevGear();  // ignored while shifting
    EXPECT_EQ(rig.car->CurrentGear(), 1);
    // Manual: neutral is never selected by itself.
    rig.car->ChangeGearTimer = 0;
    rig.car->SetPedals(0, 0);
    rig.car->TransmissionStage(kDt);
    EXPECT_EQ(rig.car->CurrentGear(), 1);
}

TEST_F(CarTest, OverrunningDriveWheelIsHeldBack) {
    CarRig rig = Car([](CarProbe& c) { c.Gearbox.AutomaticGearBox = false; });
    rig.car->setCurrentGear(1);  // ratio 2
    rig.car->SetRpm(2000);       // allows 1000 wheel rpm, margin 200
    rig.car->SetPedals(1, 0);
    engine::WheelCollider* wc = rig.rear->WheelCollider();
    // Spin the free wheel up to 1.5 x (1000 + 200) rpm.
    const float target = 1.5f * 1200.0f;
    wc->setMotorTorque(0);
    for (int i = 0; i < 2000 && wc->rpm() < target; ++i) {
        wc->setMotorTorque(200);
        wc->Simulate(kDt / 10);
    }
    const float k = wc->rpm() / 1200.0f;
    rig.car->TransmissionStage(kDt);
    const float base = rig.car->CurrentMotorTorque() * rig.car->MaxMotorTorque * 2.0f;
    EXPECT_NEAR(wc->motorTorque(), base * (1.0f - k), std::fabs(base) * 0.02f);
    EXPECT_LT(wc->motorTorque(), 0.0f);
}

TEST_F(CarTest, ReverseWithoutReverseGearGetsNoDrive) {
    CarRig rig = Car([](CarProbe& c) { c.Gearbox.HasRGear = false; });
    rig.car->setCurrentGear(-1);
    driver->controls.brake = 1;
    rig.car->EngineStage(kDt);
    rig.car->TransmissionStage(kDt);
    EXPECT_FLOAT_EQ(rig.rear->WheelCollider()->motorTorque(), 0);
    EXPECT_FLOAT_EQ(rig.car->TargetRPM(), rig.car->MinRPM());
}

TEST_F(CarTest, AntiLockReleasesOnlyAboveItsThreshold) {
    // ABS 1: threshold 1.6 extremum slips.
    const struct { float slip; float brake; bool active; } cases[] = {{1.7f, 0, true}, {1.6f, 1000, false}};
    for (const auto& c : cases) {
        CarRig rig = Car([](CarProbe& car) { car.Steer.ABS = 1; });
        rig.front->StageSlip(c.slip);
        rig.car->SetPedals(0, 1);
        rig.car->BrakeStage();
        EXPECT_FLOAT_EQ(rig.front->CurrentBrakeTorque, c.brake) << c.slip;
        EXPECT_EQ(rig.car->ABSIsActive(), c.active);
    }
}

TEST_F(CarTest, HandBrakeAndBurnout) {
    CarRig rig = Car();
    driver->controls.handbrake = true;
    rig.car->SetPedals(0, 0.3f);
    rig.car->BrakeStage();
    EXPECT_FLOAT_EQ(rig.rear->CurrentBrakeTorque, 1000);  // the hand-brake wheel, at full torque
    EXPECT_FLOAT_EQ(rig.front->CurrentBrakeTorque, 0);
    driver->controls.handbrake = false;
    rig.car->SetPedals(1, 1);  // throttle and brake at a standstill
    rig.car->BrakeStage();
    EXPECT_FLOAT_EQ(rig.rear->CurrentBrakeTorque, 0);  // drive wheel free
    EXPECT_FLOAT_EQ(rig.front->CurrentBrakeTorque, 1000);
}

// The turn on the spot is the curve at the yaw rate, times the steering, times 5: a curve that
// gives something at 0 starts the pivot only when the bars are turned.
TEST_F(CarTest, BurnoutSteersTheBodyRoundOnTheSpot) {
    for (float steer : {-1.0f, 0.0f, 0.5f, 1.0f}) {
        CarRig rig = Car([](CarProbe& c) { c.Steer.HandBrakeAngularHelpCurve = engine::AnimationCurve({{0, 2}, {4, 0}}); });
        const float curve = rig.car->Steer.HandBrakeAngularHelpCurve.Evaluate(0.5f);
        driver->controls.steer = steer;
        rig.body->setAngularVelocity(engine::Vector3(0, 0.5f, 0));
        rig.car->BaseStep();
        rig.car->SetPedals(1, 1);
        rig.car->SteeringStage(kDt);
        EXPECT_NEAR(rig.body->angularVelocity().y, 0.5f + kDt * curve * steer * 5.0f, 1e-4f) << steer;
        engine::Object::DestroyImmediate(&rig.car->gameObject());
    }
}

TEST_F(CarTest, DriftHelpCounterSteersIntoTheSlide) {
    CarRig rig = Car([](CarProbe& c) {
        c.Steer.HelpDriftIntensity = 0.8f;
        c.Steer.EnableSteerLimit = false;
        c.Steer.SteerChangeSpeedToVelocity = engine::AnimationCurve({{0, 1000}, {90, 1000}});
        c.Steer.SteerChangeSpeedFromVelocity = engine::AnimationCurve({{0, 1000}, {90, 1000}});
    });
    rig.car->setCurrentGear(1);
    const float a = 10.0f * engine::Mathf::Deg2Rad;
    rig.body->setVelocity(engine::Vector3(std::sin(a), 0, std::cos(a)) * 10.0f);
    rig.car->BaseStep();
    rig.car->BaseStep();  // no change of velocity angle: no direction correction
    EXPECT_NEAR(rig.car->VelocityAngle(), 10.0f, 1e-3f);
    rig.car->SteeringStage(kDt);
    EXPECT_NEAR(rig.car->CurrentSteerAngle, 8.0f, 1e-3f);
    // In neutral there is no drift help.
    rig.car->setCurrentGear(0);
    rig.car->CurrentSteerAngle = rig.car->PrevSteerAngle = 0;
    rig.car->SteeringStage(kDt);
    EXPECT_NEAR(rig.car->CurrentSteerAngle, 0.0f, 1e-3f);
}

TEST_F(CarTest, DriftLimitDampsTheOpposingYawRate) {
    // DriftLimitAngle 40, both wheels down, a 0.1 s step: yaw opposing the slide is gone at 40 or
    // more, halved at 30, kept at 20 or less.
    Floor();
    const struct { float angle, expected; } cases[] = {{45, 0}, {40, 0}, {30, -0.5f}, {20, -1}};
    for (const auto& c : cases) {
        CarRig rig = MakeCar(engine::Vector3(0, 0.02f, 0), [](CarProbe& car) { car.Steer.DriftLimitAngle = 40; });
        Frames(3);
        ASSERT_TRUE(rig.front->IsGrounded() && rig.rear->IsGrounded());
        const float a = c.angle * engine::Mathf::Deg2Rad;
        rig.body->setVelocity(engine::Vector3(std::sin(a), 0, std::cos(a)) * 10.0f);
        rig.body->setAngularVelocity(engine::Vector3(0, -1, 0));
        rig.car->BaseStep();
        rig.car->HelpAngularVelocity(0.1f);
        EXPECT_NEAR(rig.body->angularVelocity().y, c.expected, 1e-3f) << c.angle;
        engine::Object::DestroyImmediate(&rig.car->gameObject());
    }
}

}  // namespace
}  // namespace vehicle_tests
