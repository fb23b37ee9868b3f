// Delayed calls and timed sequences: when they run, how they stop, and how the time scale
// holds them.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "tests/support/TestComponents.h"

using namespace engine;
using testing_support::Recorder;

namespace {

// Checks coroutines, delayed calls by name and delayed destruction by counting frames of 0.02 s.
// Tests start something on a component, move the clock on with Frames() and compare counters,
// marks or the log with what that many frames should give. Sequencer supplies the routines and the
// Scheduling fixture holds one ready to start them on, while tests of calls by name make a
// Recorder of their own. Changes of time scale come between runs of frames, so one test sees the
// same wait both held and released.
class Sequencer : public Component {
public:
    std::vector<std::string> marks;
    // The routines still advance frame by frame with this false, so they do not depend on the
    // component being updated.
    bool WantsUpdates() const override { return false; }

    Routine Waits() {
        marks.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await Wait(0.1f);
        marks.push_back("waited@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        marks.push_back("next@" + std::to_string(Time::frameCount()));
        co_await Inner();
        marks.push_back("after-inner@" + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        marks.push_back("inner@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        marks.push_back("inner-done@" + std::to_string(Time::frameCount()));
    }
    // Counts before it waits, so starting it already gives 1, and n frames later ticks is n + 1.
    // The suspended routine keeps the reference, so the counter must outlive every resume.
    Routine Forever(int& ticks) {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // Waits before it counts, unlike Forever, so ticks equals the physics steps since the start.
    Routine PhysicsTicks(int& ticks) {
        for (;;) {
            co_await NextPhysicsStep();
            ++ticks;
        }
    }
    Routine GameSeconds(float seconds, bool& done) {
        co_await Wait(seconds);
        done = true;
    }
    Routine RealSeconds(float seconds, bool& done) {
        co_await WaitRealtime(seconds);
        done = true;
    }
};

class Scheduling : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seq = GameObject::Create("seq")->AddComponent<Sequencer>();
    }
    Sequencer* seq = nullptr;
};

TEST_F(Scheduling, SequenceRunsToFirstWaitAtOnceThenByFrames) {
    seq->StartCoroutine(seq->Waits());
    EXPECT_EQ(seq->marks, (std::vector<std::string>{"begin@0"}));
    Frames(10);
    // 0.1 s of 0.02 s frames: due in frame 5; then one frame; the nested routine runs inline.
    EXPECT_EQ(seq->marks, (std::vector<std::string>{"begin@0", "waited@5", "next@6", "inner@6", "inner-done@7",
                                                    "after-inner@7"}));
}

TEST_F(Scheduling, StopByHandleAndStopAll) {
    int a = 0, b = 0;
    CoroutineHandle ha = seq->StartCoroutine(seq->Forever(a));
    seq->StartCoroutine(seq->Forever(b));
    Frames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
    // The handle stops one routine of two on the same component: a stays at 4 while b goes on to
    // 7.
    seq->StopCoroutine(ha);
    Frames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 7);
    seq->StopAllCoroutines();
    Frames(3);
    EXPECT_EQ(b, 7);
}

TEST_F(Scheduling, SequencesEndWithTheirObject) {
    int ticks = 0;
    seq->StartCoroutine(seq->Forever(ticks));
    seq->gameObject().SetActive(false);
    Frames(3);
    EXPECT_EQ(ticks, 1);
    seq->gameObject().SetActive(true);
    EXPECT_FALSE(seq->StartCoroutine(Routine()));  // an empty routine is refused quietly
    seq->StartCoroutine(seq->Forever(ticks));
    Object::Destroy(&seq->gameObject());  // takes effect at the end of the next frame
    Frames(3);
    // The new routine adds one when started and one in the next frame: 1 + 2 = 3. A first routine
    // revived by SetActive(true) would have pushed the count higher.
    EXPECT_EQ(ticks, 3);
}

TEST_F(Scheduling, PhysicsStepWaitsFollowTheFixedSteps) {
    int ticks = 0;
    seq->StartCoroutine(seq->PhysicsTicks(ticks));
    Frames(5);
    EXPECT_EQ(ticks, 5);
    Time::setTimeScale(0.5f);  // a physics step every other frame
    // Six frames at half speed are 0.06 s of game time, three steps of 0.02 s, so 5 becomes 8.
    Frames(6);
    EXPECT_EQ(ticks, 8);
}

TEST_F(Scheduling, TimeScaleZeroHoldsGameTimeButNotRealTime) {
    bool game = false, real = false;
    seq->StartCoroutine(seq->GameSeconds(0.5f, game));
    seq->StartCoroutine(seq->RealSeconds(0.5f, real));
    // Set after both waits have begun, so the scale has to hold a wait already in progress.
    Time::setTimeScale(0.0f);
    Frames(100);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::setTimeScale(1.0f);
    // 26 frames are 0.52 s, one frame past the wait, which leaves room for rounding.
    Frames(26);
    EXPECT_TRUE(game);
}

TEST_F(Scheduling, DelayedCallsByNameHonourTimeScaleAndCancel) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    r->Invoke("Ping", 0.5f);
    Time::setTimeScale(0.0f);
    Frames(100);
    EXPECT_EQ(r->pings, 0);
    Time::setTimeScale(1.0f);
    // 24 frames are 0.48 s, just short of the delay; the two after them reach 0.52 s.
    Frames(24);
    EXPECT_EQ(r->pings, 0);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    Frames(2);
    EXPECT_EQ(r->pings, 1);
    EXPECT_FALSE(r->IsInvoking());

    r->InvokeRepeating("Ping", 0.1f, 0.1f);
    Frames(23);  // 0.46 s: four repeats
    EXPECT_EQ(r->pings, 5);
    r->CancelInvoke("Ping");
    // Left running, the repeats due at 0.5 to 0.9 s would fall in these frames and add five.
    Frames(25);
    EXPECT_EQ(r->pings, 5);
}

TEST_F(Scheduling, UnknownOrArgumentTakingOperationsAreRefusedWithAnError) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    r->Invoke("Pong", 0.1f);
    r->Invoke("SetLabel", 0.1f);
    // No frame has run yet, so both calls are refused by Invoke itself and not when they would
    // fall due.
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Trying to Invoke method: Recorder.Pong couldn't be called."));
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(Scheduling, DelayedCallsStopWithTheirComponent) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    r->Invoke("Ping", 0.1f);
    Object::Destroy(r);
    Frames(10);  // would crash or ping if the call outlived the component
    EXPECT_FALSE(log->Contains(LogLevel::Error, "Ping"));
}

TEST_F(Scheduling, DelayedDestroy) {
    Ref<GameObject> go = GameObject::Create("doomed");
    Object::Destroy(go.get(), 0.1f);
    // 0.08 s, then 0.12 s below, bracket the 0.1 s delay. The Ref turns false once its object is
    // gone, so the check needs no access to the object.
    Frames(4);
    EXPECT_TRUE(go);
    Frames(2);
    EXPECT_FALSE(go);
}

}  // namespace
