#pragma once
// AdsManager: the game's only link to the ads SDK. One instance, created in the splash scene and
// kept across every scene load, reached through AdsManager::instance(); callers test it for
// presence first. It handles four formats (banner, interstitial, app-open, rewarded
// interstitial), each the same way: load with its unit identifier, keep the loaded ad, show on
// request, load a fresh one when the shown one closes or fails to show. Every step is logged,
// failures at error level. `removeAds` stops the SDK start-up and every full-screen show; banners
// are not affected.
//
// The ad handed to the SDK for showing is kept until it closes or fails, so its events (paid,
// impression, closed) still arrive and the close loads the next one; the show request itself
// already starts loading the next ad.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/packages/ads/AdTypes.h"
#include "game/common/Singleton.h"

namespace engine::ads {
class BannerView;
class FullScreenAd;
class InterstitialAd;
class AppOpenAd;
class RewardedInterstitialAd;
}  // namespace engine::ads

namespace game {

class AdsManager : public Singleton<AdsManager> {
public:
    // The ads network's public test units: real ones are settings of the build (scene data).
    static constexpr const char* TestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TestAppOpenId = "ca-app-pub-3940256099942544/9257395921";
    static constexpr const char* TestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";

    bool removeAds = false;   // no SDK start-up and no full-screen shows; banners still load
    bool bannerShow = true;   // the main menu asks for a banner on entry only when set
    engine::ads::AdPosition bannerPos = engine::ads::AdPosition::Bottom;
    std::string _bannerAdIds = TestBannerId;
    std::string _interstitialAdIds = TestInterstitialId;
    std::string _appOpenId = TestAppOpenId;
    std::string _rewardedinterstitial = TestRewardedInterstitialId;
    // The keyword of the banner and interstitial requests; a setting of the build.
    std::string requestKeyword = "motorbike racing game";

    std::shared_ptr<engine::ads::BannerView> _bannerView;
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::ads::AppOpenAd> appOpenAd;
    std::shared_ptr<engine::ads::RewardedInterstitialAd> rewardedInterstitialAd;

    static AdsManager* instance() { return Instance(); }

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    // Banner: create the view when there is none, then load an ad into it.
    void LoadAdBanner();
    void CreateBannerView();
    void DestroyAd();
    void _ShowBanner();
    // Attaches the log handlers to the current banner (nothing in the game calls it).
    void ListenToAdEvents();

    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void LoadAppOpenAd();
    void ShowAppOpen();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // The interstitial handed to the SDK that has not yet closed or failed.
    const std::shared_ptr<engine::ads::InterstitialAd>& showingInterstitial() const { return shownInterstitial_; }

protected:
    void AwakeSingleton() override;

private:
    engine::ads::AdRequest KeywordRequest() const;
    // The log handlers of a full-screen ad; `reload` loads the next ad of its format.
    void RegisterEventHandlers(engine::ads::FullScreenAd& ad, const char* label, void (AdsManager::*reload)());

    std::shared_ptr<engine::ads::InterstitialAd> shownInterstitial_;
};

}  // namespace game
