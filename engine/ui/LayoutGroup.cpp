/*
 * Computes the size a group's children need, places them in a row or column, and fits rectangles
 * to that size or to a text's. PreferredSize only measures; Arrange uses it to find the spare room
 * that alignment shares out, and ContentSizeFitter uses it to resize. Settings changed through the
 * setters and enabling or disabling mark the layout dirty rather than arranging at once. Changes
 * among the children are found by comparing hashes, over the shared list of woken groups.
 */
#include "engine/ui/LayoutGroup.h"

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Measuring and placing both go through this list, so they agree on which children count. It tests
// a child's own active flag, not its parents', and skips children without a RectTransform.
std::vector<RectTransform*> LaidOutChildren(const Transform& t) {
    std::vector<RectTransform*> out;
    for (Transform* c : t.children()) {
        if (!c->gameObject().activeSelf()) continue;
        if (auto* rt = c->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

}  // namespace

std::vector<HorizontalOrVerticalLayoutGroup*>& HorizontalOrVerticalLayoutGroup::WokenList() {
    static auto* list = new std::vector<HorizontalOrVerticalLayoutGroup*>();  // outlives every engine
    return *list;
}

HorizontalOrVerticalLayoutGroup::~HorizontalOrVerticalLayoutGroup() {
    // The list holds raw pointers, so a group has to leave it before it dies. One that never woke
    // was never added.
    if (woken_) std::erase(WokenList(), this);
}

void HorizontalOrVerticalLayoutGroup::Awake() {
    RectTransform::Of(gameObject());
    if (!woken_) WokenList().push_back(this);
    woken_ = true;
    // Sets the baseline, so the next call reports only what changed after waking.
    NoticeChildrenChange();
}

void HorizontalOrVerticalLayoutGroup::OnEnable() { UISystem::MarkLayoutDirty(); }
void HorizontalOrVerticalLayoutGroup::OnDisable() { UISystem::MarkLayoutDirty(); }

void HorizontalOrVerticalLayoutGroup::setPadding(const RectOffset& p) {
    padding_ = p;
    // Marks the layout even for equal padding, as there is no comparison here, unlike in the other
    // setters.
    UISystem::MarkLayoutDirty();
}

void HorizontalOrVerticalLayoutGroup::setSpacing(float s) {
    if (s != spacing_) UISystem::MarkLayoutDirty();
    spacing_ = s;
}

void HorizontalOrVerticalLayoutGroup::setChildAlignment(TextAnchor a) {
    if (a != childAlignment_) UISystem::MarkLayoutDirty();
    childAlignment_ = a;
}

bool HorizontalOrVerticalLayoutGroup::NoticeChildrenChange() {
    // A hash of the children in order with their active flags: a re-ordering shows.
    uint64_t h = 1469598103934665603ull;
    for (const Transform* c : transform().children()) {
        // Multiplying after each XOR makes the result depend on position, so swapping two siblings
        // changes the hash.
        h = (h ^ reinterpret_cast<uintptr_t>(c)) * 1099511628211ull;
        h = (h ^ (c->gameObject().activeSelf() ? 1u : 2u)) * 1099511628211ull;
    }
    const bool changed = h != seenChildren_;
    seenChildren_ = h;
    return changed;
}

// Adds up sizes along the group's direction and takes the largest across it. Three 100 x 40
// children in a row with spacing 10 and padding 5 on every side need 300 + 20 + 10 = 330 by 40 +
// 10 = 50.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const auto children = LaidOutChildren(transform());
    const int along = vertical() ? 1 : 0, across = 1 - along;
    float sum = 0, widest = 0;
    for (RectTransform* c : children) {
        const Vector2 s = c->sizeDelta();
        sum += s[along];
        widest = std::fmax(widest, s[across]);
    }
    if (children.size() > 1) sum += spacing_ * static_cast<float>(children.size() - 1);
    const Vector2 pad(padding_.left + padding_.right, padding_.top + padding_.bottom);
    Vector2 out;
    out[along] = sum + pad[along];
    out[across] = widest + pad[across];
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    const auto children = LaidOutChildren(transform());
    if (children.empty()) return;
    const Rect r = self.rect();
    const int along = vertical() ? 1 : 0;
    const Vector2 needed = PreferredSize();
    // The anchor value encodes a 3 x 3 grid, column by remainder and row by quotient: 7 gives
    // alignX 0.5 and alignY 1, bottom centre.
    const int a = static_cast<int>(childAlignment_);
    const float alignX = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float alignY = static_cast<float>(a / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
    // Offsets from the group's top-left corner, x right and y down.
    const float innerW = r.width - padding_.left - padding_.right, innerH = r.height - padding_.top - padding_.bottom;
    // `needed` already includes padding, so the difference is the spare room. Width 400, needed
    // 330, left padding 5 and centring start the row at 5 + 35 = 40. If the children do not fit,
    // the difference is negative and a centred row sticks out on both sides.
    float cursor = along == 0 ? padding_.left + (r.width - needed.x) * alignX : padding_.top + (r.height - needed.y) * alignY;
    for (RectTransform* c : children) {
        const Vector2 size = c->sizeDelta();
        float x, y;  // child's top-left
        if (along == 0) {
            x = cursor;
            y = padding_.top + (innerH - size.y) * alignY;
            cursor += size.x + spacing_;
        } else {
            x = padding_.left + (innerW - size.x) * alignX;
            y = cursor;
            cursor += size.y + spacing_;
        }
        // Both anchors go to the parent's top-left corner, the origin that x and y are measured
        // from.
        const Vector2 topLeft(0.0f, 1.0f);
        if (c->anchorMin() != topLeft) c->setAnchorMin(topLeft);
        if (c->anchorMax() != topLeft) c->setAnchorMax(topLeft);
        const Vector2 pivot = c->pivot();
        // Moves from the child's top-left to its pivot and flips y to point up. A 100 x 40 child
        // at x 40, y 5 with a centred pivot gets (90, -25).
        const Vector2 pos(x + pivot.x * size.x, -(y + (1.0f - pivot.y) * size.y));
        // Written only when different, so a settled layout leaves its children untouched.
        if (c->anchoredPosition() != pos) c->setAnchoredPosition(pos);
    }
}

void ContentSizeFitter::OnEnable() { UISystem::MarkLayoutDirty(); }
void ContentSizeFitter::OnDisable() { UISystem::MarkLayoutDirty(); }

void ContentSizeFitter::setHorizontalFit(FitMode m) {
    if (m != horizontal_) UISystem::MarkLayoutDirty();
    horizontal_ = m;
}

void ContentSizeFitter::setVerticalFit(FitMode m) {
    if (m != vertical_) UISystem::MarkLayoutDirty();
    vertical_ = m;
}

void ContentSizeFitter::Fit(RectTransform& self) {
    Vector2 preferred;
    // A layout group takes precedence over a text on the same object; with neither, the rectangle
    // keeps its size.
    if (auto* group = GetComponent<HorizontalOrVerticalLayoutGroup>()) {
        preferred = group->PreferredSize();
    } else if (auto* text = GetComponent<Text>()) {
        text->setSizedByLayout();
        preferred = Vector2(text->preferredWidth(), text->preferredHeight());
    } else {
        return;
    }
    const Rect r = self.rect();
    // The tolerance keeps tiny rounding differences from resizing the rectangle again on each
    // pass.
    if (horizontal_ == FitMode::PreferredSize && std::fabs(r.width - preferred.x) > 1e-3f) {
        self.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    }
    if (vertical_ == FitMode::PreferredSize && std::fabs(r.height - preferred.y) > 1e-3f) {
        self.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
    }
}

// A friend of the group and the fitter, whose fields are private.
struct LayoutFields {
    static void Offset(TypeBuilder<RectOffset>& t) {
        t.Field("left", &RectOffset::left);
        t.Field("right", &RectOffset::right);
        t.Field("top", &RectOffset::top);
        t.Field("bottom", &RectOffset::bottom);
    }
    static void Group(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
        t.Field("padding", &HorizontalOrVerticalLayoutGroup::padding_);
        t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_);
        t.Field("childAlignment", &HorizontalOrVerticalLayoutGroup::childAlignment_);
    }
    static void Fitter(TypeBuilder<ContentSizeFitter>& t) {
        t.Field("horizontalFit", &ContentSizeFitter::horizontal_);
        t.Field("verticalFit", &ContentSizeFitter::vertical_);
    }
};

SKY_RECORD(RectOffset) { LayoutFields::Offset(t); }
SKY_COMPONENT(HorizontalOrVerticalLayoutGroup, Component) { LayoutFields::Group(t); }
// The row and column types add no fields of their own; they differ only in vertical().
SKY_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}
SKY_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}
SKY_COMPONENT(ContentSizeFitter, Component) { LayoutFields::Fitter(t); }

}  // namespace engine
