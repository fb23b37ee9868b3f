#pragma once
// FrameRateCounter: a frame-rate readout that F10 shows and hides. Whether it shows is one
// switch for the whole run, so a readout turned on in the menu is still on in the race. It counts
// rendered frames over unscaled time, so a paused game still reads its true rate.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class FrameRateCounter : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    float updateInterval = 0.5f;  // s of unscaled time between two readings

    static bool shown();
    static void setShown(bool on);

    void OnEnable() override;
    void Update() override;

    // "58 FPS  17.2 ms" for a number of frames over a span of seconds.
    static std::string Reading(int frames, float seconds);

private:
    int frames_ = 0;
    float elapsed_ = 0.0f;
};

}  // namespace game
