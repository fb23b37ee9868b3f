/*
 * Drives a demo screen from two sides. Update() computes the gauge fill and the world text's alpha
 * from the clock alone, so it accumulates nothing between frames. The public handlers turn a
 * control's value into a line of text and pass it to Say(), which shows and logs it. References
 * are checked before use, so a scene may leave some of them unset.
 */
#include "engine/ui/UIDemoBoard.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Text3D.h"

namespace engine {

namespace {

// Rounds to the nearest percent: 0.996 gives 100%, where a plain cast would give 99%.
std::string Percent(float v) { return Format("{0}%", static_cast<int>(std::lround(v * 100.0f))); }

}  // namespace

void UIDemoBoard::Start() {
    // Real pointer events reset these as soon as a pointer comes and goes.
    PointerEventData showcase;
    if (Selectable* s = hoverShowcase_.get()) s->OnPointerEnter(showcase);
    if (Selectable* s = pressedShowcase_.get()) {
        // Enter comes before down, the order in which a real pointer would arrive.
        s->OnPointerEnter(showcase);
        s->OnPointerDown(showcase);
    }
    // Puts gauges and world text at their computed values before Start() returns.
    Update();
}

void UIDemoBoard::Update() {
    const float t = Time::time();
    // A period of zero or less stops the sweep and keeps the division below valid.
    if (fillPeriod_ > 0) {
        // A triangle wave 0..1..0, so bars fill and empty at an even pace.
        const float phase = std::fmod(t / fillPeriod_ + fillPhase_, 1.0f);
        // With the defaults, time 0 gives phase 0.35 and fill 0.7; three seconds later the phase
        // is 0.85 and the fill, now falling, 0.3.
        const float fill = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
        for (const Ref<Image>& r : fills_) {
            if (Image* img = r.get()) img->setFillAmount(fill);
        }
        if (Text* label = fillLabel_.get()) label->setText(Percent(fill));
    }
    if (Text3D* w = worldText_.get(); w && fadePeriod_ > 0) {
        // The cosine is mapped to 0..1 and then to 0.15..1, so the text never vanishes: with a
        // period of 3 it is opaque at time 0 and at 0.15 after 1.5 seconds.
        const float a = 0.5f + 0.5f * std::cos(t / fadePeriod_ * 2.0f * Mathf::PI);
        w->setAlpha(0.15f + 0.85f * a);
    }
}

void UIDemoBoard::Say(const std::string& line) {
    if (Text* s = status_.get()) s->setText(line);
    Debug::Log("UIDemo: " + line);
}

void UIDemoBoard::Clicked(std::string what) { Say(what + " clicked"); }

void UIDemoBoard::MusicChanged(float v) {
    if (Text* l = musicLabel_.get()) l->setText(Percent(v));
    Say("Music " + Percent(v));
}

void UIDemoBoard::SoundChanged(float v) {
    if (Text* l = soundLabel_.get()) l->setText(Percent(v));
    Say("Sound " + Percent(v));
}

void UIDemoBoard::VibrationChanged(bool on) { Say(on ? "Vibration on" : "Vibration off"); }

void UIDemoBoard::LevelPicked(int level) { Say(Format("Level {0} picked", level)); }

// A friend of the board, which lets it take the addresses of private fields.
struct UIDemoBoardFields {
    static void Reflect(TypeBuilder<UIDemoBoard>& t) {
        t.Field("status", &UIDemoBoard::status_);
        t.Field("musicLabel", &UIDemoBoard::musicLabel_);
        t.Field("soundLabel", &UIDemoBoard::soundLabel_);
        t.Field("fillLabel", &UIDemoBoard::fillLabel_);
        t.Field("fills", &UIDemoBoard::fills_);
        t.Field("fillPeriod", &UIDemoBoard::fillPeriod_);
        t.Field("fillPhase", &UIDemoBoard::fillPhase_);
        t.Field("worldText", &UIDemoBoard::worldText_);
        t.Field("fadePeriod", &UIDemoBoard::fadePeriod_);
        t.Field("hoverShowcase", &UIDemoBoard::hoverShowcase_);
        t.Field("pressedShowcase", &UIDemoBoard::pressedShowcase_);
        t.Op("Clicked", &UIDemoBoard::Clicked);
        t.Op("MusicChanged", &UIDemoBoard::MusicChanged);
        t.Op("SoundChanged", &UIDemoBoard::SoundChanged);
        t.Op("VibrationChanged", &UIDemoBoard::VibrationChanged);
        t.Op("LevelPicked", &UIDemoBoard::LevelPicked);
    }
};

SKY_COMPONENT(UIDemoBoard, Component) { UIDemoBoardFields::Reflect(t); }

}  // namespace engine
