/*
 * Runs the garage over two item lists and one cursor: currentSelection points at the open list and
 * currentIndex at the shown entry. Opening a category or browsing moves the cursor and then
 * redraws through UpdateItemDisplay, which reads everything from CurrentItem. The stored settings
 * hold the lasting state, namely ownership, balance and the two selected indexes, while coins and
 * isUnlocked are working copies. Start has to load ownership before it opens a category, because
 * opening uses it to decide which item to show and store.
 */
#include "game/menus/SelectionManager.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/common/PrefKeys.h"
#include "game/menus/MenuSounds.h"

namespace game {

namespace {

const engine::Color kLockedName(0.62f, 0.66f, 0.74f, 1.0f);  // a locked item's name, greyed

// Like the helpers below, does nothing on an empty reference, so a scene may leave out a widget
// and callers need no checks.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Hides the whole object that carries the button, not just its response to clicks.
void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (b) b->gameObject().SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

void Fill(const engine::Ref<engine::Image>& bar, float v) {
    // The clamp keeps a figure outside the bar's range drawable: 1.3 fills it completely and -0.2
    // empties it.
    if (bar) bar->setFillAmount(std::clamp(v, 0.0f, 1.0f));
}

void OnClick(const engine::Ref<engine::Button>& b, std::function<void()> f) {
    // Adds to the listeners already on the button instead of replacing them, so wiring a button
    // twice would run its action twice per click.
    if (b) b->onClick().AddListener(std::move(f));
}

}  // namespace

void SelectionManager::Start() {
    engine::Time::setTimeScale(1.0f);
    // May be negative at this point; the labels clamp it themselves, and UnlockItem reads the
    // balance afresh.
    coins = engine::PlayerPrefs::GetInt(PrefKeys::Coins, 0);
    // A balance below zero (after lost races) reads 0 here as on every other coin label, so the
    // header never shows a debt that turns into 0 at the first purchase attempt.
    SetText(_totalcoins, std::to_string(std::max(coins, 0)));
    // Must come before OpenBikes, which reads isUnlocked to choose the opening item and to decide
    // whether to store it.
    LoadUnlockedItems();
    UpdateCoinText();
    // The listeners capture this object by plain pointer, so it has to outlive any click on these
    // buttons.
    OnClick(bikeSelectionButton, [this] { OpenBikes(); });
    OnClick(characterSelectionButton, [this] { OpenCharacters(); });
    OnClick(nextButton, [this] { NextItem(); });
    OnClick(previousButton, [this] { PreviousItem(); });
    OnClick(unlockButton, [this] { UnlockItem(); });
    OpenBikes();
}

void SelectionManager::LoadUnlockedItems() {
    // Replaces whatever isUnlocked held in the scene data; the stored ownership decides.
    for (size_t i = 0; i < bikes.size(); ++i) bikes[i].isUnlocked = PrefKeys::IsBikeOwned(static_cast<int>(i));
    for (size_t i = 0; i < characters.size(); ++i) characters[i].isUnlocked = PrefKeys::IsCharacterOwned(static_cast<int>(i));
}

// Opening a category stores the shown item as the selection when it is owned, so it opens on the
// stored selection: a visit to the garage never swaps the player's bike or rider for the first one.
static int OpeningIndex(const std::vector<SelectionItem>& list, std::string_view key, int fallback) {
    if (!engine::PlayerPrefs::HasKey(key)) return fallback;
    const int stored = engine::PlayerPrefs::GetInt(key, fallback);
    // The range test comes first so that a bad index never reaches the list. With 5 bikes, a
    // stored 7 gives the fallback, and so does a stored 3 that is not owned. The fallback itself
    // is range-checked later, in SelectCategory.
    const bool owned = stored >= 0 && stored < static_cast<int>(list.size()) && list[static_cast<size_t>(stored)].isUnlocked;
    return owned ? stored : fallback;
}

void SelectionManager::OpenBikes() {
    // Reopening the category starts again from the stored selection when it is owned, not from the
    // bike last browsed to.
    SelectCategory(bikes, bikeSelector.get(), OpeningIndex(bikes, PrefKeys::UnlockedBike, currentBikeIndex), true);
}

void SelectionManager::OpenCharacters() {
    SelectCategory(characters, characterSelector.get(),
                   OpeningIndex(characters, PrefKeys::UnlockedCharacter, currentCharacterIndex), false);
}

void SelectionManager::SelectCategory(std::vector<Item>& list, engine::Transform* anchor, int index, bool isBikeCategory) {
    // Keeps the address of the caller's list, so it must be one of the two member lists:
    // BikeCategoryOpen and characterselected recognise the category by comparing that address.
    currentSelection = &list;
    // A start index the list does not have (scene data of another build) opens on the first item.
    currentIndex = index >= 0 && index < static_cast<int>(list.size()) ? index : 0;
    currentTarget = anchor;
    Show(bikeTabMark, isBikeCategory);
    Show(characterTabMark, !isBikeCategory);
    Show(statsPanel, isBikeCategory);
    Show(riderPanel, !isBikeCategory);
    // Needs currentSelection and currentIndex already set, since the display is drawn from
    // CurrentItem.
    UpdateItemDisplay();
    const Item* item = CurrentItem();
    // An empty list gives no item and a locked item is not selectable, so in both cases the
    // earlier stored selection stays. Browsing with next and previous does not store anything.
    if (item && item->isUnlocked) {
        engine::PlayerPrefs::SetInt(isBikeCategory ? PrefKeys::UnlockedBike : PrefKeys::UnlockedCharacter, currentIndex);
    }
}

SelectionItem* SelectionManager::CurrentItem() {
    // Null covers no open category, an empty list and an index out of range, so callers test the
    // result. The pointer refers into the list and holds only while the list is not resized.
    if (!currentSelection || currentIndex < 0 || currentIndex >= static_cast<int>(currentSelection->size())) return nullptr;
    return &(*currentSelection)[static_cast<size_t>(currentIndex)];
}

void SelectionManager::UpdateItemDisplay() {
    const Item* item = CurrentItem();
    if (!item) return;
    // Sweeps both lists, so changing category also hides the model of the one just left. The shown
    // item is skipped by address, which avoids switching its model off and on again at every
    // redraw.
    for (std::vector<Item>* list : {&bikes, &characters}) {
        for (Item& other : *list) {
            if (other.model && &other != item) other.model->SetActive(false);
        }
    }
    Show(item->model, true);
    const bool bikeCategory = BikeCategoryOpen();
    if (item->isUnlocked) {
        Show(_priceimage, false);
        Show(_Chapriceimage, false);
    } else {
        Show(bikeCategory ? _priceimage : _Chapriceimage, true);
    }
    // Both labels get the price whichever category is open; visibility is handled by the badges,
    // so an owned item's price is written as well.
    SetText(_price, std::to_string(item->unlockCost));
    SetText(_Charprice, std::to_string(item->unlockCost));
    const bool locked = !item->isUnlocked;
    // For the shown item the unlock button and the open category's select button are opposites:
    // locked shows the first, owned the second.
    Show(unlockButton, locked);
    if (bikeCategory) {
        Show(selectButtonBike, !locked);
        if (!locked) Show(selectButtonCharacter, false);
    } else {
        Show(selectButtonCharacter, !locked);
        if (!locked) Show(selectButtonBike, false);
    }
    // The bars are filled for riders too, but SelectCategory hides the stat card while their
    // category is open.
    Fill(_brakeFillerImage, item->brake);
    Fill(_accelerationFillerImage, item->acceleration);
    Fill(_controllerFillerImage, item->controller);
    SetText(nameText, item->name);
    // Set on every redraw, so the name returns to white when an owned item follows a locked one.
    if (nameText) nameText->setColor(locked ? kLockedName : engine::Color::white);
    Show(lockedMark, locked);
    SetText(detailText, item->detail);
}

void SelectionManager::NextItem() {
    // The empty test also protects the remainder below from dividing by zero.
    if (!currentSelection || currentSelection->empty()) return;
    // Wraps at the end: with 4 items, index 3 becomes 4 % 4 = 0.
    currentIndex = (currentIndex + 1) % static_cast<int>(currentSelection->size());
    UpdateItemDisplay();
}

void SelectionManager::PreviousItem() {
    if (!currentSelection || currentSelection->empty()) return;
    // Wraps at the start: with 4 items, index 0 becomes 3. A plain remainder would not do, as -1 %
    // 4 is -1 in C++.
    currentIndex = currentIndex - 1 < 0 ? static_cast<int>(currentSelection->size()) - 1 : currentIndex - 1;
    UpdateItemDisplay();
}

void SelectionManager::UnlockItem() {
    Item* item = CurrentItem();
    if (!item) return;
    // Reads the stored balance again instead of relying on the copy from Start, so coins changed
    // elsewhere in the meantime count. A debt of -50 counts as 0 coins.
    coins = std::max(engine::PlayerPrefs::GetInt(PrefKeys::Coins, 0), 0);
    SetText(_totalcoins, std::to_string(coins));
    // Having exactly the price is enough: 500 coins buy an item for 500 and leave 0. A refusal
    // returns before ownership or the stored balance is touched.
    if (coins < item->unlockCost) {
        ShowNotification("Not Enough Coins");
        return;
    }
    coins -= item->unlockCost;
    // The bars keep the item's own figures: they come from its tuning, and a purchase does not
    // change how the bike rides.
    item->isUnlocked = true;
    // Ownership is stored under the item's position in its list, so reordering a list would pass
    // stored ownership to different items.
    engine::PlayerPrefs::SetInt(BikeCategoryOpen() ? PrefKeys::BikeUnlockedKey(currentIndex)
                                                   : PrefKeys::CharacterUnlockedKey(currentIndex),
                                1);
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, coins);
    // Saving after both writes puts the ownership flag and the reduced balance in the same save.
    engine::PlayerPrefs::Save();
    UpdateCoinText();
    // Redraws after isUnlocked is set, which swaps the price badge and unlock button for the
    // select button and ungreys the name.
    UpdateItemDisplay();
    // UpdateCoinText covers only coinText; the header's label is separate and has to be written
    // too.
    SetText(_totalcoins, std::to_string(coins));
    ShowNotification("Item Purchased Successfully");
}

void SelectionManager::bikeselected() {
    // currentIndex counts bikes only while the bike list is open; without this test a rider's
    // index could be stored as the selected bike.
    if (!BikeCategoryOpen()) return;
    const Item* item = CurrentItem();
    // A locked bike can be on display while browsing, so ownership is tested before its index is
    // stored.
    if (!item || !item->isUnlocked) return;
    engine::PlayerPrefs::SetInt(PrefKeys::UnlockedBike, currentIndex);
    ShowNotification("Current bike is already Selected");
}

void SelectionManager::characterselected() {
    // Compares with the rider list directly, because "not the bike category" would also be true
    // when no category is open.
    if (currentSelection != &characters) return;
    const Item* item = CurrentItem();
    if (!item || !item->isUnlocked) return;
    engine::Debug::Log("character selected is" + std::to_string(currentIndex));
    engine::PlayerPrefs::SetInt(PrefKeys::UnlockedCharacter, currentIndex);
    ShowNotification("Current character is already Selected");
}

// Clamps here because Start calls this with the raw stored balance, which can be negative.
void SelectionManager::UpdateCoinText() { SetText(coinText, std::to_string(std::max(coins, 0))); }

void SelectionManager::ShowNotification(const std::string& message) { StartCoroutine(NotificationSequence(message)); }

// Takes the message by value so that the coroutine owns its text; a reference could outlive the
// string passed to ShowNotification.
engine::Routine SelectionManager::NotificationSequence(std::string message) {
    SetText(notificationText, message);
    Show(notificationPanel, true);
    // Suspends only this routine for two seconds; the garage keeps responding while the panel is
    // up.
    co_await engine::Wait(2.0f);
    Show(notificationPanel, false);
}

void SelectionManager::_showBanner() {
    // Asks for the banner without looking at bannerShow, which the main menu's Start does check.
    if (AdsManager* ads = AdsManager::instance()) ads->LoadAdBanner();
}

void SelectionManager::_destroBanner() {
    if (AdsManager* ads = AdsManager::instance()) ads->DestroyAd();
}

void SelectionManager::_buttonsound() { PlayClick(); }

// isUnlocked is registered with the item, but LoadUnlockedItems overwrites the loaded value at
// start.
SKY_RECORD(SelectionItem) {
    t.Field("model", &SelectionItem::model);
    t.Field("unlockCost", &SelectionItem::unlockCost);
    t.Field("isUnlocked", &SelectionItem::isUnlocked);
    t.Field("brake", &SelectionItem::brake);
    t.Field("acceleration", &SelectionItem::acceleration);
    t.Field("controller", &SelectionItem::controller);
    t.Field("name", &SelectionItem::name);
    t.Field("detail", &SelectionItem::detail);
}

// currentSelection and currentIndex are not registered: they are runtime state that SelectCategory
// sets when Start opens the bikes. The registered coins value is likewise replaced in Start.
SKY_COMPONENT(SelectionManager, engine::Component) {
    t.Field("bikes", &SelectionManager::bikes);
    t.Field("characters", &SelectionManager::characters);
    t.Field("notificationPanel", &SelectionManager::notificationPanel);
    t.Field("notificationText", &SelectionManager::notificationText);
    t.Field("coinText", &SelectionManager::coinText);
    t.Field("currentBikeIndex", &SelectionManager::currentBikeIndex);
    t.Field("currentCharacterIndex", &SelectionManager::currentCharacterIndex);
    t.Field("coins", &SelectionManager::coins);
    t.Field("bikeSelectionButton", &SelectionManager::bikeSelectionButton);
    t.Field("characterSelectionButton", &SelectionManager::characterSelectionButton);
    t.Field("nextButton", &SelectionManager::nextButton);
    t.Field("previousButton", &SelectionManager::previousButton);
    t.Field("unlockButton", &SelectionManager::unlockButton);
    t.Field("selectButtonBike", &SelectionManager::selectButtonBike);
    t.Field("selectButtonCharacter", &SelectionManager::selectButtonCharacter);
    t.Field("_brakeFillerImage", &SelectionManager::_brakeFillerImage);
    t.Field("_accelerationFillerImage", &SelectionManager::_accelerationFillerImage);
    t.Field("_controllerFillerImage", &SelectionManager::_controllerFillerImage);
    t.Field("bikeSelector", &SelectionManager::bikeSelector);
    t.Field("characterSelector", &SelectionManager::characterSelector);
    t.Field("currentTarget", &SelectionManager::currentTarget);
    t.Field("_price", &SelectionManager::_price);
    t.Field("_Charprice", &SelectionManager::_Charprice);
    t.Field("_priceimage", &SelectionManager::_priceimage);
    t.Field("_Chapriceimage", &SelectionManager::_Chapriceimage);
    t.Field("_totalcoins", &SelectionManager::_totalcoins);
    t.Field("nameText", &SelectionManager::nameText);
    t.Field("detailText", &SelectionManager::detailText);
    t.Field("lockedMark", &SelectionManager::lockedMark);
    t.Field("statsPanel", &SelectionManager::statsPanel);
    t.Field("riderPanel", &SelectionManager::riderPanel);
    t.Field("bikeTabMark", &SelectionManager::bikeTabMark);
    t.Field("characterTabMark", &SelectionManager::characterTabMark);
    t.Op("NextItem", &SelectionManager::NextItem);
    t.Op("PreviousItem", &SelectionManager::PreviousItem);
    t.Op("UnlockItem", &SelectionManager::UnlockItem);
    t.Op("bikeselected", &SelectionManager::bikeselected);
    t.Op("characterselected", &SelectionManager::characterselected);
    t.Op("_showBanner", &SelectionManager::_showBanner);
    t.Op("_destroBanner", &SelectionManager::_destroBanner);
    t.Op("_buttonsound", &SelectionManager::_buttonsound);
}

}  // namespace game
