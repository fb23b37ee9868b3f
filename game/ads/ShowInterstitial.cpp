/*
 * Asks the ads manager for one interstitial from Start, and does nothing without a manager.
 */
#include "game/ads/ShowInterstitial.h"

#include "engine/data/Reflect.h"
#include "game/ads/AdsManager.h"

namespace game {

void ShowInterstitial::Start() {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowInterstitialAd();
}

SKY_COMPONENT(ShowInterstitial, engine::Component) {}

}  // namespace game
