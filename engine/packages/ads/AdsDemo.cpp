/*
 * Loads a banner at start and full-screen ads on request. The three Show operations share one
 * callback maker, which stores the loaded ad in fullScreen_ and shows it straight away.
 * OnDestroy() destroys the banner and releases both ads.
 */
#include "engine/packages/ads/AdsDemo.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/packages/ads/BannerView.h"
#include "engine/packages/ads/FullScreenAds.h"

namespace engine::ads {

void AdsDemo::Start() {
    if (banner) {
        banner_ = std::make_shared<BannerView>(adUnitId, AdSize::Banner, bannerPosition);
        banner_->LoadAd(AdRequest::Builder().AddKeyword("demo").Build());
    }
    if (interstitialOnStart) ShowInterstitial();
}

void AdsDemo::OnDestroy() {
    // banner_ is null when the banner option was off at start, hence the check.
    if (banner_) banner_->Destroy();
    banner_.reset();
    fullScreen_.reset();
}

namespace {
// Builds the load callback for any full-screen type. A null ad means the load failed; the error is
// checked too, because it may be null as well.
template <typename T>
auto ShowWhenLoaded(std::shared_ptr<FullScreenAd>& keep) {
    return [&keep](std::shared_ptr<T> ad, std::shared_ptr<LoadAdError> error) {
        if (!ad) {
            Debug::LogWarning("AdsDemo: no ad: " + (error ? error->GetMessage() : std::string("?")));
            return;
        }
        // Holds the ad after the callback returns, replacing the one kept before.
        keep = ad;
        // Decided at compile time because only the rewarded type is shown with a reward handler;
        // an ordinary if would have to compile both calls for each type.
        if constexpr (std::is_same_v<T, RewardedInterstitialAd>) {
            ad->Show([](Reward r) { Debug::Log("AdsDemo: reward " + r.Type); });
        } else {
            ad->Show();
        }
    };
}
}  // namespace

void AdsDemo::ShowInterstitial() { InterstitialAd::Load(adUnitId, AdRequest(), ShowWhenLoaded<InterstitialAd>(fullScreen_)); }
void AdsDemo::ShowAppOpen() { AppOpenAd::Load(adUnitId, AdRequest(), ShowWhenLoaded<AppOpenAd>(fullScreen_)); }
void AdsDemo::ShowRewardedInterstitial() {
    RewardedInterstitialAd::Load(adUnitId, AdRequest(), ShowWhenLoaded<RewardedInterstitialAd>(fullScreen_));
}

SKY_COMPONENT(AdsDemo, Component) {
    t.Field("banner", &AdsDemo::banner);
    t.Field("bannerPosition", &AdsDemo::bannerPosition);
    t.Field("adUnitId", &AdsDemo::adUnitId);
    t.Field("interstitialOnStart", &AdsDemo::interstitialOnStart);
    t.Op("ShowInterstitial", &AdsDemo::ShowInterstitial);
    t.Op("ShowAppOpen", &AdsDemo::ShowAppOpen);
    t.Op("ShowRewardedInterstitial", &AdsDemo::ShowRewardedInterstitial);
}

}  // namespace engine::ads
