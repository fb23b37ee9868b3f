// The three menu tutorials on a small fixture scene each (three steps, one other control, a
// hand): step gating, where the hand goes, the markers, the stored flag, the skip on a later
// visit, and nothing at all in a scene of another name.
#include "game/menus/Tutorials.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

struct Member {
    const char* scene;       // also the flag's key
    engine::Vector2 hand;    // the hand's offset on its step
    bool markerOnEachStep;   // the main menu's marks only the first step
};

const Member kMembers[] = {
    {"MainMenu", {0, 86}, false},
    {"LevelSelection", {0, 78}, true},
    {"BikeSelection", {80, 0}, true},
};

class TutorialTest : public menu_test::MenuTest, public ::testing::WithParamInterface<Member> {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("menus"); }

    static engine::Button* Step(int i) { return Find("Canvas/Step" + std::to_string(i))->GetComponent<engine::Button>(); }
    static engine::Button* Other() { return Find("Canvas/Other")->GetComponent<engine::Button>(); }
    static TutorialSteps* Tutorial() { return engine::FindObjectOfType<TutorialSteps>(true); }
    static engine::GameObject* Hand() { return Tutorial()->handImage.get(); }
    static bool Marker(int i) { return Shown("Canvas/Step" + std::to_string(i) + "/Marker"); }
    static std::string Pressable() {
        std::string s;
        for (int i = 0; i < 3; ++i) s += Step(i)->interactable() ? '1' : '0';
        return s + (Other()->interactable() ? "+" : "-");
    }
    // The step the hand points at, -1 for none; checks the offset on the way.
    int HandStep(const Member& m) {
        engine::GameObject* hand = Hand();
        if (!hand || !hand->activeInHierarchy()) return -1;
        for (int i = 0; i < 3; ++i) {
            if (hand->transform().parent() == &Step(i)->transform()) {
                EXPECT_EQ(hand->GetComponent<engine::RectTransform>()->anchoredPosition(), m.hand);
                return i;
            }
        }
        return -1;
    }
};

TEST_P(TutorialTest, FirstVisitWalksTheStepsInOrderAndStoresTheFlag) {
    const Member m = GetParam();
    ASSERT_TRUE(Load(m.scene)) << log->Dump();
    EXPECT_EQ(Pressable(), "100-");
    EXPECT_EQ(HandStep(m), 0);
    EXPECT_TRUE(Marker(0));

    Tap("Canvas/Step2");  // out of order: not pressable
    Tap("Canvas/Other");
    EXPECT_EQ(HandStep(m), 0);
    Tap("Canvas/Step0");
    EXPECT_EQ(Pressable(), "010-");
    EXPECT_EQ(HandStep(m), 1);
    EXPECT_FALSE(Marker(0));
    EXPECT_EQ(Marker(1), m.markerOnEachStep);
    EXPECT_FALSE(PlayerPrefs::HasKey(m.scene));

    Tap("Canvas/Step1");
    Tap("Canvas/Step2");
    EXPECT_EQ(PlayerPrefs::GetInt(m.scene, -1), 1);
    EXPECT_TRUE(Tutorial()->isTutorialCompleted);
    EXPECT_EQ(Pressable(), "111+") << "finished: the scene's controls are the player's again";
    EXPECT_EQ(HandStep(m), -1) << "the hand stops pointing";
    EXPECT_FALSE(Marker(2));

    // A press after completion only rewrites the flag and frees the steps.
    PlayerPrefs::SetInt(m.scene, 7);
    Tap("Canvas/Step0");
    EXPECT_EQ(PlayerPrefs::GetInt(m.scene, -1), 1);
    EXPECT_EQ(Pressable(), "111+");
    EXPECT_EQ(Tutorial()->currentButtonIndex, 2);
}

TEST_P(TutorialTest, AnyStoredFlagSkipsItOnEntry) {
    const Member m = GetParam();
    PlayerPrefs::SetInt(m.scene, 0);
    ASSERT_TRUE(Load(m.scene)) << log->Dump();
    EXPECT_EQ(PlayerPrefs::GetInt(m.scene, -1), 1);
    EXPECT_FALSE(Shown("Canvas/Tutorial"));
    EXPECT_EQ(HandStep(m), -1);
    EXPECT_FALSE(Marker(0));
    EXPECT_EQ(Pressable(), "111+");
    Tap("Canvas/Step2");
    EXPECT_EQ(Pressable(), "111+");
}

INSTANTIATE_TEST_SUITE_P(Members, TutorialTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& p) { return std::string(p.param.scene); });

class TutorialElsewhereTest : public menu_test::MenuTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("menus"); }
};

TEST_F(TutorialElsewhereTest, DoesNothingInASceneOfAnotherName) {
    ASSERT_TRUE(Load("Elsewhere")) << log->Dump();
    for (const char* step : {"Canvas/Step0", "Canvas/Step1", "Canvas/Step2", "Canvas/Other"}) {
        EXPECT_TRUE(Find(step)->GetComponent<engine::Button>()->interactable()) << step;
    }
    EXPECT_TRUE(Shown("Canvas/Tutorial/Hand"));
    Tap("Canvas/Step0");
    EXPECT_FALSE(PlayerPrefs::HasKey("MainMenu"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Elsewhere"));
}

}  // namespace
}  // namespace game
