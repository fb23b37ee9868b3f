#pragma once
// MenuSwipe: the level carousel, on the scroll view's content whose children are the entries.
//
// Each frame (n entries, slots pos[i] = i / (n - 1) of the scrollbar, half a slot h apart):
//   idle (no touch since the carousel last centred itself): centre entry lastUnlockedLevelIndex
//     on the screen and draw it at 1.1 with the others at 0.7, then stop;
//   pointer down: sample the scrollbar; the entry whose slot holds it grows towards 1.1, the
//     others shrink towards 0.7, 10 percent of the way each frame;
//   pointer up: the scrollbar glides 10 percent of the way per frame to that slot.
// The first touch ends idle; tapping a level (OnClickButtonNext) makes it idle again on that
// level. A carousel of a single entry has no slots and stays where it is.
//
// testscroll: a fixed-centre variant for trying the carousel: it opens levels 0 to 10 in the
// stored settings and keeps the carousel centred on level 10.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Scrollbar;
class ScrollRect;
class Transform;
}  // namespace engine

namespace game {

// Shared by the carousel and its fixed variant.
namespace carousel {
// Canvas x, from the scroll view's left edge, where the centred entry sits.
inline constexpr float CentreX = 963.0f;
inline constexpr float SelectedScale = 1.1f;
inline constexpr float OtherScale = 0.7f;
// Moves the scroll view's content so that entry `index` sits at CentreX.
void MoveToLastUnlockedLevel(engine::ScrollRect* scrollView, engine::Transform* content, int index);
// Entry `index` at SelectedScale on every axis, the rest at OtherScale; nothing when out of range.
void ScaleLastUnlockedLevel(engine::Transform* content, int index);
}  // namespace carousel

class MenuSwipe : public engine::Component {
public:
    engine::Ref<engine::Scrollbar> scrollbar;  // 0 first entry .. 1 last entry
    float scrollPos = 0.0f;                    // the scrollbar's value while the finger is down
    std::vector<float> pos;                    // snap values, one per entry
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::Transform> content;
    int lastUnlockedLevelIndex = 0;  // the entry to centre while idle
    bool _firstClick = false;        // touched since the carousel last centred itself

    void Start() override;
    void Update() override;
    void OnClickButtonNext(int index);

    // Whether the primary pointer (the mouse's left button or a finger) is down this frame.
    static bool PointerDown();

private:
    void Free(bool down);
};

class testscroll : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::Transform> content;
    int lastUnlockedLevelIndex = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
