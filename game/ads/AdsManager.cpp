/*
 * Loads, shows and releases the game's banner and its three full-screen ad formats. Each
 * full-screen format runs in a circle: a load stores the ad in its member and attaches handlers, a
 * show puts it on screen, and closing it or failing to open it calls the same load again. The
 * interstitial moves to a second member while it shows, so that the next one can load meanwhile;
 * the other two stay where they are. Load callbacks and full-screen handlers arrive later, so they
 * hold the manager through a Ref and test it first.
 */
#include "game/ads/AdsManager.h"

#include <functional>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Reflect.h"
#include "engine/packages/ads/BannerView.h"
#include "engine/packages/ads/FullScreenAds.h"
#include "engine/packages/ads/MobileAds.h"

namespace game {

using engine::Debug;
using engine::Format;
namespace ads = engine::ads;

// The object outlives scene changes, so the ads it holds and the handlers that refer back to it
// carry on from one scene to the next.
void AdsManager::AwakeSingleton() { engine::Object::DontDestroyOnLoad(&gameObject()); }

void AdsManager::Start() {
    // With removeAds set the SDK is not even initialised here. The flag is read again by each
    // full-screen show method, so setting it later still stops those ads from appearing.
    if (removeAds) return;
    ads::MobileAds::Initialize([](const ads::InitializationStatus&) {});
    // Only the interstitial is fetched ahead at this point; the app open and rewarded interstitial
    // ads wait for their own load calls.
    LoadInterstitialAd();
}

void AdsManager::OnDestroy() {
    // Nothing may call back into a manager that is gone: the handlers hold it weakly, and the
    // SDK lets go of every ad it still has.
    if (_bannerView) _bannerView->Destroy();
    // Includes the interstitial that may still be on screen. These are plain pointers, good only
    // while the members own the ads, so the resets come after the loop.
    ads::FullScreenAd* held[] = {interstitialAd.get(), shownInterstitial_.get(), appOpenAd.get(),
                                 rewardedInterstitialAd.get()};
    for (ads::FullScreenAd* ad : held) {
        if (ad) ad->Destroy();
    }
    _bannerView.reset();
    interstitialAd.reset();
    shownInterstitial_.reset();
    appOpenAd.reset();
    rewardedInterstitialAd.reset();
}

// Shared by the banner and the interstitial; the other two formats send a request without the
// keyword.
ads::AdRequest AdsManager::KeywordRequest() const {
    return ads::AdRequest::Builder().AddKeyword(requestKeyword).Build();
}

// --- banner ------------------------------------------------------------------------------------

void AdsManager::LoadAdBanner() {
    // An existing view is kept and simply loads again, so its position and any handlers attached
    // to it remain.
    if (!_bannerView) CreateBannerView();
    const ads::AdRequest request = KeywordRequest();
    Debug::Log("Loading banner ad.");
    _bannerView->LoadAd(request);
}

void AdsManager::CreateBannerView() {
    Debug::Log("Creating banner view");
    // Keeps the manager to one banner view. Coming from LoadAdBanner there is none left to
    // destroy; this matters when a view already exists.
    DestroyAd();
    _bannerView = std::make_shared<ads::BannerView>(_bannerAdIds, ads::AdSize::Banner, bannerPos);
}

void AdsManager::DestroyAd() {
    if (!_bannerView) return;
    Debug::Log("Destroying banner ad.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void AdsManager::_ShowBanner() {
    if (bannerShow) LoadAdBanner();
}

void AdsManager::ListenToAdEvents() {
    // Needs a view, so it does nothing before LoadAdBanner has made one. The handlers belong to
    // that view: after DestroyAd, the next view starts without them and this has to be called
    // again.
    if (!_bannerView) return;
    ads::BannerView& banner = *_bannerView;
    // The banner view lives in a shared_ptr: read its response through a weak one, never `this`.
    std::weak_ptr<ads::BannerView> weak = _bannerView;
    banner.OnBannerAdLoaded += [weak] {
        auto b = weak.lock();
        // If the view has gone by the time the event arrives, the line is logged with an empty
        // response.
        Debug::Log("Banner view loaded an ad with response : " + (b ? b->GetResponseInfo().ToString() : std::string()));
    };
    banner.OnBannerAdLoadFailed += [](ads::LoadAdError error) {
        Debug::LogError("Banner view failed to load an ad with error : " + error.ToString());
    };
    banner.OnAdPaid += [](ads::AdValue value) {
        Debug::Log(Format("Banner view paid {0} {1}.", value.Value, value.CurrencyCode));
    };
    banner.OnAdImpressionRecorded += [] { Debug::Log("Banner view recorded an impression."); };
    banner.OnAdClicked += [] { Debug::Log("Banner view was clicked."); };
    banner.OnAdFullScreenContentOpened += [] { Debug::Log("Banner view full screen content opened."); };
    banner.OnAdFullScreenContentClosed += [] { Debug::Log("Banner view full screen content closed."); };
}

// --- full-screen formats -------------------------------------------------------------------------

void AdsManager::RegisterEventHandlers(ads::FullScreenAd& ad, const char* label, void (AdsManager::*reload)()) {
    // Copied into a string that each handler captures by value, so the handlers do not depend on
    // how long the caller's label lives.
    const std::string x = label;
    engine::Ref<AdsManager> self(this);
    // Used only to compare addresses in the handler below, which tells a shown interstitial from
    // an ad still held in its own member.
    ads::FullScreenAd* raw = &ad;
    // Runs when the ad closes and also when it fails to open, so either way the format goes on to
    // its next load. For an app open or rewarded interstitial ad the comparison fails, and the
    // reload itself drops the old ad.
    auto next = [self, raw, reload] {
        if (!self) return;
        // A shown interstitial is let go only now that the SDK is done with it.
        if (self->shownInterstitial_ && self->shownInterstitial_.get() == raw) {
            self->shownInterstitial_->Destroy();
            self->shownInterstitial_.reset();
        }
        ((*self).*reload)();
    };
    ad.OnAdPaid += [x](ads::AdValue value) { Debug::Log(Format(x + " paid {0} {1}.", value.Value, value.CurrencyCode)); };
    ad.OnAdImpressionRecorded += [x] { Debug::Log(x + " recorded an impression."); };
    ad.OnAdClicked += [x] { Debug::Log(x + " was clicked."); };
    ad.OnAdFullScreenContentOpened += [x] { Debug::Log(x + " full screen content opened."); };
    ad.OnAdFullScreenContentClosed += [x, next] {
        Debug::Log(x + " full screen content closed.");
        next();
    };
    ad.OnAdFullScreenContentFailed += [x, next](ads::AdError error) {
        Debug::LogError(x + " failed to open full screen content with error : " + error.ToString());
        next();
    };
}

// Drops the interstitial held in the member and asks for a new one. An ad being shown is not
// touched, as ShowInterstitialAd has moved it to shownInterstitial_ by then.
void AdsManager::LoadInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    Debug::Log("Loading the interstitial ad.");
    engine::Ref<AdsManager> self(this);
    ads::InterstitialAd::Load(_interstitialAdIds, KeywordRequest(),
                              [self](std::shared_ptr<ads::InterstitialAd> ad, std::shared_ptr<ads::LoadAdError> error) {
                                  // The answer can come after the manager is destroyed; the ad is
                                  // then neither stored nor given handlers.
                                  if (!self) return;
                                  if (error || !ad) {
                                      Debug::LogError("interstitial ad failed to load an ad with error : " +
                                                      (error ? error->ToString() : std::string("no ad")));
                                      // There is no retry here: the member stays as it is, and the
                                      // next ShowInterstitialAd call asks again.
                                      return;
                                  }
                                  Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
                                  self->interstitialAd = ad;
                                  self->RegisterEventHandlers(*ad, "Interstitial ad", &AdsManager::LoadInterstitialAd);
                              });
}

void AdsManager::ShowInterstitialAd() {
    if (removeAds) return;
    // An ad that is held but cannot be shown takes the else branch too, and the load at the end
    // then destroys and replaces it.
    if (interstitialAd && interstitialAd->CanShowAd()) {
        Debug::Log("Showing interstitial ad.");
        // Hand it over and keep it until it closes; the load below then finds nothing held.
        shownInterstitial_ = interstitialAd;
        interstitialAd.reset();
        shownInterstitial_->Show();
    } else {
        Debug::LogError("Interstitial ad is not ready yet.");
    }
    // Runs whether or not an ad was shown, so a call that found nothing ready still prepares for
    // the next one.
    LoadInterstitialAd();
}

void AdsManager::LoadAppOpenAd() {
    // The ad stays in this member while it is on screen, so calling this during a show destroys
    // the ad being shown. Normally the call comes from the close handler, when the old ad is
    // finished with.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    Debug::Log("Loading the app open ad.");
    engine::Ref<AdsManager> self(this);
    ads::AppOpenAd::Load(_appOpenId, ads::ScreenOrientation::AutoRotation, ads::AdRequest::Builder().Build(),
                         [self](std::shared_ptr<ads::AppOpenAd> ad, std::shared_ptr<ads::LoadAdError> error) {
                             if (!self) return;
                             if (error || !ad) {
                                 Debug::LogError("app open ad failed to load an ad with error : " +
                                                 (error ? error->ToString() : std::string("no ad")));
                                 return;
                             }
                             Debug::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
                             self->appOpenAd = ad;
                             self->RegisterEventHandlers(*ad, "App open ad", &AdsManager::LoadAppOpenAd);
                         });
}

void AdsManager::ShowAppOpen() {
    // Does nothing when no ad is held, and starts no load either; the next ad is requested by the
    // handlers once this one closes or fails to open.
    if (removeAds || !appOpenAd) return;
    appOpenAd->Show();
}

void AdsManager::LoadRewardedInterstitialAd() {
    // As with the app open ad, one member serves for both the waiting and the showing ad, so a
    // load always begins by giving up the current one.
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->Destroy();
        rewardedInterstitialAd.reset();
    }
    Debug::Log("Loading the rewarded interstitial ad.");
    engine::Ref<AdsManager> self(this);
    ads::RewardedInterstitialAd::Load(
        _rewardedinterstitial, ads::AdRequest::Builder().Build(),
        [self](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::shared_ptr<ads::LoadAdError> error) {
            if (!self) return;
            if (error || !ad) {
                Debug::LogError("rewarded interstitial ad failed to load an ad with error : " +
                                (error ? error->ToString() : std::string("no ad")));
                return;
            }
            Debug::Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            self->rewardedInterstitialAd = ad;
            // Passing this same method as the reload is what closes the circle; a load that fails
            // returns before this point and so ends it until someone calls the method again.
            self->RegisterEventHandlers(*ad, "Rewarded interstitial ad", &AdsManager::LoadRewardedInterstitialAd);
        });
}

void AdsManager::ShowRewardedInterstitialAd() {
    // Returns without a log line or a new load, unlike ShowInterstitialAd, which reports the
    // missing ad and requests another.
    if (removeAds || !rewardedInterstitialAd || !rewardedInterstitialAd->CanShowAd()) return;
    // The game grants nothing for the reward; it is only logged.
    rewardedInterstitialAd->Show([](ads::Reward reward) {
        Debug::Log(Format("Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}.", reward.Type, reward.Amount));
    });
}

// Makes the settings and the parameterless actions reachable by name. The names are separate
// strings, so renaming a member in C++ does not rename it here. CreateBannerView is not listed; it
// is reached through LoadAdBanner.
SKY_COMPONENT(AdsManager, engine::Component) {
    RegisterSingletonFields(t);
    t.Field("removeAds", &AdsManager::removeAds);
    t.Field("bannerShow", &AdsManager::bannerShow);
    t.Field("bannerPos", &AdsManager::bannerPos);
    t.Field("_bannerAdIds", &AdsManager::_bannerAdIds);
    t.Field("_interstitialAdIds", &AdsManager::_interstitialAdIds);
    t.Field("_appOpenId", &AdsManager::_appOpenId);
    t.Field("_rewardedinterstitial", &AdsManager::_rewardedinterstitial);
    t.Field("requestKeyword", &AdsManager::requestKeyword);
    t.Op("LoadAdBanner", &AdsManager::LoadAdBanner);
    t.Op("DestroyAd", &AdsManager::DestroyAd);
    t.Op("_ShowBanner", &AdsManager::_ShowBanner);
    t.Op("ListenToAdEvents", &AdsManager::ListenToAdEvents);
    t.Op("LoadInterstitialAd", &AdsManager::LoadInterstitialAd);
    t.Op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
    t.Op("LoadAppOpenAd", &AdsManager::LoadAppOpenAd);
    t.Op("ShowAppOpen", &AdsManager::ShowAppOpen);
    t.Op("LoadRewardedInterstitialAd", &AdsManager::LoadRewardedInterstitialAd);
    t.Op("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd);
}

}  // namespace game
