#pragma once
// AdsPlatform: what stands behind the ads classes (MobileAds, BannerView, InterstitialAd,
// AppOpenAd, RewardedInterstitialAd). This build has the simulator (AdsSimulator); a phone build
// can put the real SDK behind the same calls with MobileAds::SetPlatform.
//
// Ads are numbered handles on the platform side. Callbacks and events come later, on the main
// thread (the simulator delivers them at the start of a frame), never from inside the call that
// asked for them. Listeners are held weakly and kept alive while one of their events runs, so a
// handler may drop or destroy the very ad that raised it.
#include <functional>
#include <memory>
#include <string>

#include "engine/packages/ads/AdTypes.h"

namespace engine::ads {

class FullScreenAdListener {
public:
    virtual ~FullScreenAdListener() = default;
    virtual void OnPaid(const AdValue& value) = 0;
    virtual void OnImpressionRecorded() = 0;
    virtual void OnClicked() = 0;
    virtual void OnFullScreenContentOpened() = 0;
    virtual void OnFullScreenContentClosed() = 0;
    virtual void OnFullScreenContentFailed(const AdError& error) = 0;
    virtual void OnUserEarnedReward(const Reward& reward) = 0;
};

class BannerListener {
public:
    virtual ~BannerListener() = default;
    virtual void OnLoaded() = 0;
    virtual void OnLoadFailed(const LoadAdError& error) = 0;
    virtual void OnPaid(const AdValue& value) = 0;
    virtual void OnImpressionRecorded() = 0;
    virtual void OnClicked() = 0;
    virtual void OnFullScreenContentOpened() = 0;
    virtual void OnFullScreenContentClosed() = 0;
};

class AdsPlatform {
public:
    virtual ~AdsPlatform() = default;

    virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;

    // Full-screen formats. `done` gets a handle (> 0) or an error.
    using LoadDone = std::function<void(int handle, std::shared_ptr<LoadAdError> error)>;
    virtual void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                                ScreenOrientation orientation, LoadDone done) = 0;
    virtual void SetListener(int handle, std::weak_ptr<FullScreenAdListener> listener) = 0;
    virtual bool CanShow(int handle) const = 0;
    virtual void Show(int handle) = 0;
    // Releases the ad: no more events. A card already on screen stays until the player closes it.
    virtual void Destroy(int handle) = 0;
    virtual ResponseInfo GetResponseInfo(int handle) const = 0;

    // Banners.
    virtual int CreateBanner(const std::string& adUnitId, const AdSize& size, AdPosition position) = 0;
    virtual void SetBannerListener(int handle, std::weak_ptr<BannerListener> listener) = 0;
    virtual void LoadBanner(int handle, const AdRequest& request) = 0;
    virtual void ShowBanner(int handle) = 0;
    virtual void HideBanner(int handle) = 0;
    virtual void DestroyBanner(int handle) = 0;
    virtual ResponseInfo GetBannerResponseInfo(int handle) const = 0;
};

}  // namespace engine::ads
