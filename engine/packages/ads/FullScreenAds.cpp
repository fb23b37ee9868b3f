/*
 * Turns platform handles into ad objects and passes calls and events between the two. A static
 * Load goes through LoadFormat to the platform, whose answer creates the ad, registers it as
 * listener for its handle and only then reaches the caller. From there ShowAd, CanShowAd and
 * Destroy act through the handle, which is 0 once the ad is destroyed. The platform is held weakly
 * throughout, so ads may outlive it.
 */
#include "engine/packages/ads/FullScreenAds.h"

#include "engine/packages/ads/MobileAds.h"

namespace engine::ads {

namespace {
const char* const kDomain = kAdErrorDomain;
}

FullScreenAd::FullScreenAd(AdFormat format, std::weak_ptr<AdsPlatform> platform, int handle)
    : format_(format), platform_(std::move(platform)), handle_(handle) {}

FullScreenAd::~FullScreenAd() {
    if (auto p = platform_.lock(); p && handle_ != 0) p->Destroy(handle_);
}

bool FullScreenAd::CanShowAd() const {
    auto p = platform_.lock();
    return p && handle_ != 0 && p->CanShow(handle_);
}

void FullScreenAd::Destroy() {
    if (auto p = platform_.lock(); p && handle_ != 0) p->Destroy(handle_);
    handle_ = 0;
}

ResponseInfo FullScreenAd::GetResponseInfo() const {
    auto p = platform_.lock();
    return p && handle_ != 0 ? p->GetResponseInfo(handle_) : ResponseInfo();
}

void FullScreenAd::ShowAd() {
    auto p = platform_.lock();
    if (!p || handle_ == 0) {
        // Nobody else can tell the caller: say it here, as the SDK would.
        OnAdFullScreenContentFailed.Invoke(AdError(AdError::kInternalError, kDomain, "The ad has been destroyed."));
        return;
    }
    p->Show(handle_);
}

template <typename T>
void FullScreenAd::LoadFormat(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                              ScreenOrientation orientation,
                              std::function<void(std::shared_ptr<T>, std::shared_ptr<LoadAdError>)> callback) {
    // Without a platform the callback runs before Load returns, so callers can't count on a later
    // frame.
    std::shared_ptr<AdsPlatform> platform = MobileAds::Platform();
    if (!platform) {
        if (callback) {
            callback(nullptr, std::make_shared<LoadAdError>(AdError::kInternalError, kDomain,
                                                            "The ads SDK is not available.", ResponseInfo()));
        }
        return;
    }
    // The platform may store the lambda until it answers; a strong reference inside it would make
    // the platform keep itself alive.
    std::weak_ptr<AdsPlatform> weak = platform;
    platform->LoadFullScreen(format, adUnitId, request, orientation,
                             [format, weak, callback](int handle, std::shared_ptr<LoadAdError> error) {
                                 auto p = weak.lock();
                                 // If the platform is gone, error may be null too, so callers must
                                 // test the ad as well as the error.
                                 if (error || handle == 0 || !p) {
                                     if (callback) callback(nullptr, error);
                                     return;
                                 }
                                 // make_shared can't reach the protected constructor; this member
                                 // can.
                                 std::shared_ptr<T> ad(new T(format, weak, handle));
                                 // Registered before the callback, so a caller that shows the ad
                                 // right there already gets its events. The listener is passed
                                 // weakly: if the caller keeps no reference, the ad is destroyed
                                 // when this lambda ends.
                                 p->SetListener(handle, std::static_pointer_cast<FullScreenAdListener>(ad));
                                 if (callback) callback(ad, nullptr);
                             });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFormat<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, ScreenOrientation::AutoRotation,
                               std::move(callback));
}

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback) {
    LoadFormat<AppOpenAd>(AdFormat::AppOpen, adUnitId, request, orientation, std::move(callback));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFormat<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, request,
                                       ScreenOrientation::AutoRotation, std::move(callback));
}

void RewardedInterstitialAd::Show(std::function<void(Reward)> userRewardEarnedCallback) {
    // Stored first, so the reward event finds it however soon it comes.
    rewardCallback_ = std::move(userRewardEarnedCallback);
    ShowAd();
}

}  // namespace engine::ads
