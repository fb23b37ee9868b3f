/*
 * Averages frame rate and frame time over updateInterval and writes them to a label. Visibility is
 * one flag shared by all the counters, flipped with F10, while each keeps its own frame count and
 * elapsed time.
 */
#include "game/hud/FrameRateCounter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
bool g_shown = false;
// Several readouts may hear the same key press; it toggles once.
int64_t g_toggledFrame = -1;
}

bool FrameRateCounter::shown() { return g_shown; }
void FrameRateCounter::setShown(bool on) { g_shown = on; }

void FrameRateCounter::OnEnable() {
    frames_ = 0;
    elapsed_ = 0.0f;
    if (label) label->setEnabled(g_shown);
}

// 30 frames in 0.5 s read "60 FPS  16.7 ms"; an empty sample gives dashes instead of a division by
// zero.
std::string FrameRateCounter::Reading(int frames, float seconds) {
    if (frames <= 0 || seconds <= 0.0f) return "-- FPS";
    char text[48];
    std::snprintf(text, sizeof text, "%d FPS  %.1f ms", static_cast<int>(std::lround(frames / seconds)),
                  1000.0 * seconds / frames);
    return text;
}

void FrameRateCounter::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F10) && g_toggledFrame != engine::Time::frameCount()) {
        g_toggledFrame = engine::Time::frameCount();
        g_shown = !g_shown;
    }
    // Runs in every counter that sees the key, not just the one that flipped the flag, so each
    // starts a fresh average.
    if (engine::Input::GetKeyDown(engine::KeyCode::F10)) {
        frames_ = 0;
        elapsed_ = 0.0f;
        if (label) label->setText(Reading(0, 0.0f));
    }
    if (label) label->setEnabled(g_shown);
    ++frames_;
    // Unscaled time keeps the reading true when game time is slowed or paused.
    elapsed_ += engine::Time::unscaledDeltaTime();
    if (elapsed_ >= updateInterval) {
        if (label) label->setText(Reading(frames_, elapsed_));
        frames_ = 0;
        elapsed_ = 0.0f;
    }
}

SKY_COMPONENT(FrameRateCounter, engine::Component) {
    t.Field("label", &FrameRateCounter::label);
    t.Field("updateInterval", &FrameRateCounter::updateInterval);
}

}  // namespace game
