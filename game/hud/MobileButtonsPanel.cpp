/*
 * Slides a panel between two anchored heights and keeps its open state in the stored settings.
 * Open and Close set only the target height, the visible button and the stored flag; Update does
 * the sliding over the following frames. Start must run first, since it finds the rectangle, wires
 * both buttons and restores the stored state.
 */
#include "game/hud/MobileButtonsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"

namespace game {

bool MobileButtonsPanel::ButtonsPanelIsOpen() { return engine::PlayerPrefs::GetInt(PrefKeys::ButtonsPanelIsOpen, 0) == 1; }

void MobileButtonsPanel::setButtonsPanelIsOpen(bool open) {
    engine::PlayerPrefs::SetInt(PrefKeys::ButtonsPanelIsOpen, open ? 1 : 0);
    engine::PlayerPrefs::Save();
}

// Only the button that makes sense is visible: the open button while the panel is closed, the
// close button while it is open.
void MobileButtonsPanel::ShowButtons(bool open) {
    if (OpenButton) OpenButton->gameObject().SetActive(!open);
    if (CloseButton) CloseButton->gameObject().SetActive(open);
}

// The closed state is applied first, then replaced if the settings say open. Position and TargetY
// are set together in both cases, so a restored panel appears in place without sliding.
void MobileButtonsPanel::Start() {
    if (!RectTR) RectTR = &engine::RectTransform::Of(gameObject());
    ShowButtons(false);
    RectTR->setAnchoredPosition(engine::Vector2(RectTR->anchoredPosition().x, CloseY));
    TargetY = CloseY;
    engine::Ref<MobileButtonsPanel> self = this;
    if (OpenButton) OpenButton->onClick().AddListener([self] {
        if (self) self->Open();
    });
    if (CloseButton) CloseButton->onClick().AddListener([self] {
        if (self) self->Close();
    });
    if (ButtonsPanelIsOpen()) {
        TargetY = OpenY;
        ShowButtons(true);
        RectTR->setAnchoredPosition(engine::Vector2(RectTR->anchoredPosition().x, OpenY));
    }
}

void MobileButtonsPanel::Open() {
    TargetY = OpenY;
    ShowButtons(true);
    setButtonsPanelIsOpen(true);
}

void MobileButtonsPanel::Close() {
    TargetY = CloseY;
    ShowButtons(false);
    setButtonsPanelIsOpen(false);
}

void MobileButtonsPanel::Update() {
    if (!RectTR) return;
    const engine::Vector2 p = RectTR->anchoredPosition();
    if (p.y == TargetY) return;
    // The step scales with frame time: at 1000 units per second, a 0.02 s frame moves the panel at
    // most 20 units.
    const float y = engine::Mathf::MoveTowards(p.y, TargetY, OpenCloseSpeed * engine::Time::deltaTime());
    RectTR->setAnchoredPosition(engine::Vector2(p.x, y));
}

SKY_COMPONENT(MobileButtonsPanel, engine::Component) {
    t.Field("CloseY", &MobileButtonsPanel::CloseY);
    t.Field("OpenY", &MobileButtonsPanel::OpenY);
    t.Field("OpenCloseSpeed", &MobileButtonsPanel::OpenCloseSpeed);
    t.Field("OpenButton", &MobileButtonsPanel::OpenButton);
    t.Field("CloseButton", &MobileButtonsPanel::CloseButton);
    t.Field("RectTR", &MobileButtonsPanel::RectTR);
    t.Op("Open", &MobileButtonsPanel::Open);
    t.Op("Close", &MobileButtonsPanel::Close);
}

}  // namespace game
