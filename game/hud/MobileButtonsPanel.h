#pragma once
// MobileButtonsPanel: the slide-out panel of extra buttons. Its open and close buttons slide it
// between CloseY and OpenY (its anchored vertical position) and remember the choice in the
// stored settings ("ButtonsPanelIsOpen", open exactly when 1), so it comes back as it was left.
//
// Each frame, while the panel is not at its target: it moves toward it by at most
// OpenCloseSpeed x frame time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace game {

class MobileButtonsPanel : public engine::Component {
public:
    float CloseY = 0.0f;             // canvas units, anchored y when closed
    float OpenY = 0.0f;              // canvas units, anchored y when open
    float OpenCloseSpeed = 1000.0f;  // canvas units per second
    engine::Ref<engine::Button> OpenButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::RectTransform> RectTR;  // the panel; this object's own when unset
    float TargetY = 0.0f;

    // As stored: open exactly when the stored value is 1.
    static bool ButtonsPanelIsOpen();
    static void setButtonsPanelIsOpen(bool open);

    void Start() override;
    void Update() override;
    void Open();
    void Close();

private:
    void ShowButtons(bool open);
};

}  // namespace game
