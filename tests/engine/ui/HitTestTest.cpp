// Hit tests: what lies under a screen point, front to back, through canvas groups that block or
// let pointers through, graphics that take no hits, masks and canvas order.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

// Builds small stacks of overlapping elements and asks what a ray through one canvas point hits.
// The tests compare whole lists of names, so order, extra hits and missing hits are all covered.
// They call no Frames between a change and the hit test, so the change has to count at once.
class HitTest : public ui_test::UITest {
protected:
    // Takes a point in canvas units from the centre and converts it to screen pixels for the
    // raycast. The names keep the order of the results, front first.
    std::vector<std::string> HitsAt(Vector2 canvasPoint) {
        std::vector<std::string> out;
        for (const RaycastResult& r : EventSystem::current().RaycastAll(Screen(canvasPoint))) out.push_back(r.gameObject->name());
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(HitTest, CanvasGroupsBlockOrLetPointersThrough) {
    Canvas* canvas = MakeCanvas();
    Element(*canvas, "Back", {0, 0}, {400, 400});
    GameObject* panel = Element(*canvas, "Panel", {0, 0}, {300, 300});
    Element(*panel, "Inner", {0, 0}, {100, 100});
    auto* group = panel->AddComponent<CanvasGroup>();
    struct Case {
        const char* name;
        bool blocks, innerIgnoresParents;
        Names expected;
    };
    // The three elements overlap at the centre. Panel's group also governs its child Inner, so
    // letting pointers through drops both and leaves Back. In the last row Inner has its own group
    // that ignores its parents, so it alone comes back.
    const Case cases[] = {
        {"blocking", true, false, {"Inner", "Panel", "Back"}},
        {"letting through", false, false, {"Back"}},
        {"an inner group that ignores it", false, true, {"Inner", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->setBlocksRaycasts(c.blocks);
        GameObject* inner = panel->transform().Find("Inner") ? &panel->transform().Find("Inner")->gameObject() : nullptr;
        ASSERT_NE(inner, nullptr);
        // Clears a group left by an earlier case. It has to be gone immediately, because the hit
        // test below runs without a frame in between.
        if (auto* g = inner->GetComponent<CanvasGroup>()) Object::DestroyImmediate(g);
        if (c.innerIgnoresParents) inner->AddComponent<CanvasGroup>()->setIgnoreParentGroups(true);
        EXPECT_EQ(HitsAt({0, 0}), c.expected);
    }
    // Fading a group changes nothing for hits, and a group that is switched off does not count.
    group->setBlocksRaycasts(false);
    group->setAlpha(0);
    // With the group on, blocking is off and just Back would be hit. Switched off, it no longer
    // applies and Panel is hit again. The point x = 120 is past Inner's edge at 50 but within
    // Panel's at 150.
    group->setEnabled(false);
    EXPECT_EQ(HitsAt({120, 0}), (Names{"Panel", "Back"}));
}

TEST_F(HitTest, GraphicsThatTakeNoHitsAreSkipped) {
    Canvas* canvas = MakeCanvas();
    Element(*canvas, "Back", {0, 0}, {400, 400});
    // Label has the same rectangle as Back and is added after it, so it would hide Back from the
    // front of the list if it took hits.
    GameObject* label = Element(*canvas, "Label", {0, 0}, {400, 400});
    label->GetComponent<Image>()->setRaycastTarget(false);
    EXPECT_EQ(HitsAt({0, 0}), Names{"Back"});
    label->GetComponent<Image>()->setColor(Color::clear);
    label->GetComponent<Image>()->setRaycastTarget(true);
    EXPECT_EQ(HitsAt({0, 0}), (Names{"Label", "Back"})) << "an invisible graphic still takes hits";
    EXPECT_TRUE(HitsAt({250, 0}).empty());
}

TEST_F(HitTest, AMaskClipsHitsToItsRectangle) {
    Canvas* canvas = MakeCanvas();
    GameObject* view = Element(*canvas, "View", {0, 0}, {200, 200});
    view->AddComponent<RectMask2D>();
    // Wide reaches 300 units to each side and View just 100, so x = 250 is inside the child's own
    // rectangle but outside the mask.
    Element(*view, "Wide", {0, 0}, {600, 100});
    EXPECT_EQ(HitsAt({50, 0}), (Names{"Wide", "View"}));
    EXPECT_TRUE(HitsAt({250, 0}).empty()) << "the part outside the mask is not there";
}

TEST_F(HitTest, HigherCanvasesComeFirstAndLaterSiblingsAreInFront) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Element(*high, "Popup", {0, 0}, {100, 100});
    Element(*low, "First", {0, 0}, {300, 300});
    Element(*low, "Second", {0, 0}, {300, 300});
    EXPECT_EQ(HitsAt({0, 0}), (Names{"Popup", "Second", "First"}));
    // The new order of -1 puts this canvas below the other one at 0, so Popup moves from first to
    // last while the two siblings keep their order.
    high->setSortingOrder(-1);
    EXPECT_EQ(HitsAt({0, 0}), (Names{"Second", "First", "Popup"}));
    // Switching off a canvas takes its elements out of hit tests, though their objects stay
    // active.
    low->setEnabled(false);
    EXPECT_EQ(HitsAt({0, 0}), Names{"Popup"});
}

}  // namespace
