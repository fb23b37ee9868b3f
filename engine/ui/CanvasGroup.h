#pragma once
// CanvasGroup: fades and locks a whole branch of the UI. Its alpha multiplies into every graphic
// below it; with interactable off no control below it can be used; with blocksRaycasts off the
// graphics below it let pointers through to whatever lies behind. Groups nest (alpha multiplies,
// the flags combine) unless a group ignores the groups above it.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    bool WantsUpdates() const override { return false; }

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // The combined state of the enabled groups on `go` and above it.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State StateAt(const GameObject& go);
    // Folds the groups on one object into the state inherited from above.
    static void Fold(const GameObject& go, State& state);

private:
    friend struct CanvasGroupFields;
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
