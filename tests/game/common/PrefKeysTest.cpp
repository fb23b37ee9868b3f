// The formatted keys and the ownership rule the garage relies on.
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::PlayerPrefs;

// Checks the text of the preference keys and how ownership is read back through them. Key spelling
// is tested without touching the store, while the ownership tests write values and then ask
// whether the item is owned. The store is shared by the whole process, so the fixture empties it
// before and after each of those tests; otherwise one test's unlocks would change another's
// defaults.
class PrefKeysTest : public ::testing::Test {
protected:
    PrefKeysTest() { PlayerPrefs::ResetInMemory(); }
    ~PrefKeysTest() override { PlayerPrefs::ResetInMemory(); }
};

// Expected keys are written out in full because saved values are found by this exact text. Index
// 12 shows that two digits go in as they are.
TEST(PrefKeys, FormattedKeysAreSpelledAsStored) {
    EXPECT_EQ(PrefKeys::BikeUnlockedKey(0), "bike_0_unlocked");
    EXPECT_EQ(PrefKeys::BikeUnlockedKey(3), "bike_3_unlocked");
    EXPECT_EQ(PrefKeys::BikeUnlockedKey(12), "bike_12_unlocked");
    EXPECT_EQ(PrefKeys::CharacterUnlockedKey(9), "character_9_unlocked");
    EXPECT_EQ(PrefKeys::CameraIndexKey(0), "CameraIndex0");
    EXPECT_EQ(PrefKeys::CameraIndexKey(1), "CameraIndex1");
}

TEST(PrefKeys, FixedKeysKeepTheirOddSpellings) {
    EXPECT_EQ(PrefKeys::UnlockedLevel, "unlockedLevel");
    EXPECT_EQ(PrefKeys::UnlockedBike, "Unlockedbike");
    EXPECT_EQ(PrefKeys::UnlockedCharacter, "Unlockedcharacter");
    EXPECT_EQ(PrefKeys::FirstttV, "FirstttV");
    EXPECT_EQ(PrefKeys::DefaultPanelActivation, "PanelActivated");
}

TEST_F(PrefKeysTest, OnlyBikeZeroAndRiderZeroAreOwnedOnAFreshInstall) {
    EXPECT_TRUE(PrefKeys::IsBikeOwned(0));
    EXPECT_TRUE(PrefKeys::IsCharacterOwned(0));
    // With nothing stored, only index 0 has an owned default. -1 is not a special case: it is an
    // index with no stored value.
    for (int index : {1, 2, 9, -1}) {
        EXPECT_FALSE(PrefKeys::IsBikeOwned(index)) << index;
        EXPECT_FALSE(PrefKeys::IsCharacterOwned(index)) << index;
    }
}

TEST_F(PrefKeysTest, OwnedExactlyWhenTheStoredValueIsOne) {
    struct Case {
        int index;
        int stored;
        bool owned;
    };
    // Ownership is a comparison with 1, not a test for nonzero, so 2 and -1 don't count. A stored
    // 0 also overrides the owned default of index 0.
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {0, 2, false}, {0, -1, false},
                          {3, 1, true},  {3, 0, false}, {3, 2, false}, {3, -1, false}};
    for (const Case& c : cases) {
        // Indexes repeat in the table, so the store is emptied for each row to keep an earlier
        // value out of the result.
        PlayerPrefs::ResetInMemory();
        PlayerPrefs::SetInt(PrefKeys::BikeUnlockedKey(c.index), c.stored);
        PlayerPrefs::SetInt(PrefKeys::CharacterUnlockedKey(c.index), c.stored);
        EXPECT_EQ(PrefKeys::IsBikeOwned(c.index), c.owned) << "bike " << c.index << " stored " << c.stored;
        EXPECT_EQ(PrefKeys::IsCharacterOwned(c.index), c.owned) << "rider " << c.index << " stored " << c.stored;
    }
}

TEST_F(PrefKeysTest, BikeAndRiderOwnershipAreSeparateKeys) {
    PlayerPrefs::SetInt(PrefKeys::BikeUnlockedKey(4), 1);
    EXPECT_TRUE(PrefKeys::IsBikeOwned(4));
    EXPECT_FALSE(PrefKeys::IsCharacterOwned(4));
    // Taking away rider 0's default must leave bike 0's in place.
    PlayerPrefs::SetInt(PrefKeys::CharacterUnlockedKey(0), 0);
    EXPECT_FALSE(PrefKeys::IsCharacterOwned(0));
    EXPECT_TRUE(PrefKeys::IsBikeOwned(0));
}

TEST_F(PrefKeysTest, AFloatUnderAnOwnershipKeyDoesNotCountAsOwned) {
    // The stored type matters: reading an int where a float was saved yields the caller's default,
    // which is not owned for bike 2.
    PlayerPrefs::SetFloat(PrefKeys::BikeUnlockedKey(2), 1.0f);
    EXPECT_FALSE(PrefKeys::IsBikeOwned(2));
    PlayerPrefs::SetFloat(PrefKeys::BikeUnlockedKey(0), 1.0f);
    EXPECT_TRUE(PrefKeys::IsBikeOwned(0)) << "reads as absent, so bike 0 keeps its default";
}

}  // namespace
}  // namespace game
