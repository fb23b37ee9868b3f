// The pickup's lamps: main beams on the switch, brake lamps with the brake request, reverse lamps
// with the gear, turn signals and hazards blinking, and a hitched trailer's lamps in step.
#include <algorithm>

#include "game/vehicle/CarController.h"
#include "game/vehicle/CarLighting.h"
#include "game/vehicle/TrailerController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game::CarLighting;
using game::LightObject;
using game::TurnsStates;

using Lamps = std::vector<engine::Ref<LightObject>>;

// An empty group gives false for either value of lit, so a lost set of lamps can't pass as dark. A
// mixed group fails both ways too, which means a false result for true doesn't prove the lamps are
// out.
bool AllLit(const Lamps& lamps, bool lit) {
    return !lamps.empty() && std::all_of(lamps.begin(), lamps.end(), [lit](const auto& l) { return l->LightIsOn() == lit; });
}

class CarLightingTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        Floor();
        GameObject* copy = engine::Instantiate(engine::Resources::Load<GameObject>("CarPickup"), Vector3(0, 0.02f, 0),
                                               Quaternion::identity);
        car = copy->GetComponent<game::CarController>();
        lights = copy->GetComponent<CarLighting>();
        // The scripted control takes the driver's place: a test writes driver->controls and the
        // car picks the values up on the next frame.
        driver = copy->AddComponent<game::ScriptedCarControl>();
        car->SetCarControl(driver);
        // The half period is pinned here because the blink tests count frames against it, whatever
        // the prefab is tuned to.
        lights->TurnsSwitchHalfRepeatTime = 0.5f;
        Frames(2);
    }
    game::CarController* car = nullptr;
    CarLighting* lights = nullptr;
};

TEST_F(CarLightingTest, LampsAreSortedByKindAndAllDarkAtFirst) {
    EXPECT_EQ(lights->MainLights.size(), 2u);
    EXPECT_EQ(lights->BrakeLights.size(), 2u);
    EXPECT_EQ(lights->ReverseLights.size(), 2u);
    EXPECT_EQ(lights->LeftTurnLights.size(), 2u);
    EXPECT_EQ(lights->RightTurnLights.size(), 2u);
    EXPECT_EQ(lights->Car(), car);
    for (const Lamps* group : {&lights->MainLights, &lights->BrakeLights, &lights->ReverseLights,
                               &lights->LeftTurnLights, &lights->RightTurnLights}) {
        EXPECT_TRUE(AllLit(*group, false));
    }
}

TEST_F(CarLightingTest, MainLightsToggleAndAVehicleWithoutThemIgnoresTheSwitch) {
    lights->SwitchMainLights();
    EXPECT_TRUE(lights->MainLightsIsOn);
    EXPECT_TRUE(AllLit(lights->MainLights, true));
    // No frame has run since the switch, so a beam object that is active and a fade that has only
    // begun both count as coming on.
    EXPECT_TRUE(lights->MainLights[0]->LightGO->gameObject().activeInHierarchy() ||
                lights->MainLights[0]->IsFading()) << "the beam comes on with the lamp";
    lights->SwitchMainLights();
    EXPECT_FALSE(lights->MainLightsIsOn);
    EXPECT_TRUE(AllLit(lights->MainLights, false));

    // Emptying the list makes this a vehicle without main lamps. The flag is false at this point,
    // so a switch that ignored the empty list would flip it to true and be caught below.
    lights->MainLights.clear();
    lights->SwitchMainLights();
    EXPECT_FALSE(lights->MainLightsIsOn);
}

TEST_F(CarLightingTest, TurnSignalsAndHazardsBlinkHalfASecondOnAndOff) {
    // The steps share one car and build on each other, so their order matters: the second Left
    // stops the first, Right starts from Off, and Alarm is given while Right is still blinking.
    struct Step {
        TurnsStates command;
        TurnsStates state;
        bool left, right;  // which side blinks
    } steps[] = {
        {TurnsStates::Left, TurnsStates::Left, true, false},
        {TurnsStates::Left, TurnsStates::Off, false, false},  // the same again stops it
        {TurnsStates::Right, TurnsStates::Right, false, true},
        {TurnsStates::Alarm, TurnsStates::Alarm, true, true},  // switching goes straight over
        {TurnsStates::Alarm, TurnsStates::Off, false, false},
    };
    for (const Step& s : steps) {
        lights->TurnsEnable(s.command);
        EXPECT_EQ(lights->CurrentTurnsState, s.state);
        // Lit for the first half period, dark for the second, lit again after a whole one.
        for (float t : {0.1f, 0.6f, 1.1f}) {
            SCOPED_TRACE(t);
            const bool on = t < 0.5f || t > 1.0f;
            // A frame is 0.02 s, so 5 frames reach 0.1 s and 25 more each reach 0.6 s and 1.1 s.
            // The samples fall 0.1 s after the changes at 0, 0.5 and 1.0 s, which keeps them clear
            // of the edges. The exact comparison works because t comes from the same literal.
            const int frames = t == 0.1f ? 5 : 25;
            Frames(frames);
            // The side that isn't commanded is checked at the same three moments, so a stray blink
            // there fails as well.
            if (s.left) EXPECT_TRUE(AllLit(lights->LeftTurnLights, on));
            else EXPECT_TRUE(AllLit(lights->LeftTurnLights, false));
            if (s.right) EXPECT_TRUE(AllLit(lights->RightTurnLights, on));
            else EXPECT_TRUE(AllLit(lights->RightTurnLights, false));
        }
    }
}

TEST_F(CarLightingTest, BrakeLampsFollowTheBrakeRequestAndReverseLampsTheGear) {
    car->StartEngine();
    Frames(40);
    ASSERT_TRUE(car->EngineIsOn());
    // A hundredth of the pedal is enough: the lamps answer to there being a request, not to its
    // strength.
    driver->controls.brake = 0.01f;
    Frames(1);
    EXPECT_GT(car->CurrentBrake(), 0.0f);
    EXPECT_TRUE(lights->InBrake);
    EXPECT_TRUE(AllLit(lights->BrakeLights, true));
    driver->controls.brake = 0.0f;
    Frames(1);
    EXPECT_FALSE(lights->InBrake);
    EXPECT_TRUE(AllLit(lights->BrakeLights, false));

    // With the automatic gearbox off, the gear is the test's to choose. No frame runs between
    // setting it and looking at the lamps, so the change has to reach them inside setCurrentGear.
    car->Gearbox.AutomaticGearBox = false;
    car->setCurrentGear(-1);
    EXPECT_TRUE(AllLit(lights->ReverseLights, true));
    car->setCurrentGear(1);
    EXPECT_TRUE(AllLit(lights->ReverseLights, false));
    // Leaving the car's lamps: its gear no longer reaches them.
    car->setCurrentGear(-1);
    // The car is still in reverse here, so letting go of it has to put the lamps out by itself.
    lights->setCar(nullptr);
    EXPECT_TRUE(AllLit(lights->ReverseLights, false));
    // The gear is already -1, so this first call may change nothing. Going to 1 and back makes two
    // real changes, and neither may light the lamps.
    car->setCurrentGear(-1);
    car->setCurrentGear(1);
    car->setCurrentGear(-1);
    EXPECT_TRUE(AllLit(lights->ReverseLights, false));
}

TEST_F(CarLightingTest, AHitchedTrailersLampsFollowTheCarsAndGoOutWhenUnhitched) {
    GameObject* copy = engine::Instantiate(engine::Resources::Load<GameObject>("CarTrailer"), Vector3(0, 0.02f, -5.2f),
                                           Quaternion::identity);
    auto* trailer = copy->GetComponent<game::TrailerController>();
    CarLighting* towed = copy->GetComponent<CarLighting>();
    ASSERT_EQ(trailer->CarLighting.get(), towed);
    // Both sets need the same half period, or they would drift apart however well they started
    // together.
    towed->TurnsSwitchHalfRepeatTime = lights->TurnsSwitchHalfRepeatTime;
    Frames(5);
    // Hazards on before hitching: the trailer joins in, in step.
    lights->TurnsEnable(TurnsStates::Alarm);
    // Ten frames put the car's hazards 0.2 s into their cycle, so a trailer that began a cycle of
    // its own on hitching would be seen out of step.
    Frames(10);
    ASSERT_EQ(car->NearestTrailer(), trailer);
    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(lights->AdditionalLighting(), towed);
    EXPECT_EQ(towed->CurrentTurnsState, TurnsStates::Alarm);
    // Sixty frames are 1.2 s, more than two half periods, so the comparison spans at least two
    // changes of the lamps and not just one steady phase.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_EQ(towed->LeftTurnLights[0]->LightIsOn(), lights->LeftTurnLights[0]->LightIsOn());
        EXPECT_EQ(towed->RightTurnLights[0]->LightIsOn(), lights->RightTurnLights[0]->LightIsOn());
    }
    // A second Alarm stops the hazards, and the trailer must follow within the call, since no
    // frame runs before the checks.
    lights->TurnsEnable(TurnsStates::Alarm);
    EXPECT_EQ(towed->CurrentTurnsState, TurnsStates::Off);
    EXPECT_TRUE(AllLit(towed->LeftTurnLights, false));

    // The brake lamps and the right signal are put on through the car's lighting alone, so
    // unhitching has both to clear on the trailer.
    lights->SetActiveBrake(true);
    EXPECT_TRUE(AllLit(towed->BrakeLights, true));
    lights->TurnsEnable(TurnsStates::Right);
    Frames(5);
    EXPECT_TRUE(AllLit(towed->RightTurnLights, true));

    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(lights->AdditionalLighting(), nullptr);
    EXPECT_TRUE(AllLit(towed->BrakeLights, false));
    EXPECT_EQ(towed->CurrentTurnsState, TurnsStates::Off);
    Frames(30);
    EXPECT_TRUE(AllLit(towed->RightTurnLights, false));
    EXPECT_EQ(lights->CurrentTurnsState, TurnsStates::Right) << "the car blinks on alone";
}

TEST_F(CarLightingTest, AChainThatLoopsBackEndsWhereItStarted) {
    GameObject* other = engine::Instantiate(engine::Resources::Load<GameObject>("CarTrailer"), Vector3(10, 0.02f, 0),
                                            Quaternion::identity);
    CarLighting* second = other->GetComponent<CarLighting>();
    Frames(2);
    // The two sets are linked by hand in a ring, with no hitching involved. A command handed on
    // without a stop would never return. Going round twice would show as well: a second Left on a
    // set already at Left turns it Off, so finding Left at the end means the toggle didn't undo
    // itself.
    lights->setAdditionalLighting(second);
    second->setAdditionalLighting(lights);
    lights->SetActiveBrake(true);
    lights->TurnsEnable(TurnsStates::Left);
    EXPECT_TRUE(AllLit(second->BrakeLights, true));
    EXPECT_EQ(second->CurrentTurnsState, TurnsStates::Left);
}

}  // namespace
}  // namespace vehicle_tests
