// The order in which the engine calls components, including the awkward cases: inactive
// objects, components created or destroyed in the middle of a frame.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "tests/support/TestComponents.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Runs small sets of Recorder components frame by frame and compares the calls they log with the
// expected ones, in most tests as an exact sequence. Recorders write "label.Method" lines to one
// shared Journal, which SetUp clears so that nothing carries over from an earlier test. Take
// copies and empties it, so a check sees just what happened since the previous one. Hooks in
// onUpdate let a test create or destroy objects in the middle of a frame.
class Lifecycle : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
    // Activity is set before the component is added. On an active object the component wakes
    // inside AddComponent, before it has its label, and logs as "rec"; on an inactive one it wakes
    // later, under its own label.
    Recorder* Make(const std::string& label, bool active = true) {
        GameObject* go = GameObject::Create(label);
        go->SetActive(active);
        auto* r = go->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    std::vector<std::string> Take() {
        // `auto` makes a copy here, not a reference, so the clear below does not empty the result.
        auto out = Journal();
        Journal().clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, FirstFrameRunsStartThenPhysicsThenFrameCalls) {
    // AddComponent wakes at once; the label is set afterwards, hence "rec" for the first two.
    Make("a");
    EXPECT_EQ(Take(), (Lines{"rec.Awake", "rec.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    Recorder* r = Make("a", false);
    Frames(2);
    EXPECT_TRUE(Take().empty());
    r->gameObject().SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    r->gameObject().SetActive(false);
    // OnDisable comes at once, inside SetActive, without waiting for a frame.
    EXPECT_EQ(Take(), (Lines{"a.OnDisable"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());  // never started: no Start while inactive
    r->gameObject().SetActive(true);
    Frames(1);
    // Awake is not repeated on the second activation, while the Start still owed from the first
    // one now runs.
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotStart) {
    GameObject* go = GameObject::Create("host");
    // The object stays inactive during set-up so that the label and the disabled state are in
    // place before Awake.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->label = "a";
    r->setEnabled(false);
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.Awake"}));
    r->setEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentFollowsTheParent) {
    Recorder* parent = Make("p", false);
    Recorder* child = Make("c");
    // Drops the child's own wake-up lines, which were logged as "rec".
    Take();
    child->transform().SetParent(&parent->transform());
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->gameObject().activeSelf());
    parent->gameObject().SetActive(true);
    // The child woke while it was still active on its own, so it gets only OnEnable here, after
    // its parent.
    EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    Recorder* a = Make("a");
    Frames(1);
    Take();
    Recorder* created = nullptr;
    a->onUpdate = [&](Recorder&) {
        // The hook runs in each frame; the check keeps it from creating a second object in the
        // next one.
        if (!created) {
            GameObject* go = GameObject::Create("b");
            created = go->AddComponent<Recorder>();
            created->label = "b";
        }
    };
    Frames(1);
    // The new component wakes inside a's Update but gets no LateUpdate in this frame, because it
    // has not started. Its Start opens the next frame, ahead of physics.
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "rec.Awake", "rec.OnEnable", "a.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    Frames(1);
    Take();
    Ref<Recorder> refB = b;
    a->onUpdate = [&](Recorder&) {
        // The hook runs again in the frame after b has gone. The Ref then tests false, so b is not
        // destroyed twice.
        if (refB) Object::Destroy(&refB->gameObject());
    };
    Frames(1);
    // b still gets its calls this frame; it goes at the end of the frame.
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                             "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(refB.get(), nullptr);
    EXPECT_TRUE(refB.IsDangling());
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenAndDisabledComponents) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c");
    child->transform().SetParent(&parent->transform());
    // A second Recorder on the child's object. It is disabled before Take, so its OnDisable is
    // already logged and discarded when the parent is destroyed.
    auto* quiet = child->gameObject().AddComponent<Recorder>();
    quiet->label = "q";
    quiet->setEnabled(false);
    Frames(1);
    Take();
    Ref<GameObject> childObject = &child->gameObject();
    Object::Destroy(&parent->gameObject());
    EXPECT_TRUE(childObject);  // still there until the end of the frame
    Frames(1);
    const auto lines = Take();
    EXPECT_FALSE(childObject);
    // Only presence is checked, which leaves the order between parent and child open.
    for (const char* expected : {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy", "q.OnDestroy"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    // A component that is already disabled gets OnDestroy without a second OnDisable.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "q.OnDisable"), lines.end());
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Recorder* a = Make("a");
    Frames(1);
    Take();
    Ref<GameObject> go = &a->gameObject();
    // This passes the component, not its object, so the object and its transform must survive.
    Object::Destroy(a);
    Frames(1);
    EXPECT_TRUE(go);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // Destroying the transform is refused with an error.
    Object::Destroy(&go->transform());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Can't destroy Transform component"));
}

// The duplicate of a scene-wide singleton removes itself in Awake; it must not go on to run.
class SelfDestructing : public Recorder {
public:
    // The base call comes first so that the Awake is logged before destruction is requested.
    void Awake() override {
        Recorder::Awake();
        Object::Destroy(this);
    }
};

TEST_F(Lifecycle, ComponentDestroyedInAwakeNeverEnablesOrStarts) {
    GameObject* go = GameObject::Create("host");
    go->AddComponent<SelfDestructing>();
    Frames(2);
    // OnDisable is missing too, since the component was never enabled.
    EXPECT_EQ(Take(), (Lines{"rec.Awake", "rec.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, FindsByTagAndType) {
    Recorder* a = Make("a");
    a->gameObject().setTag("Bike");
    Recorder* hidden = Make("h", false);
    hidden->gameObject().setTag("Bike");
    // The inactive object has the same tag but is not found; the search by type includes it only
    // when passed true.
    EXPECT_EQ(GameObject::FindWithTag("Bike"), &a->gameObject());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Bike").size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    a->gameObject().setTag("NoSuchTag");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Tag: NoSuchTag is not defined"));
    // A refused tag leaves the old one in place.
    EXPECT_EQ(a->gameObject().tag(), "Bike");
}

}  // namespace
