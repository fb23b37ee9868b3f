// The tween player: timing with and without the time scale, loops, restarts, colours, easing.
#include <gtest/gtest.h>

#include "engine/core/Colored.h"
#include "engine/core/Core.h"
#include "engine/data/Reflect.h"
#include "engine/packages/TweenPlayer.h"
#include "tests/support/EngineFixture.h"

namespace tween_test {
// Something with a colour, as a UI image would be.
class TweenSwatch : public engine::Component, public engine::IColored {
public:
    // Public, so a test can read the tweened colour directly.
    engine::Color tint = engine::Color::white;
    engine::Color color() const override { return tint; }
    void setColor(const engine::Color& c) override { tint = c; }
};
SKY_COMPONENT(TweenSwatch, engine::Component) {}
}  // namespace tween_test

using namespace engine;
using tween_test::TweenSwatch;

namespace {

// The default tween scales linearly from 1 to 2 over one second, so ScaleX reads as 1 plus the
// progress. Frames are 0.02 s long, which makes 25 of them half the tween.
class Tweens : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("Target");
        tween = go->AddComponent<TweenPlayer>();
        tween->kind = TweenKind::Scale;
        tween->from = Vector3(1, 1, 1);
        tween->to = Vector3(2, 2, 2);
        tween->duration = 1.0f;
        tween->ease = Ease::Linear;
        tween->onComplete.AddListener([this] { ++completed; });
    }
    void TearDown() override {
        // The time scale is global state; left at 0 or 0.5 it would slow or stop the tests that
        // run afterwards.
        Time::setTimeScale(1.0f);
        EngineTest::TearDown();
    }
    float ScaleX() const { return go->transform().localScale().x; }

    GameObject* go = nullptr;
    TweenPlayer* tween = nullptr;
    int completed = 0;
};

TEST_F(Tweens, PlaysOverItsDurationAndCompletesOnce) {
    Frames(1);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);  // nothing until asked
    tween->Play();
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    Frames(25);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
    Frames(25);
    EXPECT_NEAR(ScaleX(), 2.0f, 1e-4f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween->isPlaying());
    // Runs past the end to show that completion is not reported again.
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, FollowsTheTimeScaleUnlessToldNotTo) {
    Time::setTimeScale(0.5f);
    tween->Play();
    // 50 frames x 0.02 s x 0.5 = 0.5 s of tween time, so the scale is halfway at 1.5.
    Frames(50);  // one second of frames is half a second of game time
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Time::setTimeScale(0.0f);
    Frames(20);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);  // paused

    tween->ignoreTimeScale = true;
    // Restarts from 1 with the time scale still 0, so reaching 1.5 again after 25 frames can only
    // come from unscaled time.
    tween->Play();
    Frames(25);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
    Frames(25);
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, DelayHoldsTheStartAndPlayRestartsMidway) {
    tween->delay = 0.5f;
    tween->Play();
    // These 25 frames use up the 0.5 s delay exactly; the next 25 play the first half.
    Frames(25);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    Frames(25);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
    tween->Play();  // again, mid-play: from the start, delay and all
    // The scale was 1.5 a moment ago, so Play itself puts the start value back, without waiting
    // for a frame or for the delay.
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    // 0.5 s of delay and 0.5 s of play: halfway again. Without the renewed delay the tween would
    // have finished here.
    Frames(50);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Frames(25);
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, LoopsRestartOrGoBackAndForth) {
    // Each loop lasts one second, or 50 frames. Yoyo at 60 frames is 0.2 into its way back, so 2 -
    // 0.2 = 1.8; 510 frames are 10.2 s, 0.2 into the eleventh cycle. A loop count of -1 never
    // completes.
    const struct {
        TweenLoopType type;
        int loops;
        int frames;
        float scale;
        bool done;
    } cases[] = {
        {TweenLoopType::Restart, 3, 60, 1.2f, false},   // 1.2 s: 0.2 into the second cycle
        {TweenLoopType::Yoyo, 3, 60, 1.8f, false},      // coming back
        {TweenLoopType::Yoyo, 2, 100, 1.0f, true},      // ends where it began
        {TweenLoopType::Yoyo, 3, 150, 2.0f, true},      // odd count ends at the far end
        {TweenLoopType::Restart, -1, 510, 1.2f, false}, // endless
    };
    for (const auto& c : cases) {
        tween->loopType = c.type;
        tween->loops = c.loops;
        // Reset for each row, since the listener keeps adding to the same counter.
        completed = 0;
        tween->Play();
        Frames(c.frames);
        EXPECT_NEAR(ScaleX(), c.scale, 1e-3f) << c.loops << " loops, " << c.frames << " frames";
        EXPECT_EQ(completed, c.done ? 1 : 0) << c.loops << " loops";
        // Ends the rows that are still running, the endless one included, before the next row
        // changes the settings.
        tween->Stop();
    }
}

TEST_F(Tweens, PositionRotationAndColourTargets) {
    auto* swatch = go->AddComponent<TweenSwatch>();
    GameObject* other = GameObject::Create("Other");
    // Passing false keeps the child's local values, and the position tween is checked in local
    // space too.
    other->transform().SetParent(&go->transform(), false);
    other->transform().setLocalPosition(Vector3(5, 0, 0));

    tween->kind = TweenKind::Color;
    tween->fromColor = Color(1, 0, 0, 1);
    tween->toColor = Color(0, 0, 1, 0);
    // No target is set yet, so the tween colours the swatch on its own object. Halfway, red and
    // alpha have both gone from 1 to 0.5.
    tween->Play();
    Frames(25);
    EXPECT_NEAR(swatch->tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(swatch->tint.a, 0.5f, 1e-4f);

    tween->kind = TweenKind::Position;
    // From here on the tween moves another object, although the component stays on the first.
    tween->target = other;
    // The start is read from the object, (5, 0, 0), in place of the from field, which still holds
    // (1, 1, 1).
    tween->fromCurrent = true;
    tween->to = Vector3(5, 2, 0);
    tween->Play();
    Frames(50);
    EXPECT_TRUE(other->transform().localPosition() == Vector3(5, 2, 0));

    tween->kind = TweenKind::Rotation;
    tween->fromCurrent = false;
    tween->from = Vector3(0, 0, 0);
    // The angles themselves must be interpolated: as rotations, 0 and 360 degrees are the same,
    // and blending those would not turn the object at all.
    tween->to = Vector3(0, 360, 0);  // a whole turn, through Euler angles
    tween->Play();
    Frames(25);
    EXPECT_NEAR(other->transform().localEulerAngles().y, 180.0f, 0.05f);
}

TEST_F(Tweens, ColourTweenWithoutAColouredComponentWarnsOnce) {
    tween->kind = TweenKind::Color;
    tween->Play();
    Frames(5);
    // A second Play on the same component must not repeat the warning.
    tween->Play();
    int warnings = 0;
    for (const auto& e : log->Entries()) warnings += e.message.find("has no component with a colour") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by value and relies on InOutBounce being the last curve; one added after it
    // would not be checked.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << e;
    }
    EXPECT_NEAR(EaseValue(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
    // 1 - (1 - 0.5)^3 = 0.875.
    EXPECT_NEAR(EaseValue(Ease::OutCubic, 0.5f), 0.875f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);      // winds back first
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);     // overshoots
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.2f), 1.0f);  // springs past
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);  // first bounce touches down
}

TEST(TweenSceneData, PlayIsBoundInSceneDataAndOnCompleteChains) {
    testing_support::ScratchDir dir("tween-scene");
    // The content has to be on disk before the engine is built on this directory and loads scene
    // 0.
    dir.Write("build.json", R"({"scenes": [{"name": "S", "path": "scenes/S.json"}]})");
    dir.Write("tags.json", R"({"tags": [], "layers": {}})");
    dir.Write("scenes/S.json", R"({"objects": [
      {"name": "Level", "components": [
        {"type": "TweenPlayer", "kind": "Scale", "from": [1, 1, 1], "to": [1.2, 1.2, 1], "duration": 0.2,
         "ease": "OutBack", "loops": 2, "loopType": "Yoyo", "ignoreTimeScale": true,
         "onComplete": [{"target": "Done", "op": "Play"}]}]},
      {"name": "Done", "components": [{"type": "TweenPlayer", "kind": "Position", "to": [0, 5, 0], "duration": 0.1, "ease": "Linear", "from": [0, 0, 0]}]}
    ]})");
    LogCapture log;
    EngineOptions options;
    options.contentDir = dir.path();
    Engine engine(options);
    ASSERT_TRUE(engine.LoadSceneNow(0)) << log.Dump();
    auto* tween = GameObject::Find("Level")->GetComponent<TweenPlayer>();
    // Looks the operation up by name in the type registry, under the same name that onComplete
    // uses in the scene data.
    const OpInfo* play = TypeRegistry::Get().Of(*tween)->FindOp("Play");
    ASSERT_NE(play, nullptr);
    TypeRegistry::Call(*tween, *play, OpArg{});
    EXPECT_TRUE(tween->isPlaying());
    // Two loops of 0.2 s take 0.4 s, which is 20 frames. The yoyo then ends back at scale 1, not
    // at 1.2.
    engine.RunFrames(20);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_NEAR(GameObject::Find("Level")->transform().localScale().x, 1.0f, 1e-4f);
    // Completion has started the second tween, whose 0.1 s takes these 5 frames.
    engine.RunFrames(5);
    EXPECT_NEAR(GameObject::Find("Done")->transform().localPosition().y, 5.0f, 1e-4f);
}

}  // namespace
