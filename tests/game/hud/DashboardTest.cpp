// The dashboard bound to a car built in code whose readings a test sets: speed in both units,
// the gear read-out, the needle and bar, the RPM bands and their colour fade, the warning icons,
// the gauges, and the wheel and engine icons with their health tints across bind and unbind.
#include "game/hud/CarStateUI.h"

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/B.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/Wheel.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// A car whose readings the test sets; it runs no physics step of its own.
class DashCar : public CarController, public ICarControl {
public:
    // A reading must stay as the test set it until the next setter call, so the car opts out of
    // updates that could recompute it.
    bool WantsUpdates() const override { return false; }
    void SetRpm(float rpm) { engineRPM_ = rpm; }
    void SetGear(int gear) { currentGear_ = gear; }
    void SetAbs(bool on) { absIsActive_ = on; }
    void SetTcs(float multiplier) { tcsMultiplayer_ = multiplier; }
    void SetTurbo(float t) { currentTurbo_ = t; }
    // Speed has no direct setter: the velocity goes onto the body, then one vehicle step is run by
    // hand to turn it into the speed reading. The qualified call picks the base-class step, so
    // nothing that CarController adds to it runs. The car must already have its rigidbody.
    void SetSpeed(float metresPerSecond) {
        RB()->setVelocity(Vector3(0, 0, metresPerSecond));
        VehicleController::FixedUpdateVehicle();
    }
    // Its own driver, for the hand brake.
    bool handBrake = false;
    float Acceleration() const override { return 0; }
    float BrakeReverse() const override { return 0; }
    float Horizontal() const override { return 0; }
    float Pitch() const override { return 0; }
    bool HandBrake() const override { return handBrake; }
    bool Boost() const override { return false; }
};

// Builds a dashboard out of bare UI objects in SetUp; each test then makes one or more cars with
// MakeCar, attaches one with Bind, changes its readings and runs frames before looking at the
// widgets. A frame lasts 0.02 s, which the timing checks below count on.
class DashboardTest : public testing_support::EngineTest {
protected:
    // Climbs two levels from the test data folder to reach the content folder.
    std::filesystem::path ContentDir() const override { return testing_support::TestData("..") / ".." / "content"; }

    // Wheels at (0, 0, +-0.7) by default, as on the bike.
    DashCar* MakeCar(const char* name, std::vector<Vector3> wheels = {{0, 0, 0.7f}, {0, 0, -0.7f}}, bool turbo = false,
                     bool boost = true, bool withEngine = true) {
        GameObject* root = GameObject::Create(name);
        // The root stays inactive until the wheels, engine settings and controls are filled in, so
        // the components start up with a finished car instead of an empty one.
        root->SetActive(false);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        root->AddComponent<engine::BoxCollider>()->setSize(Vector3(0.4f, 0.4f, 1.4f));
        root->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::MeshGenerators::Box(Vector3(0.4f, 0.4f, 1.4f)));
        root->AddComponent<engine::MeshRenderer>();
        std::vector<engine::Ref<Wheel>> list;
        for (size_t i = 0; i < wheels.size(); ++i) {
            GameObject* w = GameObject::Create("Wheel" + std::to_string(i));
            w->transform().SetParent(&root->transform(), false);
            w->transform().setLocalPosition(wheels[i]);
            w->AddComponent<engine::WheelCollider>()->setRadius(0.3f);
            list.emplace_back(w->AddComponent<Wheel>());
        }
        auto* car = root->AddComponent<DashCar>();
        car->Wheels = list;
        car->Engine.EnableTurbo = turbo;
        car->Engine.EnableBoost = boost;
        car->Engine.BoostAmount = 2.0f;
        // With these two limits 4000 rpm is exactly half of the dial, 6000 rpm falls in the medium
        // band and 6900 rpm in the high one.
        car->Engine.MaxRPM = 8000.0f;
        car->Engine.CutOffRPM = 7000.0f;
        car->Steer.TCS = 1.0f;
        // Without this part EngineDamageableObject stays unset, which is the case where the
        // dashboard hides its engine icon.
        if (withEngine) {
            GameObject* e = GameObject::Create("EnginePart");
            e->transform().SetParent(&root->transform(), false);
            car->EngineDamageableObject = e->AddComponent<DamageableObject>();
        }
        // The car is passed as its own control source, so setting handBrake on it is enough to
        // work the hand brake.
        car->SetCarControl(car);
        root->SetActive(true);
        // Filled after activation, so that every car begins with a full reserve of 2 whatever
        // start-up did to it. It equals Engine.BoostAmount, against which the gauge fraction is
        // measured.
        car->setBoostAmount(2.0f);
        return car;
    }

    // The RectTransform call is made for its effect on the object; its result is not needed.
    // Parenting comes first, and the object is returned so that it can be a parent in turn.
    static GameObject* Child(GameObject& parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent.transform(), false);
        engine::RectTransform::Of(*go);
        return go;
    }
    // Gives each widget an object of its own, so that one can be hidden, turned or tinted without
    // touching its neighbours.
    template <typename T>
    static T* Add(GameObject& parent, const std::string& name) {
        return Child(parent, name)->AddComponent<T>();
    }

    // The dashboard's parts, made in code; colours set so each band and tint can be told apart.
    void SetUp() override {
        // The base fixture has to come up first, because everything below creates engine objects.
        EngineTest::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        engine::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::Canvas>();
        GameObject* root = Child(*canvas, "Dashboard");
        dash = root->AddComponent<CarStateUI>();
        dash->CurrentSpeedText = Add<engine::Text>(*root, "Speed");
        dash->CurrentGearText = Add<engine::Text>(*root, "Gear");
        // The label starts with the text and colour a scene would give it, so a test can see
        // whether binding leaves them alone.
        dash->CurrentGearText->setText("N");
        dash->CurrentGearText->setColor(sceneColor);
        dash->MeasurementUnits = Add<engine::Text>(*root, "Units");
        dash->GearCircleImage = Add<engine::Image>(*root, "GearRing");
        dash->GearCircleImage->setColor(sceneColor);
        // Pivot and needle are separate objects: the pivot carries the rotation and the image
        // below it carries the band colour.
        GameObject* pivot = Child(*root, "NeedlePivot");
        dash->ArrowRotateTransform = &pivot->transform();
        dash->ArrowImage = Add<engine::Image>(*pivot, "Needle");
        dash->ArrowImage->setColor(sceneColor);
        // The dial sweeps from 120 down to -120 degrees while the bar fills from 0 to 0.6. At half
        // of the maximum RPM the needle is at 120 - 0.5 * 240 = 0 degrees and the bar at 0.5 * 0.6
        // = 0.3.
        dash->ZeroRpmArrowAngle = 120.0f;
        dash->MaxRpmArrowAnle = -120.0f;
        dash->FillTachometrImage = Add<engine::Image>(*root, "TachFill");
        dash->ZeroRpmFill = 0.0f;
        dash->MaxRpmFill = 0.6f;
        dash->LowRpmColor = Color(1, 1, 1, 1);
        dash->MediumRpmColor = Color(1, 0.8f, 0, 1);
        dash->HighRpmColor = Color(1, 0, 0, 1);
        GameObject* turbo = Child(*root, "Turbo");
        dash->TurboStateGO = turbo;
        dash->TurboArrowTransform = &Child(*turbo, "TurboNeedle")->transform();
        GameObject* boost = Child(*root, "Boost");
        dash->BoostStateGO = boost;
        dash->BoostFillImage = Add<engine::Image>(*boost, "BoostFill");
        dash->ABSIcon = Add<engine::Text>(*root, "ABS");
        dash->TCSIcon = Add<engine::Text>(*root, "TCS");
        dash->HandbrakeIcon = Add<engine::Image>(*root, "Handbrake");
        // The wheel icon here is only a template. The icons made for a bound car appear beside it
        // under the same parent, which is where WheelIcons looks for them.
        GameObject* diagram = Child(*root, "Diagram");
        dash->WheelImageRef = Add<engine::Image>(*diagram, "WheelIcon");
        dash->EngineImage = Add<engine::Image>(*diagram, "EngineIcon");
        dash->FullHPPartColor = Color(0, 1, 0, 1);
        dash->HightHPPartColor = Color(0.6f, 1, 0, 1);
        dash->LowHPPartColor = Color(1, 0.2f, 0, 1);
        dash->DeadPartColor = Color(0.2f, 0.2f, 0.2f, 1);
    }

    // Passes on the result of Initialize, and runs one frame so that the dashboard has read the
    // vehicle once before the test checks anything.
    bool Bind(VehicleController* v) {
        const bool ok = dash->Initialize(v);
        Frames(1);
        return ok;
    }
    // Euler angles come back in the range 0 to 360, so the end of the dial at -120 reads as 240.
    // Folding values above 180 gives the signed angle that the dial limits use.
    float NeedleAngle() const {
        float z = dash->ArrowRotateTransform->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    // Collects the live wheel icons in child order. The trailing underscore in the prefix keeps
    // out the template, named plain "WheelIcon", and icons already marked for destruction are
    // skipped because they can still hang in the hierarchy.
    std::vector<GameObject*> WheelIcons() const {
        std::vector<GameObject*> out;
        engine::Transform& diagram = *dash->WheelImageRef->transform().parent();
        for (int i = 0; i < diagram.childCount(); ++i) {
            GameObject& go = diagram.GetChild(i)->gameObject();
            if (go.name().starts_with("WheelIcon_") && !go.IsPendingDestroy()) out.push_back(&go);
        }
        return out;
    }

    // Differs from all three RPM band colours, so an untouched widget cannot be mistaken for a
    // tinted one.
    const Color sceneColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    CarStateUI* dash = nullptr;
};

// Compares channel by channel with a small tolerance, since faded and blended colours carry
// rounding error.
void ExpectColor(const Color& a, const Color& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 1e-4f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-4f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-4f) << what;
    EXPECT_NEAR(a.a, b.a, 1e-4f) << what;
}

TEST_F(DashboardTest, SpeedReadsInTheUnitsOfTheSettings) {
    struct Case {
        MeasurementSystem units;
        float metresPerSecond;
        const char* shown;
        const char* label;
    };
    // 27.8 m/s is 27.8 * 3.6 = 100.08 km/h or about 62.2 mph, so the expected texts also show that
    // the fraction is dropped.
    for (const Case& c : {Case{MeasurementSystem::KM, 27.8f, "100", "kmh"}, Case{MeasurementSystem::Mile, 27.8f, "62", "mph"},
                          Case{MeasurementSystem::KM, 0.0f, "0", "kmh"}}) {
        B::GameSettings().EnumMeasurementSystem = c.units;
        dash->Awake();  // the unit label is chosen at creation
        DashCar* car = MakeCar("Car");
        ASSERT_TRUE(Bind(car));
        car->SetSpeed(c.metresPerSecond);
        Frames(1);
        EXPECT_EQ(dash->CurrentSpeedText->text(), c.shown) << c.label;
        EXPECT_EQ(dash->MeasurementUnits->text(), c.label);
        // The dashboard lets go of the car before the car is destroyed, and the extra frame lets
        // the destruction finish before the next case makes another car of the same name.
        dash->Uninitialize();
        engine::Object::Destroy(&car->gameObject());
        Frames(1);
    }
}

TEST_F(DashboardTest, SpeedTextRefreshesOnlyEveryUpdateSpeedTime) {
    dash->UpdateSpeedTime = 0.1f;
    DashCar* car = MakeCar("Car");
    // Set before binding, so the first refresh already shows 10 * 3.6 = 36. The later change to 20
    // m/s then has to wait for the timer.
    car->SetSpeed(10.0f);
    Bind(car);
    EXPECT_EQ(dash->CurrentSpeedText->text(), "36");
    car->SetSpeed(20.0f);
    Frames(3);  // 0.06 s: still counting down
    EXPECT_EQ(dash->CurrentSpeedText->text(), "36");
    // Seven frames make 0.14 s, past the 0.1 s interval, so the new speed of 72 must be showing by
    // now.
    Frames(4);
    EXPECT_EQ(dash->CurrentSpeedText->text(), "72");
}

TEST_F(DashboardTest, GearShowsNeutralWhileShiftingAndRForReverse) {
    DashCar* car = MakeCar("Car");
    Bind(car);
    EXPECT_EQ(dash->CurrentGearText->text(), "N");  // neutral at binding: the scene's label stays
    struct Step {
        int gear;
        float shiftTimer;
        const char* shown;
    };
    // A running shift timer wins over the gear: gear 2 reads "2" with the timer at 0 but "N" with
    // 0.3 s left. The car does not update itself, so the timer is cleared by the next step of the
    // table and not by time passing.
    for (const Step& s : {Step{2, 0, "2"}, Step{2, 0.3f, "N"}, Step{3, 0, "3"}, Step{-1, 0, "R"}, Step{0, 0, "N"}}) {
        car->SetGear(s.gear);
        car->ChangeGearTimer = s.shiftTimer;
        Frames(1);
        EXPECT_EQ(dash->CurrentGearText->text(), s.shown) << "gear " << s.gear << " shift " << s.shiftTimer;
    }
}

TEST_F(DashboardTest, RpmBandsSwitchAtTheCutOffMargins) {
    struct Case {
        float rpm;
        RpmState band;
    };
    // For a cut-off of 7000 the low band still holds at 5500, 1500 below it, and has ended by
    // 5600. The medium band still holds at 6700, 300 below, and has ended by 6750.
    for (const Case& c : {Case{5400, RpmState::Low}, Case{5500, RpmState::Low}, Case{5600, RpmState::Medium},
                          Case{6700, RpmState::Medium}, Case{6750, RpmState::High}}) {
        EXPECT_EQ(CarStateUI::BandOf(c.rpm, 7000.0f), c.band) << c.rpm;
    }
}

TEST_F(DashboardTest, ColoursStayAsTheSceneSetThemUntilTheBandLeavesLowThenFadeIn) {
    DashCar* car = MakeCar("Car");
    Bind(car);
    car->SetRpm(3000.0f);
    Frames(5);
    ExpectColor(dash->CurrentGearText->color(), sceneColor, "low band: scene colour kept");
    ExpectColor(dash->ArrowImage->color(), sceneColor, "needle kept");

    car->SetRpm(6000.0f);
    Frames(2);  // part way: 2 frames of 0.02 s at 10 per second
    const Color mid = dash->CurrentGearText->color();
    // Green runs from 0.2 in the scene colour to 0.8 in the medium colour, so a value strictly
    // between them shows a fade under way and not a jump.
    EXPECT_GT(mid.g, sceneColor.g);
    EXPECT_LT(mid.g, 0.8f);
    // Seven frames at 10 per second come to 0.14 * 10 = 1.4 fades, so the colour must have
    // arrived.
    Frames(5);
    ExpectColor(dash->CurrentGearText->color(), dash->MediumRpmColor, "medium");
    ExpectColor(dash->GearCircleImage->color(), dash->MediumRpmColor, "ring");
    ExpectColor(dash->ArrowImage->color(), dash->MediumRpmColor, "needle");

    car->SetRpm(6900.0f);
    Frames(1);
    car->SetRpm(3000.0f);  // a new band mid-fade restarts from the colour reached
    Frames(8);
    ExpectColor(dash->CurrentGearText->color(), dash->LowRpmColor, "back to low");
    // The finished fade must leave no sequence behind.
    EXPECT_FALSE(dash->SetColorSequence);
}

TEST_F(DashboardTest, NeedleAndBarFollowTheSmoothedRpmFraction) {
    DashCar* car = MakeCar("Car");
    Bind(car);
    car->SetRpm(4000.0f);  // half of MaxRPM
    Frames(1);
    EXPECT_NEAR(dash->RPMPercent, 0.5f * 0.3f, 1e-4f);  // 30 percent of the way in one 0.02 s frame
    // Long enough, at 1.2 s, for the smoothing to settle on the true fraction.
    Frames(60);
    EXPECT_NEAR(dash->RPMPercent, 0.5f, 1e-3f);
    EXPECT_NEAR(NeedleAngle(), 0.0f, 0.3f);
    EXPECT_NEAR(dash->FillTachometrImage->fillAmount(), 0.3f, 1e-3f);
    // Here 9000 / 8000 = 1.125; unclamped, the needle would go on to -150 degrees and the bar to
    // 0.675.
    car->SetRpm(9000.0f);  // over the maximum: the needle stops at the end
    Frames(60);
    EXPECT_NEAR(NeedleAngle(), -120.0f, 0.3f);
    EXPECT_NEAR(dash->FillTachometrImage->fillAmount(), 0.6f, 1e-3f);
}

TEST_F(DashboardTest, WarningIconsShowAtOnceAndFadeOutOverATenthOfASecond) {
    DashCar* car = MakeCar("Car");
    Bind(car);
    // The icons are a mix of Text and Image, so they are handled through their common Graphic
    // base, which holds the colour.
    for (engine::Graphic* icon : {dash->ABSIcon.get(), dash->TCSIcon.get(), dash->HandbrakeIcon.get()}) {
        EXPECT_EQ(icon->color().a, 0.0f);
    }
    car->SetAbs(true);
    car->SetTcs(0.5f);
    car->handBrake = true;
    Frames(1);
    for (engine::Graphic* icon : {dash->ABSIcon.get(), dash->TCSIcon.get(), dash->HandbrakeIcon.get()}) {
        EXPECT_EQ(icon->color().a, 1.0f) << icon->gameObject().name();
    }
    car->SetAbs(false);
    Frames(2);
    // Two frames are 0.04 s of the 0.1 s fade, leaving 1 - 0.4 = 0.6. The traction icon stays full
    // because its own multiplier is still 0.5: each icon fades by its own reading.
    EXPECT_NEAR(dash->ABSIcon->color().a, 0.6f, 1e-4f);
    EXPECT_EQ(dash->TCSIcon->color().a, 1.0f);
    car->SetTcs(1.0f);  // traction control no longer cutting
    car->handBrake = false;
    // Five frames are exactly the 0.1 s a full icon needs. The ABS icon started from 0.6, so it
    // gets there early and must stop at zero instead of going negative.
    Frames(5);
    for (engine::Graphic* icon : {dash->ABSIcon.get(), dash->TCSIcon.get(), dash->HandbrakeIcon.get()}) {
        EXPECT_NEAR(icon->color().a, 0.0f, 1e-5f) << icon->gameObject().name();
    }
}

TEST_F(DashboardTest, GaugesShowOnlyForACarThatHasThemAndReadItsState) {
    DashCar* car = MakeCar("Car", {{0, 0, 0.7f}, {0, 0, -0.7f}}, /*turbo*/ true, /*boost*/ true);
    Bind(car);
    EXPECT_TRUE(dash->TurboStateGO->activeSelf());
    EXPECT_TRUE(dash->BoostStateGO->activeSelf());
    car->SetTurbo(0.5f);
    car->setBoostAmount(0.5f);  // a quarter of the 2 s reserve
    Frames(1);
    float turbo = dash->TurboArrowTransform->localEulerAngles().z;
    // Half turbo turns the needle to -45 degrees, which reads back as 315 and is folded here as in
    // NeedleAngle.
    EXPECT_NEAR(turbo > 180 ? turbo - 360 : turbo, -45.0f, 1e-3f);
    EXPECT_NEAR(dash->BoostFillImage->fillAmount(), 0.25f, 1e-5f);

    dash->Uninitialize();
    DashCar* plain = MakeCar("Plain", {{0, 0, 0.7f}, {0, 0, -0.7f}}, false, false, /*engine part*/ false);
    Bind(plain);
    // The same widgets were visible for the previous car, so binding has to hide gauges as well as
    // show them.
    EXPECT_FALSE(dash->TurboStateGO->activeSelf());
    EXPECT_FALSE(dash->BoostStateGO->activeSelf());
    EXPECT_FALSE(dash->EngineImage->gameObject().activeSelf());
}

TEST_F(DashboardTest, WheelIconsFormATopViewTintedByHealthAndGoWithTheBinding) {
    DashCar* car = MakeCar("Bike");
    ASSERT_TRUE(Bind(car));
    EXPECT_TRUE(dash->gameObject().activeSelf());
    std::vector<GameObject*> icons = WheelIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->name(), "WheelIcon_0");
    EXPECT_FALSE(dash->WheelImageRef->gameObject().activeSelf());
    // The wheel's forward offset becomes the icon's height, scaled so that the farthest wheel
    // lands 20 units from the centre: 0.7 m in front gives 20, 0.7 m behind gives -20.
    EXPECT_NEAR(icons[0]->transform().localPosition().y, 20.0f, 1e-4f);
    EXPECT_NEAR(icons[1]->transform().localPosition().y, -20.0f, 1e-4f);
    EXPECT_NEAR(icons[0]->transform().localPosition().x, 0.0f, 1e-4f);

    Wheel* front = car->Wheels[0].get();
    engine::Image* frontIcon = dash->WheelImages[0].get();
    ExpectColor(frontIcon->color(), dash->FullHPPartColor, "intact");
    front->SetDamage(50.0f);
    // Below full health the tint blends between the low and high colours: red (1 + 0.6) / 2 = 0.8,
    // green (0.2 + 1) / 2 = 0.6. The full-health colour is kept for an intact part.
    ExpectColor(frontIcon->color(), Color(0.8f, 0.6f, 0, 1), "half health: half way from low to high");
    // Far more damage than the wheel has health, so overshooting zero must still give the dead
    // colour.
    front->SetDamage(1000.0f);
    ExpectColor(frontIcon->color(), dash->DeadPartColor, "destroyed");
    front->RestoreObject();
    ExpectColor(frontIcon->color(), dash->FullHPPartColor, "repaired");
    car->EngineDamageableObject->SetDamage(100.0f);
    ExpectColor(dash->EngineImage->color(), dash->DeadPartColor, "engine icon");

    // Unbinding removes the icons and the subscriptions; a later hit changes nothing.
    dash->Uninitialize();
    // Icons leave the hierarchy with a frame's delay, so one is run before counting them.
    Frames(1);
    EXPECT_TRUE(WheelIcons().empty());
    EXPECT_FALSE(dash->gameObject().activeSelf());
    EXPECT_FALSE(front->OnChangeHealthAction.HasSubscribers());
    EXPECT_FALSE(car->EngineDamageableObject->OnChangeHealthAction.HasSubscribers());

    // A wide four-wheeler: the farthest wheel sits 20 units out; wheels at the origin meet there.
    DashCar* quad = MakeCar("Quad", {{-0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, {-0.6f, 0, -0.8f}, {0.6f, 0, -0.8f}});
    Bind(quad);
    icons = WheelIcons();
    ASSERT_EQ(icons.size(), 4u);
    // The second wheel is sqrt(0.6 * 0.6 + 0.8 * 0.8) = 1 m from the centre, as are the others, so
    // the scale is 20 units per metre: 0.6 gives 12 and 0.8 gives 16.
    EXPECT_NEAR(icons[1]->transform().localPosition().x, 12.0f, 1e-3f);
    EXPECT_NEAR(icons[1]->transform().localPosition().y, 16.0f, 1e-3f);
    dash->Uninitialize();
    DashCar* odd = MakeCar("Odd", {{0, 0, 0}, {0, 0, 0}});
    Bind(odd);
    // The farthest distance is zero here, so there is nothing to scale by; the icons must sit at
    // exactly zero and not at an undefined position.
    for (GameObject* icon : WheelIcons()) EXPECT_EQ(icon->transform().localPosition(), Vector3::zero);
}

TEST_F(DashboardTest, RebindingCarriesTheLastReadingsOver) {
    DashCar* first = MakeCar("First");
    Bind(first);
    first->SetGear(3);
    first->SetRpm(6000.0f);
    Frames(10);
    EXPECT_EQ(dash->CurrentGear, 3);
    DashCar* second = MakeCar("Second");
    second->SetGear(3);
    second->SetRpm(6000.0f);
    Bind(second);  // binding a bound dashboard unbinds it first
    EXPECT_EQ(WheelIcons().size(), 2u);
    EXPECT_EQ(dash->CurrentGear, 3);
    EXPECT_EQ(dash->CurrentRpmState, RpmState::Medium);
    // The smoothed fraction had climbed close to 6000 / 8000 = 0.75 with the first car. Had
    // binding reset it, the single frame in Bind would have brought it only to 0.3 * 0.75 = 0.225.
    EXPECT_GT(dash->RPMPercent, 0.5f);
    EXPECT_FALSE(first->Wheels[0]->OnChangeHealthAction.HasSubscribers());
}

TEST_F(DashboardTest, ABindingWithoutAVehicleFailsAndLeavesTheReadoutsAlone) {
    EXPECT_FALSE(dash->Initialize(nullptr));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Error initialize player: Car is null"));
    // Frames must also pass harmlessly with no vehicle bound, leaving the speed text as empty as
    // it was made.
    Frames(2);
    EXPECT_EQ(dash->CurrentSpeedText->text(), "");
    EXPECT_TRUE(WheelIcons().empty());
}

}  // namespace
}  // namespace game
