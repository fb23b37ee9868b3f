#pragma once
// SelectionManager: the garage ("BikeSelection"). It shows one item at a time from one of two
// categories, bikes and riders, with previous and next buttons that wrap around. An owned item
// shows its select button, a locked one its price badge and the unlock button. Buying takes the
// price from the coin balance and stores the ownership; selecting stores the index the race uses
// ("Unlockedbike", "Unlockedcharacter"). Short notifications report each outcome.
//
// First activation: time scale 1; read the balance; read ownership; show the balance; wire the
// category, browse and unlock buttons; open the bike category. A category opens on the stored
// selection when that item is owned, else on its first item (currentBikeIndex,
// currentCharacterIndex), and stores what it shows as the selection when it is owned.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

// One garage entry (SelectionManager::Item).
struct SelectionItem {
    engine::Ref<engine::GameObject> model;  // showroom model; only the current item's is shown
    int unlockCost = 0;                     // coins
    bool isUnlocked = false;                // owned: read from the store, set on purchase
    float brake = 0.0f;                     // stat bar fills, 0..1
    float acceleration = 0.0f;
    float controller = 0.0f;
    std::string name;                       // shown on the name label
    std::string detail;                     // a line under the name (top speed, looks)
};

class SelectionManager : public engine::Component {
public:
    using Item = SelectionItem;

    std::vector<Item> bikes;       // index = "Unlockedbike" = the race scene's bike index
    std::vector<Item> characters;  // index = "Unlockedcharacter"
    engine::Ref<engine::GameObject> notificationPanel;
    engine::Ref<engine::Text> notificationText;
    engine::Ref<engine::Text> coinText;    // the balance, never below 0
    int currentBikeIndex = 0;              // item shown first when the bike category opens
    int currentCharacterIndex = 0;         // ... the rider category
    int coins = 0;                         // working copy of the stored balance
    engine::Ref<engine::Button> bikeSelectionButton, characterSelectionButton;
    engine::Ref<engine::Button> nextButton, previousButton, unlockButton;
    engine::Ref<engine::Button> selectButtonBike, selectButtonCharacter;
    engine::Ref<engine::Image> _brakeFillerImage, _accelerationFillerImage, _controllerFillerImage;
    engine::Ref<engine::Transform> bikeSelector, characterSelector;  // category anchors (remembered only)
    engine::Ref<engine::Transform> currentTarget;                    // anchor of the open category
    engine::Ref<engine::Text> _price, _Charprice;                    // both show the current price
    engine::Ref<engine::GameObject> _priceimage, _Chapriceimage;     // price badges: bikes, riders
    engine::Ref<engine::Text> _totalcoins;                           // the header's balance
    // Presentation beside the rules: the item's name (greyed while locked) and detail line, a
    // lock mark shown on a locked item, the stat card (riders have no tuning, so it shows for bikes
    // only) and the riders' card in its place, and a mark under the open category's tab.
    engine::Ref<engine::Text> nameText, detailText;
    engine::Ref<engine::GameObject> lockedMark;
    engine::Ref<engine::GameObject> statsPanel, riderPanel;
    engine::Ref<engine::GameObject> bikeTabMark, characterTabMark;

    std::vector<Item>* currentSelection = nullptr;  // the open category
    int currentIndex = 0;                           // shown item of the open category

    bool WantsUpdates() const override { return false; }
    void Start() override;

    void SelectCategory(std::vector<Item>& list, engine::Transform* anchor, int index, bool isBikeCategory);
    void OpenBikes();
    void OpenCharacters();
    void NextItem();
    void PreviousItem();
    void UnlockItem();
    void bikeselected();
    void characterselected();
    void _showBanner();
    void _destroBanner();
    void _buttonsound();

    void LoadUnlockedItems();
    void UpdateItemDisplay();
    void UpdateCoinText();
    void ShowNotification(const std::string& message);

    bool BikeCategoryOpen() const { return currentSelection == &bikes; }
    Item* CurrentItem();

private:
    engine::Routine NotificationSequence(std::string message);
};

}  // namespace game
