/*
 * Drives the dashboard widgets from the bound vehicle. Initialize lays out the icons and
 * subscribes to part health; after that Update polls speed, gear, RPM, turbo, boost and the
 * warning flags, while health tints change only through the callbacks. The gear and the RPM band
 * are compared with the value last shown, so their widgets are touched only on a change.
 * ActionsDict and WheelImages hold what a binding created, and Uninitialize must undo them before
 * the next vehicle is bound.
 */
#include "game/hud/CarStateUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/B.h"
#include "game/common/MathExtentions.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Color;
using engine::Mathf;

// The unit label is written once, here, so a change of the measurement setting does not show on a
// dashboard that is already awake.
void CarStateUI::Awake() {
    if (MeasurementUnits) {
        MeasurementUnits->setText(B::GameSettings().EnumMeasurementSystem == MeasurementSystem::Mile ? "mph" : "kmh");
    }
}

// The base binding runs first, since everything below works on the newly bound vehicle. Clearing
// WheelImages only forgets the icons and Track only adds subscriptions, so an earlier binding has
// to be undone by Uninitialize beforehand.
bool CarStateUI::Initialize(VehicleController* vehicle) {
    InitializePlayer::Initialize(vehicle);
    CarController* car = Car();
    if (TurboStateGO) TurboStateGO->SetActive(car && car->Engine.EnableTurbo);
    if (BoostStateGO) BoostStateGO->SetActive(car && car->Engine.EnableBoost);

    WheelImages.clear();
    if (vehicle && WheelImageRef) {
        engine::GameObject& ref = WheelImageRef->gameObject();
        // The template is switched on while it is copied so that the copies start active, and
        // hidden again after the loop.
        ref.SetActive(true);
        float farthest = 0.0f;
        std::vector<engine::Vector3> positions;
        for (size_t j = 0; j < vehicle->Wheels.size(); ++j) {
            Wheel* wheel = vehicle->Wheels[j].get();
            engine::GameObject* copy = engine::Instantiate(&ref, ref.transform().parent(), false);
            copy->setName(engine::Format("{0}_{1}", ref.name(), j));
            engine::Image* icon = copy->GetComponent<engine::Image>();
            // An entry is added even when the copy has no image, so index j means the same wheel
            // in WheelImages and in positions.
            WheelImages.emplace_back(icon);
            const engine::Vector3 local = wheel ? wheel->LocalPositionOnAwake() : engine::Vector3::zero;
            positions.push_back(local);
            farthest = std::max(farthest, local.magnitude());
            if (wheel && icon) Track(wheel, icon);
        }
        ref.SetActive(false);
        // Wheels all at the vehicle's origin have no spread to show: their icons meet in the centre.
        const float k = farthest > 0.0f ? MaxLocalDistanceBetweenWheels / farthest : 0.0f;
        // Vehicle x becomes screen x and vehicle z becomes screen y. With the farthest wheel at
        // (0.8, 0, 1.5), 1.7 from the origin, and a limit of 20, k is about 11.8 and that icon
        // lands near (9.4, 17.6).
        for (size_t j = 0; j < WheelImages.size(); ++j) {
            if (WheelImages[j]) WheelImages[j]->transform().setLocalPosition({positions[j].x * k, positions[j].z * k, 0.0f});
        }
    }

    if (EngineImage) {
        DamageableObject* enginePart = car ? car->EngineDamageableObject.get() : nullptr;
        EngineImage->gameObject().SetActive(enginePart != nullptr);
        if (enginePart) Track(enginePart, EngineImage.get());
    }

    game::GameController* controller = GameController();
    if (controller && controller->SplitScreen()) {
        auto* rect = GetComponent<engine::RectTransform>();
        // Anything other than the first player's car takes the second set of anchors.
        const bool first = car && car == controller->PlayerCar1();
        if (rect) {
            rect->setAnchorMin(first ? AnchorMinP1 : AnchorMinP2);
            rect->setAnchorMax(first ? AnchorMaxP1 : AnchorMaxP2);
            rect->setAnchoredPosition(first ? AnchorPosP1 : AnchorPosP2);
        }
        // The scale is assigned, not multiplied into the present one, so binding again does not
        // shrink the dashboard further.
        transform().setLocalScale(engine::Vector3::one * SplitScreenLocalScaleMultiplier);
    }

    // Only alpha is cleared; the icon keeps its own colour, and FadeIcon later raises the alpha
    // when the warning becomes active.
    for (engine::Graphic* icon : {HandbrakeIcon.get(), ABSIcon.get(), TCSIcon.get()}) {
        if (!icon) continue;
        Color c = icon->color();
        c.a = 0.0f;
        icon->setColor(c);
    }
    return IsInitialized();
}

// Tints the image at once, because the callback reports later changes only. The callback ignores
// its float argument and reads the part's health afresh; it checks self, and OnChangeHealthPart
// returns on a null part or image. The token is stored with the part because Remove needs both.
void CarStateUI::Track(DamageableObject* part, engine::Image* image) {
    OnChangeHealthPart(part, image);
    const int token = part->OnChangeHealthAction.Add(
        [self = engine::Ref<CarStateUI>(this), weakPart = engine::Ref<DamageableObject>(part),
         weakImage = engine::Ref<engine::Image>(image)](float) {
            if (self) self->OnChangeHealthPart(weakPart.get(), weakImage.get());
        });
    ActionsDict.push_back({engine::Ref<DamageableObject>(part), token});
}

// A part may be gone before the dashboard, hence the check. The list ends up empty, so a second
// call, as when OnDestroy follows Uninitialize, does nothing.
void CarStateUI::UnsubscribeAll() {
    for (Subscription& s : ActionsDict) {
        if (s.part) s.part->OnChangeHealthAction.Remove(s.token);
    }
    ActionsDict.clear();
}

// Subscriptions go first, so no health change can reach an icon that is being destroyed. Only the
// copies are destroyed; the template stays for the next binding.
void CarStateUI::Uninitialize() {
    UnsubscribeAll();
    for (engine::Ref<engine::Image>& icon : WheelImages) {
        if (icon) engine::Object::Destroy(&icon->gameObject());
    }
    WheelImages.clear();
    InitializePlayer::Uninitialize();
}

void CarStateUI::OnDestroy() { UnsubscribeAll(); }

void CarStateUI::Update() {
    if (!IsInitialized() || !Vehicle()) return;
    UpdateSpeed();
    if (!Car()) return;
    UpdateGear();
    UpdateTachometr();
    UpdateColors();
    UpdateTurbo();
    UpdateBoost();
    UpdateDashboard();
}

// The timer counts down only on frames that do not refresh, and what it overshoots is dropped.
// With an interval of 0.25 s and frames of 0.1 s, three frames bring it to -0.05 and the fourth
// writes the text.
void CarStateUI::UpdateSpeed() {
    if (UpdateSpeedTimer <= 0.0f) {
        if (CurrentSpeedText) CurrentSpeedText->setText(std::to_string(MathExtentions::ToInt(Vehicle()->SpeedInHour())));
        UpdateSpeedTimer = UpdateSpeedTime;
    } else {
        UpdateSpeedTimer -= engine::Time::deltaTime();
    }
}

void CarStateUI::UpdateGear() {
    CarController* car = Car();
    // A shift counts as gear 0, so going from 2 to 3 shows "2", "N", "3".
    const int gear = car->InChangeGear() ? 0 : car->CurrentGear();
    if (gear == CurrentGear) return;
    CurrentGear = gear;
    if (!CurrentGearText) return;
    CurrentGearText->setText(gear < 0 ? RearGear : gear == 0 ? NeutralGear : std::to_string(gear));
}

void CarStateUI::UpdateTachometr() {
    CarController* car = Car();
    const float maxRpm = car->MaxRPM();
    const float target = maxRpm > 0.0f ? car->EngineRPM() / maxRpm : 0.0f;
    // Closes a share of the gap each frame: a quarter at 1/60 s. The clamp makes a frame longer
    // than 1/15 s land on the target instead of overshooting it.
    RPMPercent += (target - RPMPercent) * Mathf::Clamp01(engine::Time::deltaTime() * 15.0f);
    // Only the drawn value is limited, so an RPM above the maximum pins the needle and the bar at
    // their end positions.
    const float p = Mathf::Clamp01(RPMPercent);
    if (ArrowRotateTransform) {
        ArrowRotateTransform->setLocalRotation(
            engine::Quaternion::Euler(0.0f, 0.0f, ZeroRpmArrowAngle + (MaxRpmArrowAnle - ZeroRpmArrowAngle) * p));
    }
    if (FillTachometrImage) FillTachometrImage->setFillAmount(ZeroRpmFill + p * (MaxRpmFill - ZeroRpmFill));
}

// The higher band is tested first and both limits are exclusive. With a cut-off of 7000, High
// starts above 6700, Medium covers 5500 (excluded) to 6700, and 5500 or less is Low.
RpmState CarStateUI::BandOf(float rpm, float cutOffRpm) {
    if (rpm > cutOffRpm - 300.0f) return RpmState::High;
    if (rpm > cutOffRpm - 1500.0f) return RpmState::Medium;
    return RpmState::Low;
}

void CarStateUI::UpdateColors() {
    const RpmState band = BandOf(Car()->EngineRPM(), Car()->Engine.CutOffRPM);
    if (band == CurrentRpmState) return;
    CurrentRpmState = band;
    // A fade still running is stopped first; otherwise two coroutines would write different
    // colours to the same widgets each frame.
    if (SetColorSequence) StopCoroutine(SetColorSequence);
    const Color target = band == RpmState::High ? HighRpmColor : band == RpmState::Medium ? MediumRpmColor : LowRpmColor;
    SetColorSequence = StartCoroutine(DoSetColor(target));
}

void CarStateUI::ApplyRpmColor(const Color& c) {
    if (CurrentGearText) CurrentGearText->setColor(c);
    if (GearCircleImage) GearCircleImage->setColor(c);
    if (ArrowImage) ArrowImage->setColor(c);
}

// Starts from the colour the gear text has now, so a fade that replaces another continues without
// a jump; without a gear text the target is applied directly. ChangeColorSpeed must be above 0, or
// t never reaches 1. At speed 10 and frames of 0.02 s, t grows by 0.2 a frame.
engine::Routine CarStateUI::DoSetColor(Color targetColor) {
    const Color start = CurrentGearText ? CurrentGearText->color() : targetColor;
    float t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime() * ChangeColorSpeed;
        const float k = Mathf::Clamp01(t);
        ApplyRpmColor(Color(start.r + (targetColor.r - start.r) * k, start.g + (targetColor.g - start.g) * k,
                            start.b + (targetColor.b - start.b) * k, start.a + (targetColor.a - start.a) * k));
        co_await engine::NextFrame();
    }
    ApplyRpmColor(targetColor);
    // The loop waits at least one frame, so UpdateColors has stored the handle by the time it is
    // cleared here. An empty handle tells UpdateColors there is no fade to stop.
    SetColorSequence = {};
}

void CarStateUI::UpdateTurbo() {
    CarController* car = Car();
    if (!car->Engine.EnableTurbo || !TurboArrowTransform) return;
    // Turbo outside 0..1 is held at the end angles. With the default angles of 0 and -90, a value
    // of 0.5 gives -45 degrees.
    const float angle = ZeroTurboAngle + (MaxTurboAngle - ZeroTurboAngle) * Mathf::Clamp01(car->CurrentTurbo());
    TurboArrowTransform->setLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

void CarStateUI::UpdateBoost() {
    CarController* car = Car();
    if (!car->Engine.EnableBoost || !BoostFillImage) return;
    const float capacity = car->Engine.BoostAmount;
    // A capacity of 0 shows as an empty bar and avoids the division. With the default fills, 3
    // left of 4 gives 0.75.
    const float share = capacity > 0.0f ? Mathf::Clamp01(car->BoostAmount() / capacity) : 0.0f;
    BoostFillImage->setFillAmount(ZeroBoostFillAmount + share * (MaxBoostFillAmount - ZeroBoostFillAmount));
}

// Lights the icon in a single frame but lowers its alpha by step per frame, so even a very short
// activation stays visible for a moment.
void CarStateUI::FadeIcon(engine::Graphic* icon, bool active, float step) {
    if (!icon) return;
    Color c = icon->color();
    c.a = active ? 1.0f : Mathf::MoveTowards(c.a, 0.0f, step);
    icon->setColor(c);
}

void CarStateUI::UpdateDashboard() {
    CarController* car = Car();
    // Ten alpha units per second: an icon fades from full to nothing in 0.1 s.
    const float d = engine::Time::deltaTime() * 10.0f;
    FadeIcon(HandbrakeIcon.get(), car->InHandBrake(), d);
    FadeIcon(ABSIcon.get(), car->ABSIsActive(), d);
    // Lit only while the multiplier is below 1; with Steer.TCS at 0 the icon stays dark whatever
    // the multiplier.
    FadeIcon(TCSIcon.get(), car->Steer.TCS > 0.0f && car->TCSMultiplayer() < 1.0f, d);
}

// Full and zero health have colours of their own, outside the blend, so the first damage can jump
// to a different tint. Between them the blend is linear: 0.25 lies a quarter of the way from
// LowHPPartColor to HightHPPartColor.
Color CarStateUI::PartColor(float h) const {
    if (h >= 1.0f) return FullHPPartColor;
    if (h <= 0.0f) return DeadPartColor;
    const Color& lo = LowHPPartColor;
    const Color& hi = HightHPPartColor;
    return Color(lo.r + (hi.r - lo.r) * h, lo.g + (hi.g - lo.g) * h, lo.b + (hi.b - lo.b) * h, lo.a + (hi.a - lo.a) * h);
}

void CarStateUI::OnChangeHealthPart(DamageableObject* part, engine::Image* image) {
    if (!part || !image) return;
    image->setColor(PartColor(part->HealthPercent()));
}

SKY_COMPONENT(CarStateUI, InitializePlayer) {
    t.Field("UpdateSpeedTime", &CarStateUI::UpdateSpeedTime);
    t.Field("CurrentSpeedText", &CarStateUI::CurrentSpeedText);
    t.Field("CurrentGearText", &CarStateUI::CurrentGearText);
    t.Field("MeasurementUnits", &CarStateUI::MeasurementUnits);
    t.Field("GearCircleImage", &CarStateUI::GearCircleImage);
    t.Field("ArrowImage", &CarStateUI::ArrowImage);
    t.Field("ArrowRotateTransform", &CarStateUI::ArrowRotateTransform);
    t.Field("ZeroRpmArrowAngle", &CarStateUI::ZeroRpmArrowAngle);
    t.Field("MaxRpmArrowAnle", &CarStateUI::MaxRpmArrowAnle);
    t.Field("FillTachometrImage", &CarStateUI::FillTachometrImage);
    t.Field("ZeroRpmFill", &CarStateUI::ZeroRpmFill);
    t.Field("MaxRpmFill", &CarStateUI::MaxRpmFill);
    t.Field("LowRpmColor", &CarStateUI::LowRpmColor);
    t.Field("MediumRpmColor", &CarStateUI::MediumRpmColor);
    t.Field("HighRpmColor", &CarStateUI::HighRpmColor);
    t.Field("ChangeColorSpeed", &CarStateUI::ChangeColorSpeed);
    t.Field("TurboStateGO", &CarStateUI::TurboStateGO);
    t.Field("TurboArrowTransform", &CarStateUI::TurboArrowTransform);
    t.Field("ZeroTurboAngle", &CarStateUI::ZeroTurboAngle);
    t.Field("MaxTurboAngle", &CarStateUI::MaxTurboAngle);
    t.Field("BoostStateGO", &CarStateUI::BoostStateGO);
    t.Field("BoostFillImage", &CarStateUI::BoostFillImage);
    t.Field("ZeroBoostFillAmount", &CarStateUI::ZeroBoostFillAmount);
    t.Field("MaxBoostFillAmount", &CarStateUI::MaxBoostFillAmount);
    t.Field("ABSIcon", &CarStateUI::ABSIcon);
    t.Field("TCSIcon", &CarStateUI::TCSIcon);
    t.Field("HandbrakeIcon", &CarStateUI::HandbrakeIcon);
    t.Field("WheelImageRef", &CarStateUI::WheelImageRef);
    t.Field("EngineImage", &CarStateUI::EngineImage);
    t.Field("FullHPPartColor", &CarStateUI::FullHPPartColor);
    t.Field("HightHPPartColor", &CarStateUI::HightHPPartColor);
    t.Field("LowHPPartColor", &CarStateUI::LowHPPartColor);
    t.Field("DeadPartColor", &CarStateUI::DeadPartColor);
    t.Field("MaxLocalDistanceBetweenWheels", &CarStateUI::MaxLocalDistanceBetweenWheels);
    t.Field("AnchorMinP1", &CarStateUI::AnchorMinP1);
    t.Field("AnchorMaxP1", &CarStateUI::AnchorMaxP1);
    t.Field("AnchorPosP1", &CarStateUI::AnchorPosP1);
    t.Field("AnchorMinP2", &CarStateUI::AnchorMinP2);
    t.Field("AnchorMaxP2", &CarStateUI::AnchorMaxP2);
    t.Field("AnchorPosP2", &CarStateUI::AnchorPosP2);
    t.Field("SplitScreenLocalScaleMultiplier", &CarStateUI::SplitScreenLocalScaleMultiplier);
    // These last four are running state, not settings. The coroutine handle, the wheel icons and
    // the subscriptions are not registered.
    t.Field("CurrentGear", &CarStateUI::CurrentGear);
    t.Field("UpdateSpeedTimer", &CarStateUI::UpdateSpeedTimer);
    t.Field("RPMPercent", &CarStateUI::RPMPercent);
    t.Field("CurrentRpmState", &CarStateUI::CurrentRpmState);
}

}  // namespace game
