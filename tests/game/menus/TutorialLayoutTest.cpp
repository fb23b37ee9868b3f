// The first-visit tutorials as the game's own content lays them out, on a 16:9 screen and on a
// wide phone: each step's caption bubble draws over whatever it overlaps (a panel drawn later
// would hide it), and the race's pointing hand stays off the words of its coach card.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/menus/TutorialManager.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

class TutorialLayoutTest : public menu_test::MenuTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Resize(GetParam().first, GetParam().second);
    }

    static engine::Rect RectOf(engine::GameObject& go) {
        return engine::RectTransform::Of(go).ScreenRect();
    }
    // Visible graphics under `t`, in the order they draw (a parent before its children).
    static void DrawOrder(engine::Transform& t, std::vector<engine::GameObject*>& out) {
        engine::GameObject& go = t.gameObject();
        if (!go.activeInHierarchy()) return;
        if (auto* g = go.GetComponent<engine::Graphic>(); g && g->enabled() && g->color().a > 0.3f) out.push_back(&go);
        for (int i = 0; i < t.childCount(); ++i) DrawOrder(*t.GetChild(i), out);
    }
    static bool Within(const engine::GameObject& go, const engine::GameObject& root) {
        for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
            if (t == &root.transform()) return true;
        }
        return false;
    }
    // What draws over the step's caption bubble, by name; empty when nothing does.
    static std::string OverCaption(const std::string& step) {
        engine::GameObject* bubble = Find(step + "/TutorialMarker/Bubble");
        EXPECT_TRUE(bubble && bubble->activeInHierarchy()) << step << " shows no caption";
        if (!bubble || !bubble->activeInHierarchy()) return "";
        engine::Canvas::ForceUpdateCanvases();
        std::vector<engine::GameObject*> order;
        DrawOrder(bubble->GetComponentInParent<engine::Canvas>()->rootCanvas()->transform(), order);
        std::string over;
        bool after = false;
        for (engine::GameObject* go : order) {
            if (go == bubble) after = true;
            else if (after && !Within(*go, *bubble) && RectOf(*go).Overlaps(RectOf(*bubble))) over += go->name() + " ";
        }
        return over;
    }
};

TEST_P(TutorialLayoutTest, EveryCaptionDrawsOverWhatItOverlaps) {
    ASSERT_TRUE(Load("MainMenu")) << log->Dump();
    EXPECT_EQ(OverCaption("Menu/MenuPanel/Settings"), "");

    ASSERT_TRUE(Load("LevelSelection")) << log->Dump();
    EXPECT_EQ(OverCaption("Canvas/Carousel/Viewport/Content/Level 1"), "");

    ASSERT_TRUE(Load("BikeSelection")) << log->Dump();
    for (const char* step : {"Canvas/Next", "Canvas/Riders", "Canvas/Bikes"}) {
        EXPECT_EQ(OverCaption(step), "") << step;
        Tap(step);
    }
}

TEST_P(TutorialLayoutTest, TheRacesHandStaysOffTheWordsOfEachCard) {
    ASSERT_TRUE(Load("GamePlay")) << log->Dump();
    Frames(70);  // the tutorial starts a second in
    TutorialManager* tutorial = TutorialManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    for (int i = 0; i < 3; ++i) {
        const std::string card = "RaceUI/Tutorial/Card" + std::to_string(i);
        ASSERT_TRUE(Shown(card)) << card;
        engine::Canvas::ForceUpdateCanvases();
        ASSERT_TRUE(tutorial->handImage && tutorial->handImage->activeInHierarchy());
        EXPECT_FALSE(RectOf(*tutorial->handImage).Overlaps(RectOf(*Find(card + "/Words")))) << card;
        Tap(card + "/Step");
    }
    EXPECT_FALSE(Shown("RaceUI/Tutorial/Card2"));
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& screen) {
                             return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

}  // namespace
}  // namespace game
