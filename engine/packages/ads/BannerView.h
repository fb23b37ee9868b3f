#pragma once
// BannerView: a banner ad strip at a screen position. Hold it in a std::shared_ptr (events need
// it alive while they run):
//   auto banner = std::make_shared<BannerView>(unitId, AdSize::Banner, AdPosition::Bottom);
//   banner->OnBannerAdLoaded += [] { ... };
//   banner->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
// A loaded banner shows itself unless hidden; loading again reuses the view. Destroy (or the
// last reference going away) removes it from the screen.
#include <memory>
#include <string>

#include "engine/core/Action.h"
#include "engine/packages/ads/AdsPlatform.h"

namespace engine::ads {

class BannerView : public BannerListener, public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, const AdSize& size, AdPosition position);
    ~BannerView() override;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    ResponseInfo GetResponseInfo() const;
    const std::string& adUnitId() const { return adUnitId_; }
    AdPosition position() const { return position_; }
    bool destroyed() const { return handle_ == 0; }

    Action<> OnBannerAdLoaded;
    Action<LoadAdError> OnBannerAdLoadFailed;
    Action<AdValue> OnAdPaid;
    Action<> OnAdImpressionRecorded;
    Action<> OnAdClicked;
    Action<> OnAdFullScreenContentOpened;
    Action<> OnAdFullScreenContentClosed;

private:
    void OnLoaded() override { OnBannerAdLoaded.Invoke(); }
    void OnLoadFailed(const LoadAdError& e) override { OnBannerAdLoadFailed.Invoke(e); }
    void OnPaid(const AdValue& v) override { OnAdPaid.Invoke(v); }
    void OnImpressionRecorded() override { OnAdImpressionRecorded.Invoke(); }
    void OnClicked() override { OnAdClicked.Invoke(); }
    void OnFullScreenContentOpened() override { OnAdFullScreenContentOpened.Invoke(); }
    void OnFullScreenContentClosed() override { OnAdFullScreenContentClosed.Invoke(); }

    std::weak_ptr<AdsPlatform> platform_;
    std::string adUnitId_;
    AdPosition position_;
    int handle_ = 0;
    bool listening_ = false;
};

}  // namespace engine::ads
