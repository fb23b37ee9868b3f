#pragma once
// The full-screen formats: InterstitialAd, AppOpenAd and RewardedInterstitialAd. Each is loaded
// with a callback that receives the ad or an error, then can be shown once:
//   InterstitialAd::Load(unitId, request, [this](std::shared_ptr<InterstitialAd> ad, std::shared_ptr<LoadAdError> error) {
//       if (error || !ad) { ...; return; }
//       ad->OnAdFullScreenContentClosed += [this] { LoadNext(); };
//       interstitial_ = ad;
//   });
//   if (interstitial_ && interstitial_->CanShowAd()) interstitial_->Show();
// Destroy releases the ad (no more events); a card already on screen stays until it is closed.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Action.h"
#include "engine/packages/ads/AdsPlatform.h"

namespace engine::ads {

class FullScreenAd : public FullScreenAdListener, public std::enable_shared_from_this<FullScreenAd> {
public:
    ~FullScreenAd() override;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    bool CanShowAd() const;
    void Destroy();
    ResponseInfo GetResponseInfo() const;
    AdFormat format() const { return format_; }

    Action<AdValue> OnAdPaid;
    Action<> OnAdImpressionRecorded;
    Action<> OnAdClicked;
    Action<> OnAdFullScreenContentOpened;
    Action<> OnAdFullScreenContentClosed;
    Action<AdError> OnAdFullScreenContentFailed;

protected:
    FullScreenAd(AdFormat format, std::weak_ptr<AdsPlatform> platform, int handle);
    void ShowAd();
    template <typename T>
    static void LoadFormat(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                           ScreenOrientation orientation,
                           std::function<void(std::shared_ptr<T>, std::shared_ptr<LoadAdError>)> callback);
    std::function<void(Reward)> rewardCallback_;

private:
    void OnPaid(const AdValue& v) override { OnAdPaid.Invoke(v); }
    void OnImpressionRecorded() override { OnAdImpressionRecorded.Invoke(); }
    void OnClicked() override { OnAdClicked.Invoke(); }
    void OnFullScreenContentOpened() override { OnAdFullScreenContentOpened.Invoke(); }
    void OnFullScreenContentClosed() override { OnAdFullScreenContentClosed.Invoke(); }
    void OnFullScreenContentFailed(const AdError& e) override { OnAdFullScreenContentFailed.Invoke(e); }
    void OnUserEarnedReward(const Reward& r) override {
        if (rewardCallback_) rewardCallback_(r);
    }

    AdFormat format_;
    std::weak_ptr<AdsPlatform> platform_;
    int handle_ = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::shared_ptr<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowAd(); }

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::shared_ptr<LoadAdError>)>;
    static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback);
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
        Load(adUnitId, ScreenOrientation::AutoRotation, request, std::move(callback));
    }
    void Show() { ShowAd(); }

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::shared_ptr<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // The callback gets the reward once the player has watched the ad.
    void Show(std::function<void(Reward)> userRewardEarnedCallback);

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

}  // namespace engine::ads
