// The garage on a fixture scene (bikes: 0 owned, 1 for 800 coins, 2 free but locked; riders: 0
// owned, 1 for 500): what the first visit shows and stores, buying with enough and too few coins
// (a negative balance counts as 0), selecting, browsing round both ends, the notification's 2 s,
// and the turntable's spin and finger drag.
#include "game/menus/SelectionManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ObjectRotator.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

class GarageTest : public menu_test::MenuTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("menus"); }

    SelectionManager* Open() {
        EXPECT_TRUE(Load("Garage")) << log->Dump();
        return engine::FindObjectOfType<SelectionManager>();
    }
    static std::string TextOf(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->text(); }
    static float FillOf(const std::string& path) { return Find(path)->GetComponent<engine::Image>()->fillAmount(); }
    // The visible models, the shown buttons and badges in one line: what a player sees.
    static std::string Seen() {
        std::string s;
        for (const char* m : {"Bike0", "Bike1", "Bike2", "Rider0", "Rider1"}) {
            if (Shown(std::string("Turntable/") + m)) s += m;
        }
        for (const char* c : {"Unlock", "SelectBike", "SelectRider", "PriceBadge", "RiderPriceBadge"}) {
            if (Shown(std::string("Canvas/") + c)) s += std::string(" ") + c;
        }
        return s;
    }
    static std::string Note() { return Shown("Canvas/Notification") ? TextOf("Canvas/Notification/Text") : ""; }
};

TEST_F(GarageTest, FirstVisitShowsTheOwnedStarterAndSelectsIt) {
    PlayerPrefs::SetInt(PrefKeys::UnlockedBike, 2);  // a stale selection from elsewhere
    Open();
    EXPECT_EQ(Seen(), "Bike0 SelectBike");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 0);
    EXPECT_EQ(TextOf("Canvas/Coins"), "0");
    EXPECT_FLOAT_EQ(FillOf("Canvas/Brake"), 0.5f);
    EXPECT_FLOAT_EQ(FillOf("Canvas/Acceleration"), 0.6f);
    EXPECT_FLOAT_EQ(FillOf("Canvas/Control"), 0.7f);
}

TEST_F(GarageTest, BrowsingWrapsRoundAndNeverSelects) {
    Open();
    Tap("Canvas/Previous");
    EXPECT_EQ(Seen(), "Bike2 Unlock PriceBadge");
    Tap("Canvas/Next");
    EXPECT_EQ(Seen(), "Bike0 SelectBike");
    Tap("Canvas/Next");
    EXPECT_EQ(Seen(), "Bike1 Unlock PriceBadge");
    EXPECT_EQ(TextOf("Canvas/Price"), "800");
    EXPECT_FLOAT_EQ(FillOf("Canvas/Acceleration"), 0.9f);
    Tap("Canvas/Next");
    Tap("Canvas/Next");
    EXPECT_EQ(Seen(), "Bike0 SelectBike");

    Tap("Canvas/Riders");
    Tap("Canvas/Next");
    EXPECT_EQ(Seen(), "Rider1 Unlock RiderPriceBadge") << "a locked rider: its badge, the unlock button, no select";
    EXPECT_EQ(TextOf("Canvas/Price"), "500");
    EXPECT_EQ(TextOf("Canvas/RiderPrice"), "500");
    Tap("Canvas/Next");
    EXPECT_EQ(Seen(), "Rider0 SelectRider");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedCharacter, -1), 0);
}

TEST_F(GarageTest, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
    struct Case {
        int stored;          // the balance before
        int steps;           // Next presses to the bike: 1 is the 800-coin bike, 2 the free one
        bool bought;
        int storedAfter;
        const char* shown;   // both coin texts after the press
        const char* note;
    };
    const Case cases[] = {
        {900, 1, true, 100, "100", "Item Purchased Successfully"},
        {800, 1, true, 0, "0", "Item Purchased Successfully"},
        {799, 1, false, 799, "799", "Not Enough Coins"},
        {-300, 1, false, -300, "0", "Not Enough Coins"},
        {-300, 2, true, 0, "0", "Item Purchased Successfully"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " coins, bike " + std::to_string(c.steps));
        PlayerPrefs::ResetInMemory();
        PlayerPrefs::SetInt(PrefKeys::Coins, c.stored);
        Open();
        EXPECT_EQ(TextOf("Canvas/Total"), std::to_string(std::max(c.stored, 0))) << "a debt reads 0 on the header too";
        EXPECT_EQ(TextOf("Canvas/Coins"), std::to_string(std::max(c.stored, 0)));
        for (int i = 0; i < c.steps; ++i) Tap("Canvas/Next");
        Tap("Canvas/Unlock");
        const std::string bike = "Bike" + std::to_string(c.steps);
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins, 12345), c.storedAfter);
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::BikeUnlockedKey(c.steps), 0), c.bought ? 1 : 0);
        EXPECT_EQ(TextOf("Canvas/Coins"), c.shown);
        EXPECT_EQ(TextOf("Canvas/Total"), c.shown);
        EXPECT_EQ(Note(), c.note);
        EXPECT_EQ(Seen(), c.bought ? bike + " SelectBike" : bike + " Unlock PriceBadge");
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 0) << "a purchase does not select";
    }
}

TEST_F(GarageTest, PurchasesLastAndKeepTheBikesOwnStats) {
    PlayerPrefs::SetInt(PrefKeys::Coins, 900);
    Open();
    Tap("Canvas/Next");
    Tap("Canvas/Unlock");
    EXPECT_FLOAT_EQ(FillOf("Canvas/Brake"), 0.2f);
    EXPECT_FLOAT_EQ(FillOf("Canvas/Acceleration"), 0.9f);
    EXPECT_FLOAT_EQ(FillOf("Canvas/Control"), 0.4f);
    Tap("Canvas/SelectBike");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 1);
    EXPECT_EQ(Note(), "Current bike is already Selected");

    // The next visit opens on the selected bike, owned now, and keeps the selection; bike 0's
    // absent flag still means owned.
    Open();
    EXPECT_EQ(Seen(), "Bike1 SelectBike");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 1) << "a visit keeps the player's bike";
    Tap("Canvas/Previous");
    EXPECT_EQ(Seen(), "Bike0 SelectBike");
    EXPECT_EQ(TextOf("Canvas/Coins"), "100");
    // A selection that is not owned (any more, or from another build) opens on the first bike.
    PlayerPrefs::SetInt(PrefKeys::BikeUnlockedKey(1), 0);
    Open();
    EXPECT_EQ(Seen(), "Bike0 SelectBike");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 0);
}

TEST_F(GarageTest, SelectingALockedItemDoesNothingAndAnOwnedRiderIsStored) {
    PlayerPrefs::SetInt(PrefKeys::Coins, 1000);
    SelectionManager* garage = Open();
    Tap("Canvas/Next");
    garage->bikeselected();  // its select button is hidden; the call alone must not select
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 0);
    EXPECT_EQ(Note(), "");

    Tap("Canvas/Riders");
    Tap("Canvas/Next");
    garage->characterselected();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedCharacter, -1), 0);
    Tap("Canvas/Unlock");
    Tap("Canvas/SelectRider");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedCharacter, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CharacterUnlockedKey(1), 0), 1);
    EXPECT_EQ(Note(), "Current character is already Selected");
    EXPECT_NE(log->Dump().find("character selected is1"), std::string::npos);
}

TEST_F(GarageTest, ANotificationHidesTwoSecondsAfterItStarts) {
    Open();
    Tap("Canvas/Next");
    Tap("Canvas/Unlock");
    EXPECT_EQ(Note(), "Not Enough Coins");
    Frames(90);  // 1.8 s, with the taps' frames about 1.9 s since it showed
    EXPECT_EQ(Note(), "Not Enough Coins");
    Frames(10);
    EXPECT_EQ(Note(), "");
}

// The finger on a phone, the left mouse button on a desktop.
class TurntableTest : public GarageTest, public ::testing::WithParamInterface<bool> {
protected:
    void Press(engine::Vector2 p) {
        if (finger) FingerDown(1, p);
        else MouseButton(p, true);
    }
    void Move(engine::Vector2 p) {
        if (finger) FingerMove(1, p);
        else MouseMove(p);
    }
    void Release(engine::Vector2 p) {
        if (finger) FingerUp(1, p);
        else MouseButton(p, false);
    }
};

TEST_P(TurntableTest, ItSpinsAndAPressOnTheTouchAreaTurnsItByTheOffset) {
    finger = GetParam();
    Open();
    engine::Transform& table = Find("Turntable")->transform();
    auto heading = [&] { return table.eulerAngles().y; };
    const float start = heading();
    Frames(10);  // 0.2 s at 50 deg/s
    EXPECT_NEAR(engine::Mathf::DeltaAngle(start, heading()), 10.0f, 0.01f);

    const engine::Vector2 down = CentreOf("Canvas/TouchArea");
    Move(down);
    Press(down);
    Frames(1);
    EXPECT_TRUE(ObjectRotator::instance()->isDragging);
    EXPECT_FALSE(ObjectRotator::instance()->isRotating);
    Move(down + engine::Vector2(-100, 0));
    Frames(1);
    const float held = heading();
    Frames(10);  // held 100 px left of where it went down: +100 deg/s about the world's up
    EXPECT_NEAR(engine::Mathf::DeltaAngle(held, heading()), 20.0f, 0.05f);
    Release(down + engine::Vector2(-100, 0));
    Frames(1);
    EXPECT_FALSE(ObjectRotator::instance()->isDragging);
    EXPECT_TRUE(ObjectRotator::instance()->isRotating);

    // A press that goes down outside the touch area leaves the spin alone.
    const engine::Vector2 tab = CentreOf("Canvas/Bikes");
    Move(tab);
    Press(tab);
    Frames(1);
    EXPECT_FALSE(ObjectRotator::instance()->isDragging);
    EXPECT_TRUE(ObjectRotator::instance()->isRotating);
    Release(tab);
    Frames(1);
}

INSTANTIATE_TEST_SUITE_P(MouseAndFinger, TurntableTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Finger" : "Mouse"; });

}  // namespace
}  // namespace game
