// Animator states, parameters, transitions, clip sampling and events on a small rig.
#include "tests/engine/anim/AnimTestSupport.h"

#include "engine/data/Reflect.h"

namespace anim_test {
// Makes Mark callable by name, which is how the events in the rig's clips reach the probe with
// their number.
SKY_COMPONENT(AnimTestProbe, engine::Component) { t.Op("Mark", &AnimTestProbe::Mark); }
}  // namespace anim_test

using namespace engine;
using anim_test::AnimTest;
using anim_test::AnimTestProbe;

namespace {

// Plain pointers into the spawned rig. They own nothing and hold only while its objects live.
struct Rig {
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    AnimTestProbe* probe = nullptr;
};

class AnimatorStates : public AnimTest {
protected:
    // Paths are looked up from the rig's root. The probe is added to that same root, since its
    // LateUpdate searches for "Arm" from its own transform.
    Rig Make() {
        Rig r;
        r.go = Spawn("TestRig");
        r.animator = r.go->GetComponent<Animator>();
        r.arm = r.go->transform().Find("Arm");
        r.hand = r.go->transform().Find("Arm/Hand");
        r.probe = r.go->AddComponent<AnimTestProbe>();
        return r;
    }
    // The angle to the identity has no sign: it tells how far the arm has turned, not which way.
    static float ArmPitch(const Rig& r) { return Quaternion::Angle(Quaternion::identity, r.arm->localRotation()); }
};

// Each frame is 0.02 s, so 25 frames make 0.5 s. The other frame counts for this rig rest on the
// same step.
TEST_F(AnimatorStates, DefaultStateSamplesItsLoopingClipAtKeysAndBetween) {
    Rig r = Make();
    ASSERT_TRUE(r.animator);
    Frames(25);  // 0.5 s into a 2 s swing: halfway from 0 to the 90 degree key
    // A state answers to its short name and to the name with its layer in front.
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Idle"));
    EXPECT_NEAR(ArmPitch(r), 45.0f, 0.05f);
    Frames(25);  // the key itself
    EXPECT_NEAR(ArmPitch(r), 90.0f, 0.05f);
    Frames(75);  // 2.5 s: looped round to 0.5 s
    EXPECT_NEAR(ArmPitch(r), 45.0f, 0.05f);
    // Normalized time keeps counting over loops and does not wrap: 125 frames are 2.5 s, and 2.5 /
    // 2 = 1.25.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f, 1e-4f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().loop);
    // Transforms no clip names are left alone.
    EXPECT_TRUE(r.go->transform().Find("Loose")->localPosition() == Vector3(3, 0, 0));
}

TEST_F(AnimatorStates, PoseIsWrittenAfterUpdateAndBeforeLateUpdate) {
    Rig r = Make();
    Frames(1);
    EXPECT_GT(ArmPitch(r), 1.0f);  // 0.02 s of a 90 degree swing over 1 s
    // The probe copied the rotation during LateUpdate. Had the pose been written later, the copy
    // would lag behind the arm by the frame's 1.8 degrees.
    EXPECT_LT(AnimatorStates::AngleBetween(r.probe->lateArm, r.arm->localRotation()), 1e-3f);
}

TEST_F(AnimatorStates, NonLoopingClipHoldsItsLastKeyAndFiresEventsOnce) {
    Rig r = Make();
    // Raise lasts 1 s and lifts the arm from y = 1 to y = 2, so 25 frames bring it to 1.5.
    r.animator->Play("Raise");
    Frames(25);  // 0.5 s
    EXPECT_NEAR(r.arm->localPosition().y, 1.5f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(r.hand->localRotation(), Quaternion::Euler(0, 0, 45)), 0.0f, 0.05f);  // one key holds
    EXPECT_EQ(r.probe->marks, std::vector<int>({7}));
    Frames(25);
    EXPECT_NEAR(r.arm->localPosition().y, 2.0f, 1e-4f);
    EXPECT_EQ(r.probe->marks, std::vector<int>({7, 9}));
    // 70 frames in all are 1.4 s, or 1.4 in normalized time for this 1 s clip. Six more give 1.52
    // and pass the exit time.
    Frames(20);  // past the end, before the exit time of 1.5
    EXPECT_NEAR(r.arm->localPosition().y, 2.0f, 1e-4f);
    EXPECT_FALSE(r.animator->GetCurrentAnimatorStateInfo().loop);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsTag("Action"));
    Frames(6);  // exit time passed: back to Idle, and the position it no longer animates returns to rest
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_NEAR(r.arm->localPosition().y, 1.0f, 1e-4f);
    // Neither holding the last key nor leaving the state may fire an event again.
    EXPECT_EQ(r.probe->marks.size(), 2u);
}

TEST_F(AnimatorStates, PlayKeepsAPlayingStateUnlessGivenATime) {
    Rig r = Make();
    r.animator->Play("Raise");
    Frames(10);
    const float before = r.animator->GetCurrentAnimatorStateInfo().normalizedTime;
    // Without a time, Play leaves the running state alone: normalized time goes on from 0.2 to
    // 0.22.
    r.animator->Play("Raise");
    Frames(1);
    EXPECT_GT(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, before);
    // An explicit time restarts even the playing state, so one frame later it stands at 0.02.
    r.animator->Play("Raise", 0, 0.0f);
    Frames(1);
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.02f, 1e-5f);
    // An unknown name only logs a warning, and the current state goes on.
    r.animator->Play("NoSuchState");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "state 'NoSuchState' could not be found"));
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Raise"));
}

TEST_F(AnimatorStates, ParametersDriveTransitionsAndCrossFades) {
    Rig r = Make();
    Frames(1);
    EXPECT_TRUE(r.animator->GetBool("grounded"));  // controller default
    r.animator->SetBool("grounded", false);
    // This frame notices the changed parameter and starts the fade, but adds no time to it. The 12
    // frames that follow are therefore exactly 0.24 s, and y is 1 + 2 * 0.48 = 1.96.
    Frames(1);
    EXPECT_TRUE(r.animator->IsInTransition());
    EXPECT_TRUE(r.animator->GetNextAnimatorStateInfo().IsName("Air"));
    Frames(12);  // 0.24 s into a 0.5 s fade from y = 1 to the flying y = 3
    EXPECT_NEAR(r.arm->localPosition().y, 1.0f + 2.0f * 0.24f / 0.5f, 1e-3f);
    // 12 + 13 frames are the full 0.5 s, at which point Air becomes the current state.
    Frames(13);
    EXPECT_FALSE(r.animator->IsInTransition());
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Air"));
    EXPECT_NEAR(r.arm->localPosition().y, 3.0f, 1e-4f);
    r.animator->SetBool(Animator::StringToHash("grounded"), true);  // by id
    // One frame is enough on the way back, with no 0.5 s fade to wait for.
    Frames(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(AnimatorStates, TriggersAreConsumedAndIntConditionsCompare) {
    Rig r = Make();
    r.animator->SetTrigger("jump");
    Frames(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Jump"));
    // 60 frames are 1.2 s. A trigger that stayed set would send Idle into Jump again.
    Frames(60);  // Jump plays to its exit time and returns; the trigger does not fire again
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    // The values 1 and 2 lie on either side of the condition: the first must leave Idle in place,
    // the second must lead to Lean.
    r.animator->SetInteger("mode", 1);
    Frames(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    r.animator->SetInteger("mode", 2);
    Frames(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Lean"));
}

TEST_F(AnimatorStates, BlendTreeFollowsItsParameter) {
    Rig r = Make();
    r.animator->Play("Lean");
    // Roll and clip length blend together. A lean of -0.5 lies midway between the poses at -1 and
    // 0, so roll is 20 and length 1.5. A lean of 5 is beyond the last pose and gives the same as
    // 1.
    const struct {
        float lean, roll, length;
    } cases[] = {{1.0f, -40.0f, 3.0f}, {-1.0f, 40.0f, 1.0f}, {0.0f, 0.0f, 2.0f}, {-0.5f, 20.0f, 1.5f}, {5.0f, -40.0f, 3.0f}};
    for (const auto& c : cases) {
        r.animator->SetFloat("lean", c.lean);
        Frames(1);
        // An Euler angle may read 320 where -40 is meant. DeltaAngle brings it back to a signed
        // turn that can be compared.
        const float roll = Mathf::DeltaAngle(0.0f, r.arm->localEulerAngles().z);
        EXPECT_NEAR(roll, c.roll, 0.05f) << "lean " << c.lean;
        EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().length, c.length, 1e-4f) << "lean " << c.lean;
    }
}

TEST_F(AnimatorStates, SpeedsScaleTimeAndTimeScaleZeroHoldsThePose) {
    Rig r = Make();
    // The two speeds multiply: 2 * 0.5 = 1, so 25 frames are 0.5 s of the 2 s clip, or 0.25.
    // Ignoring either one would give 0.125 or 0.5.
    r.animator->SetFloat("speed", 2.0f);  // the Idle state's speed parameter
    r.animator->setSpeed(0.5f);
    Frames(25);
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4f);
    const Quaternion held = r.arm->localRotation();
    Time::setTimeScale(0.0f);
    Frames(10);
    EXPECT_LT(Quaternion::Angle(held, r.arm->localRotation()), 1e-3f);
    // The time scale is still 0, yet 25 frames now add 0.25. The 10 frozen frames must not be made
    // up for, as that would give 0.6.
    r.animator->setUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Frames(25);
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f);
    // The time scale is set through a static call and does not belong to this rig, so it is put
    // back to normal.
    Time::setTimeScale(1.0f);
}

TEST_F(AnimatorStates, UnknownParametersAreReportedOnceAndIgnored) {
    Rig r = Make();
    // Three calls with the same unknown name, of which only one may log. The loop below counts the
    // matching entries.
    for (int i = 0; i < 3; ++i) r.animator->SetFloat("LightIsOn", 1.0f);
    r.animator->SetFloat("grounded", 1.0f);  // a bool, not a float
    int warnings = 0;
    for (const auto& e : log->Entries()) warnings += e.message.find("'LightIsOn' does not exist") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "parameter 'grounded' is a Bool"));
    // The setter of the wrong type must leave the value alone, here the controller's default of
    // true.
    EXPECT_TRUE(r.animator->GetBool("grounded"));
}

TEST_F(AnimatorStates, DisablingResetsTheStateMachineUnlessAskedToKeepIt) {
    Rig r = Make();
    r.animator->Play("Air");
    r.animator->SetBool("grounded", false);
    Frames(2);
    r.animator->setEnabled(false);
    Frames(3);
    r.animator->setEnabled(true);
    // Checked without running a frame: enabling by itself brings back the default state, and the
    // next line shows the parameters return to their defaults as well.
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(r.animator->GetBool("grounded"));
    r.animator->setKeepAnimatorStateOnDisable(true);
    // No frame runs between Play and the switch-off, so the state must be kept even though it was
    // never sampled.
    r.animator->Play("Raise");
    r.animator->setEnabled(false);
    r.animator->setEnabled(true);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Raise"));
}

TEST_F(AnimatorStates, CopiesPlayOnTheirOwn) {
    Rig a = Make();
    Frames(5);
    // Copied from a rig that is already playing. The copy's animator has to drive its own
    // transforms: with bindings left on the source, Raise would move the arm of the original.
    GameObject* copyGo = Instantiate(a.go);
    Animator* b = copyGo->GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    b->Play("Raise");
    Frames(1);
    EXPECT_TRUE(a.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo().IsName("Raise"));
    // One frame of Raise puts the copy's arm at about y = 1.02, while the original stays at 1.
    EXPECT_GT(copyGo->transform().Find("Arm")->localPosition().y, 1.0f);
    EXPECT_NEAR(a.arm->localPosition().y, 1.0f, 1e-5f);
}

// Controllers that name what does not exist fail to load, with the reason.
TEST(AnimatorControllerFiles, BadNamesFailTheLoad) {
    // Each body is a fragment of JSON, placed after the "type" entry when the file is written
    // below. The message is a part of the expected error.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"("states": [{"name": "A", "motion": "Missing"}])", "state 'A': no clip 'Missing'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p", "mode": "If"}]}])",
         "no state 'B'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "p", "mode": "If"}]}])",
         "no parameter 'p'"},
        {R"("parameters": [{"name": "f"}], "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "If"}]}])",
         "does not suit parameter 'f'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}])", "neither conditions nor an exit time"},
        {R"("states": [{"name": "A"}], "defaultState": "Z")", "no default state 'Z'"},
        {R"("clips": [{"name": "C", "curves": [{"path": "X", "rotation": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}]}], "states": [{"name": "A"}])",
         "key times must rise"},
        {R"("clips": [{"name": "C", "curves": [{"rotation": [[0, [0, 0, 0]]]}]}], "states": [{"name": "A"}])",
         "either a \"path\" or a \"bone\""},
    };
    for (const auto& c : cases) {
        // Every case gets its own content directory and engine, so the name "Bad" can be used
        // again without meeting an asset loaded earlier.
        testing_support::ScratchDir dir("anim-bad");
        dir.Write("build.json", R"({"scenes": []})");
        dir.Write("tags.json", R"({"tags": [], "layers": {}})");
        dir.Write("assets/Bad.json", std::string(R"({"type": "AnimatorController", )") + c.body + "}");
        // Declared before the engine, so it is there for start-up and loading and is destroyed
        // only after the engine.
        LogCapture log;
        EngineOptions options;
        options.contentDir = dir.path();
        Engine engine(options);
        EXPECT_EQ(Resources::Load<AnimatorController>("Bad"), nullptr) << c.body;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.body << "\n" << log.Dump();
        // The log has to name the file as well as the reason, so that whoever edits the content
        // can find it.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad.json")) << log.Dump();
    }
}

}  // namespace
