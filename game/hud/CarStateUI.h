#pragma once
// CarStateUI: the dashboard of the player's vehicle, bound through the player's rig. It sleeps
// (its object inactive) until the rig binds it to a vehicle and is undone by Uninitialize, so one
// dashboard can follow one vehicle after another.
//
// Binding: show the turbo and boost gauges only for a car that has them; copy the wheel icon once
// per wheel and place the copies as a top view of the vehicle (forward up the screen, the
// farthest wheel MaxLocalDistanceBetweenWheels from the centre); tint each wheel icon and the
// engine icon by that part's health, now and on every change; hide the warning icons.
//
// Each frame while bound, in order:
//   1. UpdateSpeed      the speed read-out, refreshed every UpdateSpeedTime seconds;
//   2. UpdateGear       "R", "N" (also while shifting) or the gear number, written on change;
//   3. UpdateTachometr  the needle and the bar follow the smoothed RPM fraction;
//   4. UpdateColors     the RPM band (Low, Medium, High against the cut-off); a band change
//                       fades the gear text, the gear ring and the needle to the band's colour;
//   5. UpdateTurbo, UpdateBoost  the turbo needle and the boost bar;
//   6. UpdateDashboard  hand-brake, ABS and TCS icons: full alpha while active, fading out after.
// Steps 2 to 6 need a car (a motor vehicle); a plain vehicle shows its speed only.
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "game/vehicle/InitializePlayer.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class DamageableObject;

enum class RpmState { Low = 0, Medium = 1, High = 2 };
SKY_ENUM(RpmState, {"Low", 0}, {"Medium", 1}, {"High", 2})

class CarStateUI : public InitializePlayer {
public:
    static constexpr const char* NeutralGear = "N";
    static constexpr const char* RearGear = "R";

    float UpdateSpeedTime = 0.0f;  // s between two refreshes of the speed text; 0 every frame
    engine::Ref<engine::Text> CurrentSpeedText;
    engine::Ref<engine::Text> CurrentGearText;
    engine::Ref<engine::Text> MeasurementUnits;
    engine::Ref<engine::Image> GearCircleImage;          // ring round the gear; takes the RPM colour
    engine::Ref<engine::Image> ArrowImage;               // tachometer needle; takes the RPM colour
    engine::Ref<engine::Transform> ArrowRotateTransform;  // needle pivot
    float ZeroRpmArrowAngle = 0.0f;  // degrees about the screen's depth axis at 0 RPM
    float MaxRpmArrowAnle = 0.0f;    // degrees at the engine's maximum RPM
    engine::Ref<engine::Image> FillTachometrImage;  // filled image
    float ZeroRpmFill = 0.0f;  // fill amount 0..1 at 0 RPM
    float MaxRpmFill = 0.0f;   // fill amount 0..1 at maximum RPM
    engine::Color LowRpmColor = engine::Color::white;
    engine::Color MediumRpmColor = engine::Color::white;
    engine::Color HighRpmColor = engine::Color::white;
    float ChangeColorSpeed = 10.0f;  // 1/s: a colour fade takes 1 / ChangeColorSpeed seconds
    engine::Ref<engine::GameObject> TurboStateGO;
    engine::Ref<engine::Transform> TurboArrowTransform;
    float ZeroTurboAngle = 0.0f;   // degrees at no turbo pressure
    float MaxTurboAngle = -90.0f;  // degrees at full turbo pressure
    engine::Ref<engine::GameObject> BoostStateGO;
    engine::Ref<engine::Image> BoostFillImage;  // filled image
    float ZeroBoostFillAmount = 0.0f;  // fill at an empty boost reserve
    float MaxBoostFillAmount = 1.0f;   // fill at a full reserve
    // Warning icons: any graphic (an image, or a text such as "ABS"); each may be absent.
    engine::Ref<engine::Graphic> ABSIcon;
    engine::Ref<engine::Graphic> TCSIcon;
    engine::Ref<engine::Graphic> HandbrakeIcon;
    engine::Ref<engine::Image> WheelImageRef;  // template wheel icon, copied once per wheel
    engine::Ref<engine::Image> EngineImage;
    engine::Color FullHPPartColor = engine::Color::white;   // intact part
    engine::Color HightHPPartColor = engine::Color::white;  // just below full health
    engine::Color LowHPPartColor = engine::Color::white;    // nearly destroyed
    engine::Color DeadPartColor = engine::Color::white;     // destroyed
    float MaxLocalDistanceBetweenWheels = 20.0f;  // canvas units from the diagram's centre to the farthest wheel icon
    engine::Vector2 AnchorMinP1{1.0f, 0.5f}, AnchorMaxP1{1.0f, 0.5f}, AnchorPosP1{-20.0f, 20.0f};
    engine::Vector2 AnchorMinP2{1.0f, 0.0f}, AnchorMaxP2{1.0f, 0.0f}, AnchorPosP2{-20.0f, 20.0f};
    float SplitScreenLocalScaleMultiplier = 0.7f;

    // --- state ---
    int CurrentGear = 0;           // gear last shown
    float UpdateSpeedTimer = 0.0f;  // s to the next speed refresh
    float RPMPercent = 0.0f;       // smoothed RPM fraction the needle shows
    RpmState CurrentRpmState = RpmState::Low;
    engine::CoroutineHandle SetColorSequence;
    std::vector<engine::Ref<engine::Image>> WheelImages;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;

    void UpdateSpeed();
    void UpdateGear();
    void UpdateTachometr();
    void UpdateColors();
    void UpdateTurbo();
    void UpdateBoost();
    void UpdateDashboard();
    engine::Routine DoSetColor(engine::Color targetColor);
    void OnChangeHealthPart(DamageableObject* part, engine::Image* image);

    // The tint of a part at a health fraction.
    engine::Color PartColor(float healthPercent) const;
    // The band of an RPM against the cut-off.
    static RpmState BandOf(float rpm, float cutOffRpm);

private:
    // The health callbacks this HUD put on parts, by part, to take them off again.
    struct Subscription {
        engine::Ref<DamageableObject> part;
        int token = 0;
    };
    void Track(DamageableObject* part, engine::Image* image);
    void UnsubscribeAll();
    void ApplyRpmColor(const engine::Color& c);
    void FadeIcon(engine::Graphic* icon, bool active, float step);

    std::vector<Subscription> ActionsDict;
};

}  // namespace game
