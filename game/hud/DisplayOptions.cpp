/*
 * Implements two click-to-cycle labels that differ in where their state lives. The frame cap is
 * read back from the engine and not stored, so each start resets it; the quality level goes
 * through the player preferences, and Apply carries it from there to the engine and the label.
 */
#include "game/hud/DisplayOptions.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "game/common/B.h"
#include "game/common/PrefKeys.h"

namespace game {

using engine::Application;
using engine::QualitySettings;

void TargetFrameSwitch::Start() {
    Application::setTargetFrameRate(B::GameSettings().IsMobilePlatform() ? 30 : 60);
    ShowCap();
}

void TargetFrameSwitch::OnPointerClick(engine::PointerEventData&) { Switch(); }

void TargetFrameSwitch::Switch() {
    // Any cap other than 60 switches to 60.
    Application::setTargetFrameRate(Application::targetFrameRate() == 60 ? 30 : 60);
    ShowCap();
}

void TargetFrameSwitch::ShowCap() {
    if (CurrentFpsText) CurrentFpsText->setText(engine::Format("Max FPS: {0}", Application::targetFrameRate()));
}

int QualitySwitch::QualityIndex() {
    return engine::PlayerPrefs::GetInt(PrefKeys::Quality, QualitySettings::GetQualityLevel());
}

void QualitySwitch::setQualityIndex(int index) { engine::PlayerPrefs::SetInt(PrefKeys::Quality, index); }

void QualitySwitch::Start() { Apply(); }

void QualitySwitch::OnPointerClick(engine::PointerEventData&) { Switch(); }

void QualitySwitch::Switch() {
    const int count = QualitySettings::count();
    int next = QualityIndex() + 1;
    // With three levels, 2 steps to 3 and wraps to 0; a negative stored value also restarts at 0.
    if (next >= count || next < 0) next = 0;
    // Stored before Apply, which reads the choice back from the preferences.
    setQualityIndex(next);
    Apply();
}

void QualitySwitch::Apply() {
    // A stored level this build does not have (a file from another version) reads as the nearest one.
    const int count = QualitySettings::count();
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. The
    // stored value itself is not corrected.
    const int level = std::clamp(QualityIndex(), 0, std::max(0, count - 1));
    QualitySettings::SetQualityLevel(level);
    if (CurrentFpsText) CurrentFpsText->setText(engine::Format("Quality: {0}", QualitySettings::level(level).name));
}

SKY_COMPONENT(TargetFrameSwitch, engine::Component) {
    t.Field("CurrentFpsText", &TargetFrameSwitch::CurrentFpsText);
    t.Op("Switch", &TargetFrameSwitch::Switch);
}

SKY_COMPONENT(QualitySwitch, engine::Component) {
    t.Field("CurrentFpsText", &QualitySwitch::CurrentFpsText);
    t.Op("Switch", &QualitySwitch::Switch);
}

}  // namespace game
