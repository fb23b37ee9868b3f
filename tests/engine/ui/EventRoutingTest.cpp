// Pointer events from synthetic mouse and touch input: enter, exit, press, release, click and
// drag, one pointer per finger, fingers sliding between buttons, input blockers.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;
using ui_test::DragLog;
using ui_test::PointerLog;
using Strings = std::vector<std::string>;

namespace {

// Puts two 200 x 100 elements on one canvas, A centred 300 units left of the middle and B 300
// units right, both reporting to one shared list of strings. A test queues synthetic input, runs
// frames so that it is routed, then compares what Take returns with the exact sequence expected.
// Entries from a finger end in # and the pointer number, and mouse entries have no suffix, so the
// strings also show which pointer an event came from.
class EventRouting : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        a = Logged("A", {-300, 0});
        b = Logged("B", {300, 0});
    }
    // The PointerLog writes into the fixture's own vector, so entries from different objects keep
    // their relative order. That lets a test check that A's exit comes before B's enter.
    GameObject* Logged(const std::string& name, Vector2 at) {
        GameObject* go = Element(*canvas, name, at, {200, 100});
        go->AddComponent<PointerLog>()->log = &log;
        return go;
    }
    // Moves the entries out and leaves the list empty, so each expectation covers just what was
    // logged since the previous Take.
    Strings Take() { return std::exchange(log, {}); }

    Canvas* canvas = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Strings log;
};

TEST_F(EventRouting, TheMouseEntersPressesReleasesClicksAndLeaves) {
    const Vector2 onA = Screen({-300, 0});
    MouseMove(onA);
    Frames(1);
    EXPECT_EQ(Take(), Strings{"A:enter"});
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
    MouseButton(onA, true);
    Frames(1);
    EXPECT_EQ(Take(), Strings{"A:down"});
    MouseButton(onA, false);
    Frames(1);
    // The click is sent in the same frame as the release and after it.
    EXPECT_EQ(Take(), (Strings{"A:up", "A:click"}));
    Frames(2);
    EXPECT_TRUE(Take().empty()) << "a resting mouse sends nothing";
    // A covers x from -400 to -200 and y from -50 to 50, so this point is off both A and B, and
    // the exit has no enter to follow it.
    MouseMove(Screen({0, 300}));
    Frames(1);
    EXPECT_EQ(Take(), Strings{"A:exit"});
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
}

// Until the mouse first moves it is nowhere (a headless run never sees it): an element under its
// unset position, the bottom-left corner, gets nothing; the first move routes it.
TEST_F(EventRouting, AMouseThatHasNotMovedYetIsNoPointer) {
    // At this size the element covers x from -1000 to -800 and y from -550 to -450, which includes
    // the canvas corner at (-960, -540).
    Logged("Corner", {-900, -500});
    Frames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
    MouseMove(Screen({-900, -500}));
    Frames(1);
    EXPECT_EQ(Take(), Strings{"Corner:enter"});
}

TEST_F(EventRouting, AFingerTapEntersAndLeavesWithTheTouch) {
    const Vector2 onA = Screen({-300, 0});
    // The id 7 given here is the input device's finger id. The event system numbers its pointers
    // itself from 0, which is why the entries below say #0.
    FingerDown(7, onA);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"A:enter#0", "A:down#0"}));
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(0));
    // Pointer -1 stands for the mouse, which has not moved in this test.
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(-1)) << "the mouse is not where the finger is";
    FingerUp(7, onA);
    Frames(1);
    // A finger cannot hover, so lifting it also ends the hover: the exit follows the click in the
    // same frame.
    EXPECT_EQ(Take(), (Strings{"A:up#0", "A:click#0", "A:exit#0"}));
    Frames(1);
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(0)) << "a lifted finger is no pointer";
}

// The first button gets its exit and its release but no click; the second gets enter only.
TEST_F(EventRouting, APointerSlidingFromOneButtonOntoAnotherClicksNeither) {
    const Vector2 onA = Screen({-300, 0}), onB = Screen({300, 0});
    struct Case {
        const char* name;
        bool touch;
        Strings expected;
    };
    // A stays the owner of the press: it gets the release although the pointer is over B by then.
    // B was not pressed, so it gets neither a down nor an up.
    const Case cases[] = {
        {"mouse", false, {"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}},
        {"finger", true, {"A:enter#0", "A:down#0", "A:exit#0", "B:enter#0", "A:up#0", "B:exit#0"}},
    };
    // Both cases run on the same canvas, so each has to end with no pointer over A or B, or its
    // leftover events would show up in the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.touch) {
            FingerDown(1, onA);
            Frames(1);
            FingerMove(1, onB);
            Frames(1);
            FingerUp(1, onB);
            Frames(2);
        } else {
            MouseMove(onA);
            MouseButton(onA, true);
            Frames(1);
            MouseMove(onB);
            Frames(1);
            MouseButton(onB, false);
            Frames(1);
            // After the release the mouse still hovers over B. Moving it to an empty spot brings
            // the B:exit that a finger gives by lifting, and keeps the mouse out of the finger
            // case.
            MouseMove(Screen({0, 400}));
            Frames(1);
        }
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(EventRouting, EachFingerIsItsOwnPointer) {
    const Vector2 onA = Screen({-300, 0}), onB = Screen({300, 0});
    FingerDown(10, onA);
    FingerDown(20, onB);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"A:enter#0", "A:down#0", "B:enter#1", "B:down#1"}));
    // The first finger lifts; the second keeps B pressed, and moving it a little changes nothing.
    FingerUp(10, onA);
    // The move is about 7 px long and stays well inside B, so B sees no exit and its press can
    // still become a click.
    FingerMove(20, onB + Vector2(5, 5));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"A:up#0", "A:click#0", "A:exit#0"}));
    // The second finger keeps pointer number 1 after pointer 0 has gone. Numbers do not shift
    // while a finger is down.
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(1));
    FingerUp(20, onB);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"B:up#1", "B:click#1", "B:exit#1"}));
}

TEST_F(EventRouting, ADragOfTheParentTakesThePressAwayFromTheChild) {
    GameObject* list = Element(*canvas, "List", {0, -300}, {800, 200});
    list->AddComponent<DragLog>()->log = &log;
    // Item reaches 75 units to each side of the start point, so even the 40 px drag below ends
    // over it. The missing click then comes from the drag and not from leaving the element.
    GameObject* item = Element(*list, "Item", {0, 0}, {150, 150});
    item->AddComponent<PointerLog>()->log = &log;
    const Vector2 start = Screen({0, -300});

    // Below the 10 px threshold the press stays a click.
    FingerDown(1, start);
    Frames(1);
    // Item handles presses but no drags, while List handles drags. Entering reaches both of them,
    // the child first, and the press goes to Item.
    FingerMove(1, start + Vector2(6, 0));
    Frames(1);
    FingerUp(1, start + Vector2(6, 0));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"Item:enter#0", "List:enter#0", "Item:down#0", "Item:up#0", "Item:click#0",
                               "Item:exit#0", "List:exit#0"}));

    FingerDown(2, start);
    Frames(1);
    FingerMove(2, start + Vector2(5, 0));
    Frames(1);
    // The total distance is now 40 px, past the threshold. List begins its drag and Item gets its
    // release at once, in the middle of the touch.
    FingerMove(2, start + Vector2(40, 0));
    Frames(1);
    FingerUp(2, start + Vector2(40, 0));
    Frames(1);
    // No Item:click at the release.
    EXPECT_EQ(Take(), (Strings{"Item:enter#0", "List:enter#0", "Item:down#0", "List:begindrag#0", "Item:up#0",
                               "List:drag#0", "List:enddrag#0", "Item:exit#0", "List:exit#0"}));
    // The first 5 px were under the threshold and are not reported. The move from 5 to 40 is,
    // which leaves 35.
    EXPECT_NEAR(list->GetComponent<DragLog>()->dragged.x, 35.0f, 0.5f) << "the frames after the threshold";
}

TEST_F(EventRouting, AHitOnALabelReachesItsButton) {
    GameObject* go = Element(*canvas, "Play", {0, 300}, {300, 120});
    auto* button = go->AddComponent<Button>();
    // The label covers the whole button, so a tap cannot reach the button's own graphic first. The
    // click has to be passed up from the label to its parent.
    GameObject* label = Element(*go, "Label", {0, 0}, {300, 120}, false);
    label->AddComponent<Text>()->setText("PLAY");
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    const auto hits = EventSystem::current().RaycastAll(Screen({0, 300}));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), label) << "the label is in front";
    FingerDown(1, Screen({0, 300}));
    Frames(1);
    FingerUp(1, Screen({0, 300}));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, HandlersThatAreOffOrOnHiddenObjectsGetNothing) {
    // The two ways of switching off differ: a disabled PointerLog leaves A's graphic in hit tests,
    // while deactivating B takes the whole object out of them.
    a->GetComponent<PointerLog>()->setEnabled(false);
    b->SetActive(false);
    for (Vector2 p : {Screen({-300, 0}), Screen({300, 0})}) {
        FingerDown(1, p);
        Frames(1);
        FingerUp(1, p);
        Frames(1);
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(EventSystem::current().RaycastAll(Screen({300, 0})).empty()) << "an inactive element is not hit";
    EXPECT_EQ(EventSystem::current().RaycastAll(Screen({-300, 0})).size(), 1u) << "a disabled handler's graphic still is";
}

TEST_F(EventRouting, AnInputBlockerKeepsPointersFromTheUIUnderIt) {
    EventSystem& es = EventSystem::current();
    const float half = static_cast<float>(width) * 0.5f;
    // The blocker is asked about screen pixels. On a 1920 px wide screen A's centre is at x = 660,
    // left of the half at 960, and B's is at 1260, so A alone is covered.
    const int token = es.AddInputBlocker([half](Vector2 p) { return p.x < half; });
    const Vector2 onA = Screen({-300, 0}), onB = Screen({300, 0});
    FingerDown(1, onA);
    FingerDown(2, onB);
    Frames(1);
    // The blocked finger still takes pointer number 0, so the finger on B is #1.
    EXPECT_EQ(Take(), (Strings{"B:enter#1", "B:down#1"})) << "A lies under the blocker";
    EXPECT_TRUE(es.IsPointerOverGameObject(0)) << "the blocker counts as UI";
    EXPECT_TRUE(es.IsPointOverUI(onA));
    // RaycastAll ignores blockers, unlike IsPointOverUI, so the two can disagree about the same
    // point.
    EXPECT_EQ(es.RaycastAll(onA).size(), 1u) << "hit tests still see what is there";
    FingerUp(1, onA);
    FingerUp(2, onB);
    Frames(1);
    // Drops what the two releases logged, so that the last expectation starts from an empty list.
    Take();
    es.RemoveInputBlocker(token);
    FingerDown(3, onA);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"A:enter#0", "A:down#0"}));
}

TEST_F(EventRouting, FingersOnTheScreenSilenceTheMouse) {
    MouseMove(Screen({-300, 0}));
    Frames(1);
    EXPECT_EQ(Take(), Strings{"A:enter"});
    FingerDown(1, Screen({300, 0}));
    MouseMove(Screen({300, 0}));  // a touch screen also moves the mouse
    Frames(1);
    // The mouse had entered A, yet neither A:exit nor an enter without a suffix is logged while
    // the finger is down.
    EXPECT_EQ(Take(), (Strings{"B:enter#0", "B:down#0"})) << "no mouse events while a finger is down";
}

// Runs on the same canvas and elements, with the input system in touch mode. Mouse input then
// arrives as pointer 0, with the # suffix of a finger.
class TouchModeRouting : public EventRouting {
protected:
    InputSystem::Options Options() const override {
        InputSystem::Options o;
        o.touchMode = true;
        return o;
    }
};

TEST_F(TouchModeRouting, TheMouseActsAsAFinger) {
    const Vector2 onA = Screen({-300, 0});
    MouseMove(onA);
    Frames(1);
    EXPECT_TRUE(Take().empty()) << "no hover without a finger down";
    MouseButton(onA, true);
    Frames(1);
    MouseButton(onA, false);
    Frames(2);
    // Enter comes with the press and exit with the release, the same five entries that a finger
    // tap gives.
    EXPECT_EQ(Take(), (Strings{"A:enter#0", "A:down#0", "A:up#0", "A:click#0", "A:exit#0"}));
}

}  // namespace
