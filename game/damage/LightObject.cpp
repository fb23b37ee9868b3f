#include "game/damage/LightObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"

namespace game {

namespace {

struct FadeEnds {
    engine::Color start, target;
    float rate;  // fraction per second
};

// Switching off starts from plain white, not from the lit colour.
FadeEnds EndsOf(bool on, float intensity, float onSpeed, float offSpeed) {
    if (on) return {engine::Color(0, 0, 0, intensity), engine::Color(intensity, intensity, intensity, intensity), onSpeed};
    return {engine::Color(1, 1, 1, 1), engine::Color(0, 0, 0, 1), offSpeed};
}

}  // namespace

void LightObject::InitDamageObject() {
    if (IsInited()) return;
    GlassDO::InitDamageObject();
    LightsAnimator = gameObject().GetComponent<engine::Animator>();
    EmissionColorPropertyID = engine::Shader::PropertyToID("_EmissionColor");
    AnimatorLightIsOnID = engine::Animator::StringToHash("LightIsOn");
    AnimatorIsBrokenID = engine::Animator::StringToHash("IsBroken");
    MaterialBlock = engine::MaterialPropertyBlock();
}

void LightObject::Start() {
    // A soft lamp needs its lit material in place before its first switch, whoever drives it.
    TryInitSoftSwitch();
    lightIsOn_ = !EnableOnStart;
    Switch(EnableOnStart, true);
    // A lamp dead from scene data switches nothing, so its light source is put out here.
    if (IsDead) SetLightSource(false);
}

void LightObject::TryInitSoftSwitch() {
    if (!IsSoftSwitch) return;
    if (!IsInited()) InitDamageObject();
    if (!Renderer || !OnLightMaterial) return;
    MaterialForSoftSwitch = OnLightMaterial;
    SetGlassSlot(MaterialForSoftSwitch);
}

bool LightObject::IsBroken() const { return IsInited() && Health <= 0.0f; }

void LightObject::Switch(bool value, bool forceSwitch) {
    value = value && !IsDead;
    if (value == lightIsOn_) return;
    lightIsOn_ = value;
    // A broken lamp keeps its switch state for after the repair but shows nothing of it.
    if (Renderer && !IsBroken()) {
        if (IsSoftSwitch) {
            if (fade_) StopCoroutine(fade_);
            fade_ = {};
            if (MaterialForSoftSwitch) {
                if (forceSwitch || !gameObject().activeInHierarchy()) {
                    FinishFade(lightIsOn_);
                } else {
                    const int token = ++fadeToken_;
                    const engine::CoroutineHandle handle = StartCoroutine(Fade(lightIsOn_, token));
                    if (runningFade_ == token) fade_ = handle;
                }
            }
        } else if (!IsDead) {
            HardSwitch();
        }
    }
    if (LightsAnimator && !IsDead) LightsAnimator->SetBool(AnimatorLightIsOnID, lightIsOn_);
}

void LightObject::HardSwitch() {
    if (!Renderer) return;
    const auto& lit = OnLightMaterial ? OnLightMaterial : DefaultGlassMaterial;
    SetLightSource(lightIsOn_);
    SetGlassSlot(lightIsOn_ ? lit : DefaultGlassMaterial);
}

engine::Routine LightObject::Fade(bool value, int token) {
    runningFade_ = token;
    const FadeEnds ends = EndsOf(value, Intensity, OnSwitchSpeed, OffSwitchSpeed);
    if (!value) SetLightSource(false);
    float timer = 0.0f;
    while (timer < 1.0f) {
        ApplyEmission(engine::Color::Lerp(ends.start, ends.target, std::clamp(timer, 0.0f, 1.0f)));
        timer += ends.rate * engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    runningFade_ = 0;
    fade_ = {};
    FinishFade(value);
}

void LightObject::FinishFade(bool value) {
    const FadeEnds ends = EndsOf(value, Intensity, OnSwitchSpeed, OffSwitchSpeed);
    SetLightSource(value && !IsBroken());
    ApplyEmission(ends.target);
}

void LightObject::ApplyEmission(const engine::Color& color) {
    fadeColor_ = color;
    // Our materials have no emission map to colour the glow: the lit material's own emission
    // colour stands in for it, so a red lamp fades in red at the fade's strength.
    engine::Color tint = engine::Color::white;
    if (MaterialForSoftSwitch && MaterialForSoftSwitch->emissionEnabled()) tint = MaterialForSoftSwitch->GetColor(EmissionColorPropertyID);
    MaterialBlock.SetColor(EmissionColorPropertyID, engine::Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a));
    if (Renderer) Renderer->SetPropertyBlock(MaterialBlock);
}

void LightObject::SetLightSource(bool on) {
    if (LightGO) LightGO->gameObject().SetActive(on);
}

void LightObject::OnDisable() {
    // A fade stops with its object: end it in the state it was heading for.
    if (!fade_) return;
    fade_ = {};
    runningFade_ = 0;
    FinishFade(lightIsOn_);
}

void LightObject::DoDeath() {
    if (fade_) StopCoroutine(fade_);
    fade_ = {};
    runningFade_ = 0;
    GlassDO::DoDeath();
    if (LightsAnimator) LightsAnimator->SetBool(AnimatorIsBrokenID, true);
    SetLightSource(false);
}

void LightObject::RestoreObject() {
    GlassDO::RestoreObject();
    if (LightsAnimator) LightsAnimator->SetBool(AnimatorIsBrokenID, false);
    // Show what the switch says, not the unlit glass the broken slot gave way to.
    if (IsSoftSwitch && MaterialForSoftSwitch && Renderer) {
        SetGlassSlot(MaterialForSoftSwitch);
        FinishFade(lightIsOn_);
    } else if (!IsSoftSwitch && Renderer) {
        HardSwitch();
    } else {
        SetLightSource(lightIsOn_);
    }
}

SKY_COMPONENT(LightObject, game::GlassDO) {
    t.Field("CarLightType", &LightObject::CarLightType);
    t.Field("LightGO", &LightObject::LightGO);
    t.Field("OnLightMaterial", &LightObject::OnLightMaterial);
    t.Field("IsSoftSwitch", &LightObject::IsSoftSwitch);
    t.Field("OnSwitchSpeed", &LightObject::OnSwitchSpeed);
    t.Field("OffSwitchSpeed", &LightObject::OffSwitchSpeed);
    t.Field("Intensity", &LightObject::Intensity);
    t.Field("EnableOnStart", &LightObject::EnableOnStart);
    t.Op("Switch", static_cast<void (LightObject::*)()>(&LightObject::Switch));
}

}  // namespace game
