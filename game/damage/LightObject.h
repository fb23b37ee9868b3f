#pragma once
// LightObject: a lamp (head, brake, indicator or reversing light) that is also glass.
//
// A hard lamp switches at once: the glass slot shows OnLightMaterial or the intact glass, and
// the light source's object goes on or off. A soft lamp always shows OnLightMaterial (put in place
// by TryInitSoftSwitch) and fades its emission colour through a property block: in at
// OnSwitchSpeed (from black to Intensity), out at OffSwitchSpeed (from plain white to black), one
// step per rendered frame; a new switch stops the running fade. An optional animator hears
// "LightIsOn" and "IsBroken". Breaking leaves LightIsOn as it is but puts the light source out;
// a lamp whose IsDead is set in scene data never lights.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Coroutine.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/damage/GlassDO.h"

namespace game {

enum class CarLightType { Main = 0, Brake = 1, TurnLeft = 2, TurnRight = 3, Reverse = 4 };
SKY_ENUM(CarLightType, {"Main", 0}, {"Brake", 1}, {"TurnLeft", 2}, {"TurnRight", 3}, {"Reverse", 4})

class LightObject : public GlassDO {
public:
    // --- tuning (scene data) ---
    game::CarLightType CarLightType = game::CarLightType::Main;  // which group of lamps this is
    engine::Ref<engine::Light> LightGO;                          // the light it casts; its object is switched
    std::shared_ptr<engine::Material> OnLightMaterial;           // the lit material
    bool IsSoftSwitch = false;                                   // fade instead of switching hard
    float OnSwitchSpeed = 10.0f;                                 // fade-in rate, fraction per second
    float OffSwitchSpeed = 2.0f;                                 // fade-out rate, fraction per second
    float Intensity = 2.0f;                                      // emission strength when lit
    bool EnableOnStart = false;                                  // lit from the first activation

    bool LightIsOn() const { return lightIsOn_; }
    // The emission colour the soft switch last applied (before the lamp's own colour tints it).
    engine::Color EmissionColor() const { return fadeColor_; }
    bool IsFading() const { return static_cast<bool>(fade_); }
    // Health ran out (and no repair since).
    bool IsBroken() const;

    void Start() override;
    void OnDisable() override;
    void InitDamageObject() override;
    void DoDeath() override;
    void RestoreObject() override;

    // Switch on (true) or off; forceSwitch skips the fade.
    void Switch(bool value, bool forceSwitch);
    // Toggle at once.
    void Switch() { Switch(!lightIsOn_, true); }
    // Prepares soft switching: the lit material goes in the glass slot for good.
    void TryInitSoftSwitch();
    // Applies LightIsOn at once: material slot and light source.
    void HardSwitch();

private:
    engine::Routine Fade(bool value, int token);
    // The end of a fade: the light source and the target emission.
    void FinishFade(bool value);
    void ApplyEmission(const engine::Color& color);
    void SetLightSource(bool on);

    engine::MaterialPropertyBlock MaterialBlock;
    std::shared_ptr<engine::Material> MaterialForSoftSwitch;
    engine::Ref<engine::Animator> LightsAnimator;
    int EmissionColorPropertyID = 0;
    int AnimatorLightIsOnID = 0;
    int AnimatorIsBrokenID = 0;
    engine::CoroutineHandle fade_;
    engine::Color fadeColor_ = engine::Color::black;
    int fadeToken_ = 0;    // numbers each fade, so one that ends at once leaves no stale handle
    int runningFade_ = 0;  // the fade between its start and its end, 0 for none
    bool lightIsOn_ = false;
};

}  // namespace game
