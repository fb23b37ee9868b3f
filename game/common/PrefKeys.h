#pragma once
// Every key the game keeps in the stored settings, so each key string is typed once. Each comment
// gives the default a reader passes; it is 0 (or 0.0) unless it says otherwise. Keys are spelled as
// stored, case and all: "unlockedLevel" has a small u, "Unlockedbike" a small b, "FirstttV" three t.
#include <string>
#include <string_view>

namespace game::PrefKeys {

// Coin balance; may be negative (no writer clamps it).
inline constexpr std::string_view Coins = "Coins";
// Level to race, 0 to 19.
inline constexpr std::string_view SelectedLevel = "SelectedLevel";
// Highest open level index.
inline constexpr std::string_view UnlockedLevel = "unlockedLevel";
// Index of the selected bike (the selection, not ownership).
inline constexpr std::string_view UnlockedBike = "Unlockedbike";
// Index of the selected rider, 0 to 9.
inline constexpr std::string_view UnlockedCharacter = "Unlockedcharacter";
// Selected touch-control scheme.
inline constexpr std::string_view MobileControlsIndex = "MobileControlsIndex";
// Volumes, floats 0 to 1. Read with default 0.0; the first sound initialisation writes FirstRunVolume.
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr float FirstRunVolume = 1.0f;
// 0 until the first sound initialisation has written the volume defaults, then 1.
inline constexpr std::string_view FirstttV = "FirstttV";

// Tutorials finished: only presence counts (HasKey); the value written is 1.
inline constexpr std::string_view MainMenuTutorial = "MainMenu";
inline constexpr std::string_view LevelSelectionTutorial = "LevelSelection";
inline constexpr std::string_view BikeSelectionTutorial = "BikeSelection";
inline constexpr std::string_view GamePlayTutorial = "GamePlay";

// Key of a panel shown only once, unless scene data names another; 1 once shown.
inline constexpr std::string_view DefaultPanelActivation = "PanelActivated";
// Extra-buttons panel of the touch HUD: open exactly when 1.
inline constexpr std::string_view ButtonsPanelIsOpen = "ButtonsPanelIsOpen";
// Graphics quality level; the default on read is the engine's current quality level.
inline constexpr std::string_view Quality = "Quality";
// Gamepad slots of player 1 and player 2.
inline constexpr std::string_view GamePadP1 = "GamePadP1";
inline constexpr std::string_view GamePadP2 = "GamePadP2";

// Ownership of a bike or rider by list index: "bike_3_unlocked", "character_3_unlocked".
std::string BikeUnlockedKey(int index);
std::string CharacterUnlockedKey(int index);
// Active vehicle-camera preset of a player: "CameraIndex0" for the single player.
std::string CameraIndexKey(int player);

// Owned exactly when the stored value is 1; an absent key reads 1 for index 0 and 0 for the rest,
// so bike 0 and rider 0 are owned from the start while a stored 0 takes that away.
bool IsBikeOwned(int index);
bool IsCharacterOwned(int index);

}  // namespace game::PrefKeys
