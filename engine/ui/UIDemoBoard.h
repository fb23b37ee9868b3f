#pragma once
// UIDemoBoard: the script of the UIDemo scene. It shows what the controls report (the last click,
// the slider values, toggles, the picked level), keeps the fill gauges and a world text moving so
// a still frame shows them part way, and puts two showcase buttons into their hover and pressed
// states until a real pointer reaches them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;
class Selectable;
class Text;
class Text3D;

class UIDemoBoard : public Component {
public:
    void Start() override;
    void Update() override;

    void Clicked(std::string what);
    void MusicChanged(float value);
    void SoundChanged(float value);
    void VibrationChanged(bool on);
    void LevelPicked(int level);

private:
    friend struct UIDemoBoardFields;
    void Say(const std::string& line);

    Ref<Text> status_, musicLabel_, soundLabel_, fillLabel_;
    std::vector<Ref<Image>> fills_;  // swept 0..1 and back
    float fillPeriod_ = 6.0f;         // seconds
    float fillPhase_ = 0.35f;         // where a still frame at start shows them
    Ref<Text3D> worldText_;
    float fadePeriod_ = 3.0f;
    Ref<Selectable> hoverShowcase_, pressedShowcase_;
};

}  // namespace engine
