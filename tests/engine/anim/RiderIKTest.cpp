// The game's rider (content/templates/Rider.json with RiderAnimator and RiderAvatar): its states
// follow the parameters, and the IK pass puts hands and feet on targets.
#include "tests/engine/anim/AnimTestSupport.h"

#include "engine/anim/LimbIKTargets.h"
#include "engine/anim/MaterialGroup.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/data/Reflect.h"
#include "engine/render/Renderer.h"

namespace anim_test {

// Sets one goal from OnAnimatorIK while `on`.
class IKGoalSetter : public engine::Component {
public:
    // While false, the callback still runs and is still counted, but it sets no goal. The tests
    // use this to read the plain animated pose first.
    bool on = true;
    engine::AvatarIKGoal goal = engine::AvatarIKGoal::RightHand;
    engine::Vector3 position;
    engine::Quaternion rotation;
    // At the default 0 the goal's rotation is asked for with no weight, so a test that leaves this
    // alone pulls on the limb's position.
    float rotationWeight = 0.0f;
    int calls = 0;
    // Goals and weights are written again on each call because the animator drops them after a
    // frame. The counter goes up before the `on` check, so a test can tell "called but idle" from
    // "not called at all".
    void OnAnimatorIK(int layer) override {
        ++calls;
        EXPECT_EQ(layer, 0);
        if (!on) return;
        auto* a = GetComponent<engine::Animator>();
        a->SetIKPosition(goal, position);
        a->SetIKPositionWeight(goal, 1.0f);
        a->SetIKRotation(goal, rotation);
        a->SetIKRotationWeight(goal, rotationWeight);
    }
};

}  // namespace anim_test

namespace anim_test {
// The body registers no fields: the tests set the members directly in C++, so there is nothing to
// read from scene data.
SKY_COMPONENT(IKGoalSetter, engine::Component) {}
}  // namespace anim_test

using namespace engine;
using anim_test::IKGoalSetter;

namespace {

class RiderRig : public anim_test::AnimTest {
protected:
    // Points the engine at the game's real content folder, so these tests break when the rider
    // template or its animations change.
    std::filesystem::path ContentDir() const override { return testing_support::TestData("../../content"); }
    // Calls EngineTest's SetUp by name. The ASSERTs matter: a fatal failure here makes googletest
    // skip the test body, so the tests can use rider and animator without null checks.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine->contentReady());
        rider = Spawn("Rider");
        ASSERT_NE(rider, nullptr);
        animator = rider->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_TRUE(animator->isHuman()) << log->Dump();
    }
    Transform* Bone(HumanBodyBones b) { return animator->GetBoneTransform(b); }
    // Distance between two joints in world space. IK should turn bones and not stretch them, so
    // this value must be the same before and after a pass.
    float Length(HumanBodyBones from, HumanBodyBones to) { return Vector3::Distance(Bone(from)->position(), Bone(to)->position()); }

    GameObject* rider = nullptr;
    Animator* animator = nullptr;
};

TEST_F(RiderRig, IsAboutOneSeventyFiveTallAndLoadsCleanly) {
    Transform* helmet = rider->transform().Find("Hips/Spine/Chest/Neck/Head/Helmet");
    ASSERT_NE(helmet, nullptr);
    // The helmet's origin plus 0.135 gives its top. With 1.75 ± 0.03 expected, the origin has to
    // sit between 1.585 and 1.645.
    const float top = helmet->position().y + 0.135f;
    EXPECT_NEAR(top, 1.75f, 0.03f);
    Frames(3);
    // Counted after three frames, so messages from the first updates fail the test as well as
    // those from loading. The dump prints what was logged.
    EXPECT_EQ(log->Count(LogLevel::Warning), 0) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

TEST_F(RiderRig, StatesFollowTheParametersAndTheFinishStatesPlay) {
    Frames(2);
    // The test has set no parameter yet, so this state and the two values below are what the rider
    // starts with.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Ride"));
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.0f);
    EXPECT_TRUE(animator->GetBool("grounded"));
    // Leaning follows "right": the hips roll one way for a right turn and the other for a left.
    animator->SetFloat("right", 1.0f);
    Frames(1);
    // Euler angles may come back as 0 to 360, and DeltaAngle from 0 makes them signed: 350 becomes
    // -10. Without it a small negative roll would read as a large positive one and the comparisons
    // below would fail.
    const float rollRight = Mathf::DeltaAngle(0.0f, Bone(HumanBodyBones::Hips)->localEulerAngles().z);
    animator->SetFloat("right", -1.0f);
    Frames(1);
    const float rollLeft = Mathf::DeltaAngle(0.0f, Bone(HumanBodyBones::Hips)->localEulerAngles().z);
    EXPECT_LT(rollRight, -5.0f);
    EXPECT_GT(rollLeft, 5.0f);
    animator->SetBool("grounded", false);
    // A state change takes time to blend, so the test waits 20 frames before asking for the
    // state's name.
    Frames(20);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Airborne"));
    animator->SetBool("grounded", true);
    Frames(20);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Ride"));
    for (const char* state : {"victory 1", "Armature|lossing 3", "Walk"}) {
        animator->Play(state);
        // Two frames rather than none: the state must still be current after updates have run, so
        // no transition may pull the rider straight out of it.
        Frames(2);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName(state)) << state;
    }
    // Arms up in the victory pose: the hands end above the head.
    animator->Play("victory 1");
    Frames(120);
    EXPECT_GT(Bone(HumanBodyBones::RightHand)->position().y, Bone(HumanBodyBones::Head)->position().y);
    EXPECT_EQ(log->Count(LogLevel::Warning), 0) << log->Dump();
}

TEST_F(RiderRig, HandGoesWithinAMillimetreOfAReachableTargetAndElbowKeepsItsSide) {
    auto* setter = rider->AddComponent<IKGoalSetter>();
    // The setter stays off for one frame so that the hand position and bone lengths read below
    // come from the animation alone.
    setter->on = false;
    Frames(1);
    setter->on = true;
    // Where the ride pose holds the hand, moved a little toward the shoulder: well within reach.
    const Vector3 target = Bone(HumanBodyBones::RightHand)->position() + Vector3(0.05f, 0.08f, -0.06f);
    // The offset (0.05, 0.08, -0.06) is about 0.11 long, far enough that the unaided animation
    // would miss the 1e-3 tolerance below.
    setter->position = target;
    setter->rotation = Quaternion::Euler(-90, 0, 0);
    setter->rotationWeight = 1.0f;
    // Both lengths are taken before the goal takes effect, as the reference for the checks after
    // the solve.
    const float upper = Length(HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm);
    const float lower = Length(HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand);
    Frames(2);
    EXPECT_GT(setter->calls, 0);
    EXPECT_LT(Vector3::Distance(Bone(HumanBodyBones::RightHand)->position(), target), 1e-3f);
    // The angle is in degrees. The rotation weight is 1, so the hand must take the goal's rotation
    // fully and not a blend with the animated one.
    EXPECT_LT(Quaternion::Angle(Bone(HumanBodyBones::RightHand)->rotation(), Quaternion::Euler(-90, 0, 0)), 0.1f);
    EXPECT_NEAR(Length(HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm), upper, 1e-4f);
    EXPECT_NEAR(Length(HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand), lower, 1e-4f);
    // The elbow still points down and back, as the animation bends it.
    const Vector3 bend = CurrentBendDirection(Bone(HumanBodyBones::RightUpperArm)->position(),
                                              Bone(HumanBodyBones::RightLowerArm)->position(), target);
    EXPECT_LT(bend.y, 0.0f);
}

TEST_F(RiderRig, UnreachableTargetStretchesTheLegWithoutBreakingIt) {
    auto* setter = rider->AddComponent<IKGoalSetter>();
    setter->goal = AvatarIKGoal::LeftFoot;
    setter->on = false;
    Frames(1);
    setter->on = true;
    const Vector3 hip = Bone(HumanBodyBones::LeftUpperLeg)->position();
    const float thigh = Length(HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg);
    const float shin = Length(HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot);
    // The offset is about 2.23 long, more than the whole height of a 1.75 rider, so no bend of the
    // leg can reach it.
    setter->position = hip + Vector3(-0.4f, -2.0f, 0.9f);
    Frames(2);
    EXPECT_NEAR(Length(HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg), thigh, 1e-4f);
    EXPECT_NEAR(Length(HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot), shin, 1e-4f);
    const Vector3 foot = Bone(HumanBodyBones::LeftFoot)->position();
    const Vector3 toward = (setter->position - hip).normalized();
    // With the target out of reach, the foot must end on the line from hip to target at full leg
    // length, thigh plus shin.
    EXPECT_LT(Vector3::Distance(foot, hip + toward * (thigh + shin)), 1e-3f);
    // The knee must lie on that same line, within 0.1 degrees. Together with the kept lengths this
    // shows a straight leg.
    EXPECT_LT(Vector3::Angle(Bone(HumanBodyBones::LeftLowerLeg)->position() - hip, toward), 0.1f);
}

TEST_F(RiderRig, GoalsLastOneFrameSoAReleasedLimbReturnsToTheAnimation) {
    auto* setter = rider->AddComponent<IKGoalSetter>();
    setter->on = false;
    Frames(1);
    setter->on = true;
    const Vector3 animated = Bone(HumanBodyBones::RightHand)->position();
    setter->position = animated + Vector3(0, 0.15f, 0);
    Frames(2);
    // The goal lifts the hand by 0.15, and 0.1 is enough to show that IK moved it without
    // demanding exact reach.
    EXPECT_GT(Vector3::Distance(Bone(HumanBodyBones::RightHand)->position(), animated), 0.1f);
    setter->on = false;
    Frames(1);
    // One frame without a goal is enough to let go. The 0.02 leaves room for the animation having
    // moved on since `animated` was read.
    EXPECT_LT(Vector3::Distance(Bone(HumanBodyBones::RightHand)->position(), animated), 0.02f);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    // A disabled component takes no part in the pass.
    const int calls = setter->calls;
    // Unlike `on = false`, which still counts calls, disabling the component must stop the
    // callback itself, so the counter has to stand still.
    setter->setEnabled(false);
    Frames(2);
    EXPECT_EQ(setter->calls, calls);
}

TEST_F(RiderRig, LimbTargetsPlaceAllFourLimbsOnTransforms) {
    auto* targets = rider->AddComponent<LimbIKTargets>();
    Frames(1);
    // Pairs each bone with a pointer to the matching LimbIKTargets member, so one loop can assign
    // the four targets and another can check them.
    struct Pin {
        HumanBodyBones bone;
        Ref<Transform> LimbIKTargets::*field;
        Vector3 offset;
    } pins[] = {{HumanBodyBones::LeftHand, &LimbIKTargets::leftHand, {-0.02f, 0.03f, -0.04f}},
                {HumanBodyBones::RightHand, &LimbIKTargets::rightHand, {0.02f, 0.06f, -0.05f}},
                {HumanBodyBones::LeftFoot, &LimbIKTargets::leftFoot, {0.0f, 0.04f, -0.03f}},
                {HumanBodyBones::RightFoot, &LimbIKTargets::rightFoot, {0.01f, 0.02f, 0.06f}}};
    for (auto& p : pins) {
        GameObject* t = GameObject::Create("Target");
        // Placed from the animated pose of the frame before. The offsets are at most about 0.08
        // long, small enough to keep the limbs within reach.
        t->transform().setPosition(Bone(p.bone)->position() + p.offset);
        targets->*p.field = &t->transform();
    }
    Frames(2);
    for (auto& p : pins) {
        EXPECT_LT(Vector3::Distance(Bone(p.bone)->position(), (targets->*p.field)->position()), 1e-3f) << HumanBoneName(p.bone);
    }
}

TEST_F(RiderRig, BodyPartsWearTheTorsosMaterial) {
    auto* group = rider->GetComponent<MaterialGroup>();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->source.get(), nullptr);
    auto recolored = group->source->material();  // the torso's own copy
    recolored->setColor(Color(0.1f, 0.3f, 0.9f));
    Frames(1);
    for (const auto& r : group->renderers) {
        ASSERT_NE(r.get(), nullptr);
        // Compared through sharedMaterial because material() hands a renderer its own copy, as it
        // did for the torso, and the pointers could then not match.
        EXPECT_EQ(r->sharedMaterial(), recolored) << r->gameObject().name();
    }
    // Another rider keeps its own colours.
    GameObject* other = Spawn("Rider");
    Frames(1);
    EXPECT_NE(other->GetComponent<MaterialGroup>()->renderers[0]->sharedMaterial(), recolored);
}

}  // namespace
