/*
 * Drives a level carousel in two modes, switched by _firstClick. While the flag is false, Update
 * keeps one entry centred and scaled through the shared helpers; once a pointer goes down, Free
 * takes over until OnClickButtonNext clears the flag. scrollPos carries the last position sampled
 * under the finger into the release phase, where it decides the slot to glide to. The fixed
 * variant calls the same two helpers with no pointer handling.
 */
#include "game/menus/MenuSwipe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "game/common/PrefKeys.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace carousel {

void MoveToLastUnlockedLevel(engine::ScrollRect* scrollView, Transform* content, int index) {
    if (!scrollView || !content || index < 0 || index >= content->childCount()) return;
    engine::RectTransform* rect = scrollView->content();
    if (!rect) return;
    const engine::Vector2 at = rect->anchoredPosition();
    // Cancels the entry's own offset inside the content: an entry at local x 1500 puts the content
    // at 963 - 1500 = -537. The vertical position is kept.
    rect->setAnchoredPosition({CentreX - content->GetChild(index)->localPosition().x, at.y});
}

void ScaleLastUnlockedLevel(Transform* content, int index) {
    // An index out of range leaves the scales as they are instead of shrinking every entry.
    if (!content || index < 0 || index >= content->childCount()) return;
    for (int i = 0; i < content->childCount(); ++i) {
        const float s = i == index ? SelectedScale : OtherScale;
        content->GetChild(i)->setLocalScale(Vector3(s, s, s));
    }
}

}  // namespace carousel

bool MenuSwipe::PointerDown() {
    if (engine::Input::GetMouseButton(0)) return true;
    // A finger lifted this frame is still listed, as ended: it no longer holds the carousel.
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return true;
    }
    return false;
}

// The stored index is not checked here; the helpers ignore one that has no entry.
void MenuSwipe::Start() { lastUnlockedLevelIndex = engine::PlayerPrefs::GetInt(PrefKeys::UnlockedLevel, 0); }

void MenuSwipe::OnClickButtonNext(int index) {
    // Only records the choice. The move happens in the next Update that finds no pointer down,
    // since one that finds it down sets _firstClick again.
    lastUnlockedLevelIndex = index;
    _firstClick = false;
}

void MenuSwipe::Update() {
    const bool down = PointerDown();
    if (down) {
        _firstClick = true;
    } else if (!_firstClick) {
        // Runs on every idle frame, so the entry stays centred even if something else moves the
        // content. The return keeps Free from moving the scrollbar meanwhile.
        carousel::MoveToLastUnlockedLevel(scrollView.get(), content.get(), lastUnlockedLevelIndex);
        carousel::ScaleLastUnlockedLevel(content.get(), lastUnlockedLevelIndex);
        return;
    }
    Free(down);
}

void MenuSwipe::Free(bool down) {
    // Slots are counted from this object's own children, while the idle helpers use content; the
    // indexes agree only when both are the same transform.
    Transform& own = transform();
    const int n = own.childCount();
    if (n < 2 || !scrollbar) return;  // one entry: no spacing, nothing to snap to
    pos.resize(static_cast<size_t>(n));
    // Five entries give slots 0, 0.25, 0.5, 0.75 and 1 with h = 0.125. Rebuilding them on each
    // call follows a changed number of children.
    for (int i = 0; i < n; ++i) pos[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(n - 1);
    const float h = 1.0f / (2.0f * static_cast<float>(n - 1));
    if (down) {
        scrollPos = scrollbar->value();
        for (int i = 0; i < n; ++i) {
            const float p = pos[static_cast<size_t>(i)];
            // The bounds are strict, so neighbouring slots do not overlap: 0.6 lies only in the
            // slot around 0.5, which spans 0.375 to 0.625.
            if (!(p - h < scrollPos && scrollPos < p + h)) continue;
            for (int j = 0; j < n; ++j) {
                Transform* child = own.GetChild(j);
                const Vector3 s = child->localScale();
                const float target = j == i ? carousel::SelectedScale : carousel::OtherScale;
                // Covers a tenth of the remaining distance, so steps get smaller: growing from 0.7
                // towards 1.1 gives 0.74, then 0.776.
                child->setLocalScale(Vector3(s.x + (target - s.x) * 0.1f, s.y + (target - s.y) * 0.1f, 0.0f));
            }
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const float p = pos[static_cast<size_t>(i)];
            // The slot is picked by the position sampled before release, not the live value, so
            // the target stays fixed during the glide. Released at 0.6 among five entries, the bar
            // goes to 0.59, then 0.581, towards 0.5.
            if (p - h < scrollPos && scrollPos < p + h) {
                const float v = scrollbar->value();
                scrollbar->setValue(v + (p - v) * 0.1f);
            }
        }
    }
}

void testscroll::Start() {
    // Writes the same setting that MenuSwipe::Start reads, so running this variant changes where
    // the real carousel opens.
    engine::PlayerPrefs::SetInt(PrefKeys::UnlockedLevel, 10);
    lastUnlockedLevelIndex = engine::PlayerPrefs::GetInt(PrefKeys::UnlockedLevel, 0);
}

void testscroll::Update() {
    // With fewer than 11 entries index 10 does not exist, and both helpers do nothing.
    carousel::MoveToLastUnlockedLevel(scrollView.get(), content.get(), lastUnlockedLevelIndex);
    carousel::ScaleLastUnlockedLevel(content.get(), lastUnlockedLevelIndex);
}

SKY_COMPONENT(MenuSwipe, engine::Component) {
    t.Field("scrollbar", &MenuSwipe::scrollbar);
    t.Field("scrollPos", &MenuSwipe::scrollPos);
    t.Field("scrollView", &MenuSwipe::scrollView);
    t.Field("content", &MenuSwipe::content);
    t.Field("lastUnlockedLevelIndex", &MenuSwipe::lastUnlockedLevelIndex);
    t.Field("_firstClick", &MenuSwipe::_firstClick);
    t.Op("OnClickButtonNext", &MenuSwipe::OnClickButtonNext);
}

SKY_COMPONENT(testscroll, engine::Component) {
    t.Field("scrollView", &testscroll::scrollView);
    t.Field("content", &testscroll::content);
    t.Field("lastUnlockedLevelIndex", &testscroll::lastUnlockedLevelIndex);
}

}  // namespace game
