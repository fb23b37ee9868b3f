#pragma once
// Layout groups place their active children in a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup) with padding and spacing, each child at its own size, the row aligned in
// the group's rectangle by childAlignment. ContentSizeFitter sizes its rectangle to what its
// layout group needs (a scroll view's content growing with its cards). Both run in the UI
// system's layout pass, parents before children; changing their settings asks for a pass.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderTypes.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalOrVerticalLayoutGroup : public Component {
public:
    ~HorizontalOrVerticalLayoutGroup() override;
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const RectOffset& padding() const { return padding_; }
    void setPadding(const RectOffset& p);
    float spacing() const { return spacing_; }
    void setSpacing(float s);
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a);

    virtual bool vertical() const = 0;
    // The size the children need, padding included.
    Vector2 PreferredSize() const;
    // Places the children inside `self`.
    void Arrange(RectTransform& self);

    // Every group that has woken, for the UI system's look at the order of their children.
    static const std::vector<HorizontalOrVerticalLayoutGroup*>& Woken() { return WokenList(); }
    // Whether the children (which, in what order, which are active) changed since the last call.
    bool NoticeChildrenChange();

private:
    friend struct LayoutFields;
    static std::vector<HorizontalOrVerticalLayoutGroup*>& WokenList();
    RectOffset padding_;
    float spacing_ = 0.0f;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    uint64_t seenChildren_ = 0;
    bool woken_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    bool vertical() const override { return true; }
};

enum class FitMode { Unconstrained = 0, PreferredSize = 1 };
SKY_ENUM(FitMode, {"Unconstrained", 0}, {"PreferredSize", 1})

class ContentSizeFitter : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    FitMode horizontalFit() const { return horizontal_; }
    void setHorizontalFit(FitMode m);
    FitMode verticalFit() const { return vertical_; }
    void setVerticalFit(FitMode m);
    // Resizes `self` to its layout group's (or text's) preferred size on the fitted axes.
    void Fit(RectTransform& self);

private:
    friend struct LayoutFields;
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
