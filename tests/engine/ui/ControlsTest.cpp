// Controls under synthetic pointers: button tints and clicks, groups that lock controls,
// toggles, slider values from presses and drags, scrollbar drags and pages.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

class Controls : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
    }
    void Tap(Vector2 canvasPoint) {
        FingerDown(1, Screen(canvasPoint));
        Frames(1);
        FingerUp(1, Screen(canvasPoint));
        Frames(1);
    }
    // A horizontal slider 400 units wide: background, fill area and handle area as usual.
    Slider* MakeSlider(Vector2 at) {
        GameObject* root = Element(*canvas, "Slider", at, {400, 40});
        auto* slider = root->AddComponent<Slider>();
        GameObject* fillArea = Element(*root, "Fill Area", {0, 0}, {400, 40}, false);
        GameObject* fill = Element(*fillArea, "Fill", {0, 0}, {0, 0});
        GameObject* handleArea = Element(*root, "Handle Area", {0, 0}, {400, 40}, false);
        GameObject* handle = Element(*handleArea, "Handle", {0, 0}, {40, 0});
        slider->setFillRect(fill->GetComponent<RectTransform>());
        slider->setHandleRect(handle->GetComponent<RectTransform>());
        slider->setTargetGraphic(handle->GetComponent<Image>());
        return slider;
    }
    Canvas* canvas = nullptr;
};

TEST_F(Controls, AButtonTintsItsStatesAndClicksOnlyWhenInteractable) {
    GameObject* go = Element(*canvas, "Button", {0, 0}, {200, 100});
    auto* button = go->AddComponent<Button>();
    ColorBlock colors;
    colors.fadeDuration = 0;  // tints show at once
    button->setColors(colors);
    Image* image = go->GetComponent<Image>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    const Vector2 on = Screen({0, 0});

    MouseMove(on);
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    EXPECT_TRUE(image->tint() == colors.highlightedColor);
    MouseButton(on, true);
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    EXPECT_TRUE(image->tint() == colors.pressedColor);
    MouseMove(Screen({0, 300}));
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal) << "pressed but no longer over it";
    MouseMove(on);
    MouseButton(on, false);
    Frames(1);
    EXPECT_EQ(clicks, 1) << "left and came back before the release: still a click";

    // A canvas group above that forbids interaction disables it, tint included.
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->setInteractable(false);
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    EXPECT_TRUE(image->tint() == colors.disabledColor);
    const int before = clicks;
    Tap({0, 0});
    EXPECT_EQ(clicks, before);
    group->setInteractable(true);
    button->setInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, before);
    button->setInteractable(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, before + 1);
}

// Unseen, the render phase leaves the tints alone, but the controls work as ever; once seen,
// the tint catches up with the state.
TEST_F(Controls, UnseenControlsWorkAndTheirTintCatchesUpWhenSeen) {
    GameObject* go = Element(*canvas, "Button", {0, 0}, {200, 100});
    auto* button = go->AddComponent<Button>();
    ColorBlock colors;
    colors.fadeDuration = 0;
    button->setColors(colors);
    Image* image = go->GetComponent<Image>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Frames(1);
    const Color normal = image->tint();
    UISystem::Get().setSeen(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    canvas->gameObject().AddComponent<CanvasGroup>()->setInteractable(false);
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    EXPECT_TRUE(image->tint() == normal);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    UISystem::Get().setSeen(true);
    Frames(1);
    EXPECT_TRUE(image->tint() == colors.disabledColor);
}

TEST_F(Controls, TintsFadeOverTheFadeDurationInUnscaledTime) {
    GameObject* go = Element(*canvas, "Button", {0, 0}, {200, 100});
    auto* button = go->AddComponent<Button>();
    ColorBlock colors;
    colors.normalColor = Color::white;
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    colors.fadeDuration = 0.1f;
    button->setColors(colors);
    Time::setTimeScale(0.0f);  // a paused game still shows presses
    FingerDown(1, Screen({0, 0}));
    Frames(1);
    const Color start = go->GetComponent<Image>()->tint();
    Frames(2);  // 0.04 s of the 0.1 s fade
    const float mid = go->GetComponent<Image>()->tint().r;
    Frames(5);
    const float end = go->GetComponent<Image>()->tint().r;
    Time::setTimeScale(1.0f);
    EXPECT_GT(start.r, mid);
    EXPECT_GT(mid, 0.5f);
    EXPECT_FLOAT_EQ(end, 0.5f);
}

TEST_F(Controls, AToggleFlipsAndReports) {
    GameObject* go = Element(*canvas, "Toggle", {0, 0}, {100, 100});
    GameObject* check = Element(*go, "Check", {0, 0}, {60, 60});
    auto* toggle = go->AddComponent<Toggle>();
    toggle->setGraphic(check->GetComponent<Image>());
    std::vector<bool> changes;
    toggle->onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
    Tap({0, 0});
    Tap({0, 0});
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
    Frames(10);
    EXPECT_FLOAT_EQ(check->GetComponent<Image>()->tint().a, 0.0f) << "the check fades out when off";
}

TEST_F(Controls, ASliderTakesItsValueFromWhereItIsPressedAndDragged) {
    Slider* slider = MakeSlider({0, 0});
    slider->setMinValue(0);
    slider->setMaxValue(10);
    std::vector<float> changes;
    slider->onValueChanged().AddListener([&](float v) { changes.push_back(v); });
    // The handle slides over the handle area: 400 units from x = -200 to 200.
    FingerDown(1, Screen({-100, 0}));
    Frames(1);
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);
    FingerMove(1, Screen({100, 30}));  // off the bar vertically still drags it
    Frames(1);
    EXPECT_NEAR(slider->value(), 7.5f, 1e-3f);
    FingerMove(1, Screen({500, 0}));
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f) << "clamped at the end";
    FingerUp(1, Screen({500, 0}));
    Frames(1);
    ASSERT_EQ(changes.size(), 3u);
    // The fill spans the start to the value; the handle sits at the value.
    EXPECT_TRUE(slider->fillRect()->anchorMax() == Vector2(1, 1));
    EXPECT_TRUE(slider->handleRect()->anchorMin() == Vector2(1, 0));

    slider->setWholeNumbers(true);
    slider->setValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    changes.clear();
    slider->setValue(3.2f);
    EXPECT_TRUE(changes.empty()) << "the same whole value is no change";
    slider->SetValueWithoutNotify(6);
    EXPECT_TRUE(changes.empty());
    EXPECT_NEAR(slider->handleRect()->ScreenRect().center().x, Screen({40, 0}).x, 1e-3f);

    slider->setDirection(SliderDirection::RightToLeft);
    slider->setWholeNumbers(false);
    FingerDown(2, Screen({-100, 0}));
    Frames(1);
    EXPECT_NEAR(slider->value(), 7.5f, 1e-3f) << "reversed: the left end is the maximum";

    // A filled fill image takes the value as its fill amount.
    Image* fill = slider->fillRect()->GetComponent<Image>();
    fill->setType(ImageType::Filled);
    slider->setValue(2);
    EXPECT_NEAR(fill->fillAmount(), 0.2f, 1e-5f);
    EXPECT_TRUE(slider->fillRect()->anchorMax() == Vector2(1, 1));
}

TEST_F(Controls, GrabbingTheHandleOffCentreDoesNotMakeItJump) {
    Slider* slider = MakeSlider({0, 0});
    slider->setValue(0.5f);
    FingerDown(1, Screen({12, 0}));  // on the handle (centred at 0, 40 wide), 12 right of its centre
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    FingerMove(1, Screen({52, 0}));
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
}

TEST_F(Controls, AScrollbarDragsItsHandleAndPagesTowardsAPress) {
    GameObject* bar = Element(*canvas, "Scrollbar", {0, 0}, {500, 30});
    auto* scrollbar = bar->AddComponent<Scrollbar>();
    GameObject* area = Element(*bar, "Area", {0, 0}, {500, 30}, false);
    GameObject* handle = Element(*area, "Handle", {0, 0}, {0, 0});
    scrollbar->setHandleRect(handle->GetComponent<RectTransform>());
    scrollbar->setSize(0.2f);  // a 100 unit handle; 400 units of travel
    scrollbar->setValue(0);
    Frames(1);
    EXPECT_NEAR(handle->GetComponent<RectTransform>()->ScreenRect().x, Screen({-250, 0}).x, 1e-3f);
    // Grab the handle and move it 200 units: half the travel.
    FingerDown(1, Screen({-200, 0}));
    Frames(1);
    FingerMove(1, Screen({0, 0}));
    Frames(1);
    FingerUp(1, Screen({0, 0}));
    Frames(1);
    EXPECT_NEAR(scrollbar->value(), 0.5f, 1e-3f);
    // A press beside the handle pages by one handle length.
    Tap({230, 0});
    EXPECT_NEAR(scrollbar->value(), 0.7f, 1e-3f);
    scrollbar->setNumberOfSteps(3);
    EXPECT_NEAR(scrollbar->value(), 0.5f, 1e-3f) << "three steps: 0, 0.5, 1";
}

}  // namespace
