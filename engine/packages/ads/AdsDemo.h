#pragma once
// AdsDemo: puts simulated ads on screen in demo scenes (demo use only): a banner at a position
// and, if asked, a full-screen ad shown as soon as it has loaded. The ops ShowInterstitial,
// ShowAppOpen and ShowRewardedInterstitial load and show one from a bound control.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/packages/ads/AdTypes.h"

namespace engine::ads {

class BannerView;
class FullScreenAd;

class AdsDemo : public Component {
public:
    bool banner = true;
    AdPosition bannerPosition = AdPosition::Bottom;
    std::string adUnitId = "demo-unit";
    bool interstitialOnStart = false;

    bool WantsUpdates() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    void ShowInterstitial();
    void ShowAppOpen();
    void ShowRewardedInterstitial();

private:
    std::shared_ptr<BannerView> banner_;
    std::shared_ptr<FullScreenAd> fullScreen_;
};

}  // namespace engine::ads
