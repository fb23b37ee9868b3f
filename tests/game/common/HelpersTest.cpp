// Events raised only with listeners, list append, layer masks, layers down a hierarchy, single
// coordinates of positions, and the hierarchy questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/ActionExtentions.h"
#include "game/common/ArrayExtentions.h"
#include "game/common/MaskExtentions.h"
#include "game/common/OtherExtentions.h"
#include "game/common/TransformExtensions.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestComponents.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Plain tests cover the helpers that work on values alone (events, vectors and masks), while the
// hierarchy cases run on a small object tree built again for each test. Base and Derived give the
// event test a pointer that has to convert on its way to the listener. The anchored setters take
// any type of a matching shape, so two local structs drive them without a UI. Several cases call
// setters one after another on the same object, so the order of those calls is part of what is
// checked.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

// The three events take zero, one and two arguments, so argument forwarding is covered both with
// no listener and with one.
TEST(ActionExtentions, SafeInvokeRaisesOnlyWithSubscribers) {
    engine::Action<> none;
    engine::Action<float> one;
    engine::Action<Base*, int> two;
    ActionExtentions::SafeInvoke(none);  // nobody listens: nothing happens
    ActionExtentions::SafeInvoke(one, 1.0f);
    Derived d;
    // &d is a Derived* while the event carries Base*, so the helper has to let the pointer convert
    // just as a direct call would.
    ActionExtentions::SafeInvoke(two, &d, 3);

    std::vector<std::string> calls;
    none += [&] { calls.push_back("none"); };
    // The value is scaled by ten and cut to an int to give a stable string: the literal 2 arrives
    // as 2.0f and is recorded as "one 20".
    one += [&](float v) { calls.push_back("one " + std::to_string(static_cast<int>(v * 10))); };
    // Subscribing returns a token, kept because the lambda can't be compared later. The listener
    // also checks that the converted pointer still refers to d.
    const auto token = two += [&](Base* b, int n) { calls.push_back(std::string(b == &d ? "two d " : "two ? ") + std::to_string(n)); };
    ActionExtentions::SafeInvoke(none);
    ActionExtentions::SafeInvoke(one, 2);  // an int literal for a float event converts as for Invoke
    ActionExtentions::SafeInvoke(two, &d, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"none", "one 20", "two d 4"}));

    // Once its only listener is gone the event counts as empty again, so the next call adds
    // nothing and the list stays at three entries.
    two -= token;
    ActionExtentions::SafeInvoke(two, &d, 5);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(ArrayExtentions, AddReturnsANewListAndLeavesTheOriginal) {
    const std::vector<int> original{1, 2};
    const std::vector<int> grown = ArrayExtentions::Add(original, 3);
    EXPECT_EQ(grown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(original, (std::vector<int>{1, 2}));
    // Starting from an empty list also shows that the list sets the element type: the literal
    // becomes a std::string.
    EXPECT_EQ(ArrayExtentions::Add(std::vector<std::string>{}, "a"), std::vector<std::string>{"a"});
}

TEST(MaskExtentions, LayerInMaskReadsOneBit) {
    // The mask has both end bits and one in the middle. The ones are unsigned because bit 31 is
    // the sign bit of a 32-bit int.
    const engine::LayerMask mask((1u << 0) | (1u << 9) | (1u << 31));
    struct Case {
        int layer;
        bool in;
    };
    // Layers 8 and 10 catch a shift that is off by one. Shifting by -1, 32 or 40 is undefined in
    // C++, so the range must be checked first. On hardware that takes the shift count modulo 32,
    // layer 32 would read bit 0 and -1 would read bit 31, both set here, so a lost check would
    // tend to show up as a wrong true.
    for (Case c : {Case{0, true}, {9, true}, {31, true}, {1, false}, {8, false}, {10, false}, {-1, false}, {32, false}, {40, false}}) {
        EXPECT_EQ(MaskExtentions::LayerInMask(mask, c.layer), c.in) << c.layer;
    }
    EXPECT_FALSE(MaskExtentions::LayerInMask(engine::LayerMask(0), 0));
}

class HierarchyHelpers : public testing_support::EngineTest {
protected:
    // root > mid > leaf, plus an inactive child under mid and an unrelated object.
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("Root");
        mid = GameObject::Create("Mid");
        leaf = GameObject::Create("Leaf");
        hidden = GameObject::Create("Hidden");
        other = GameObject::Create("Other");
        mid->transform().SetParent(&root->transform());
        leaf->transform().SetParent(&mid->transform());
        hidden->transform().SetParent(&mid->transform());
        // Only the object's own flag is cleared. Its ancestors stay active, so a helper that skips
        // inactive children would miss this one alone.
        hidden->SetActive(false);
    }
    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
    GameObject* hidden = nullptr;
    GameObject* other = nullptr;
};

TEST_F(HierarchyHelpers, SetLayerRecursivelyReachesEveryDescendant) {
    // Starting in the middle of the tree lets one call show both that the change goes down and
    // that it stops at the starting object.
    OtherExtentions::SetLayerRecursively(*mid, 9);
    EXPECT_EQ(mid->layer(), 9);
    EXPECT_EQ(leaf->layer(), 9);
    EXPECT_EQ(hidden->layer(), 9);  // inactive ones too
    EXPECT_EQ(root->layer(), 0);    // not upwards
    EXPECT_EQ(other->layer(), 0);

    // A bad layer is refused with one error, not one per object.
    log->Clear();
    // Valid layers run from 0 to 31. Root has three objects below it, so a check made per object
    // would log four errors. The leaf keeping 9 from the earlier call shows that the refusal comes
    // before anything is written.
    OtherExtentions::SetLayerRecursively(*root, 40);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1) << log->Dump();
    EXPECT_EQ(leaf->layer(), 9);
}

TEST_F(HierarchyHelpers, SetActiveSwitchesTheComponentsObject) {
    auto* rec = leaf->AddComponent<testing_support::Recorder>();
    OtherExtentions::SetActive(*rec, false);
    EXPECT_FALSE(leaf->activeSelf());
    // The component's own enabled flag is a separate switch and must survive, or switching the
    // object back on would leave the component off.
    EXPECT_TRUE(rec->enabled());
    OtherExtentions::SetActive(*rec, true);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(HierarchyHelpers, CheckParentLooksAtAncestorsOnly) {
    EXPECT_TRUE(TransformExtensions::CheckParent(leaf->transform(), mid->transform()));
    EXPECT_TRUE(TransformExtensions::CheckParent(leaf->transform(), root->transform()));
    // An object is not its own parent, so the walk has to begin one level up.
    EXPECT_FALSE(TransformExtensions::CheckParent(leaf->transform(), leaf->transform()));
    EXPECT_FALSE(TransformExtensions::CheckParent(mid->transform(), leaf->transform()));
    EXPECT_FALSE(TransformExtensions::CheckParent(leaf->transform(), hidden->transform()));
    EXPECT_FALSE(TransformExtensions::CheckParent(leaf->transform(), other->transform()));
    EXPECT_FALSE(TransformExtensions::CheckParent(root->transform(), root->transform()));
}

TEST_F(HierarchyHelpers, TopmostParentComponentComesFromTheRoot) {
    // One on a parent that is not the root does not count.
    mid->AddComponent<testing_support::Recorder>();
    // The component on mid is nearer to the leaf, yet the answer is null: the helper climbs to the
    // root and asks only there.
    EXPECT_EQ(TransformExtensions::GetTopmostParentComponent<testing_support::Recorder>(leaf->transform()), nullptr);
    auto* atRoot = root->AddComponent<testing_support::Recorder>();
    EXPECT_EQ(TransformExtensions::GetTopmostParentComponent<testing_support::Recorder>(leaf->transform()), atRoot);
    // A root is its own topmost object, so starting there finds the component too.
    EXPECT_EQ(TransformExtensions::GetTopmostParentComponent<testing_support::Recorder>(root->transform()), atRoot);
    // Found on an inactive root as well: it is a lookup, not a search of live objects.
    root->SetActive(false);
    EXPECT_EQ(TransformExtensions::GetTopmostParentComponent<testing_support::Recorder>(hidden->transform()), atRoot);
}

TEST_F(HierarchyHelpers, SingleCoordinateSettersKeepTheOtherTwo) {
    // With the parent turned 90 degrees about y, the child's local x axis lies along world z. A
    // world setter that wrote to the local position would therefore move the wrong coordinate and
    // fail below.
    root->transform().setPosition(Vector3(10, 0, 0));
    root->transform().setEulerAngles(Vector3(0, 90, 0));
    mid->transform().setLocalPosition(Vector3(1, 2, 3));

    TransformExtensions::SetLocalX(mid->transform(), 5);
    TransformExtensions::SetLocalY(mid->transform(), 6);
    EXPECT_EQ(mid->transform().localPosition(), Vector3(5, 6, 3));
    TransformExtensions::SetLocalZ(mid->transform(), 7);
    EXPECT_EQ(mid->transform().localPosition(), Vector3(5, 6, 7));

    // World setters work in world space under a moved, turned parent.
    const Vector3 before = mid->transform().position();
    // The expected x and z come from the position read just before, and the comparison allows a
    // small error because the value passes through the parent's rotation and back.
    TransformExtensions::SetGlobalY(mid->transform(), -4);
    Vector3 p = mid->transform().position();
    EXPECT_NEAR(p.x, before.x, 1e-4f);
    EXPECT_NEAR(p.y, -4.0f, 1e-4f);
    EXPECT_NEAR(p.z, before.z, 1e-4f);
    // Each call starts from the position the previous one left, so the -4 set for y has to survive
    // both.
    TransformExtensions::SetGlobalX(mid->transform(), 20);
    TransformExtensions::SetGlobalZ(mid->transform(), -3);
    p = mid->transform().position();
    EXPECT_NEAR(p.x, 20.0f, 1e-4f);
    EXPECT_NEAR(p.y, -4.0f, 1e-4f);
    EXPECT_NEAR(p.z, -3.0f, 1e-4f);
}

// Stand-ins with the shape of the UI's rect transform (2D anchored position plus a 3D one), and
// of a rect whose anchored position is itself 3D.
struct Rect2D {
    // Two views of one position. Both setters update both fields, so a test may read either.
    Vector2 anchored;
    Vector3 anchored3D;
    Vector2 anchoredPosition() const { return anchored; }
    // The 2D setter leaves anchored3D.z alone, so depth changes only through the 3D setter.
    void setAnchoredPosition(Vector2 v) { anchored = v; anchored3D.x = v.x; anchored3D.y = v.y; }
    Vector3 anchoredPosition3D() const { return anchored3D; }
    void setAnchoredPosition3D(Vector3 v) { anchored3D = v; anchored = Vector2(v.x, v.y); }
};
// With no 3D accessors here, the Z helper has to fall back to the plain anchored position for such
// a type when it is compiled.
struct Rect3D {
    Vector3 anchored;
    Vector3 anchoredPosition() const { return anchored; }
    void setAnchoredPosition(Vector3 v) { anchored = v; }
};

TEST(TransformExtensions, AnchoredSettersChangeOneCoordinate) {
    Rect2D r{Vector2(1, 2), Vector3(1, 2, 3)};
    // Z goes last so that its write, which replaces the whole 3D position, must carry over the 5
    // and 6 set through the 2D view.
    TransformExtensions::SetAnchoredX(r, 5);
    TransformExtensions::SetAnchoredY(r, 6);
    TransformExtensions::SetAnchoredZ(r, 7);
    EXPECT_EQ(r.anchored3D, Vector3(5, 6, 7));
    EXPECT_EQ(r.anchored, Vector2(5, 6));

    Rect3D q{Vector3(1, 2, 3)};
    // Here Z goes first: the later X write replaces all three coordinates and must keep the 9.
    TransformExtensions::SetAnchoredZ(q, 9);
    TransformExtensions::SetAnchoredX(q, 8);
    EXPECT_EQ(q.anchored, Vector3(8, 2, 9));
}

}  // namespace
}  // namespace game
