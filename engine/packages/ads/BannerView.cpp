/*
 * Each view stands for one banner on the ads platform, known by an integer handle, and its calls
 * are passed on with that handle. The platform is held weakly, so a view never keeps it alive.
 * Handle 0 means no banner: calls then do nothing and GetResponseInfo returns an empty answer.
 */
#include "engine/packages/ads/BannerView.h"

#include "engine/packages/ads/MobileAds.h"

namespace engine::ads {

BannerView::BannerView(std::string adUnitId, const AdSize& size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), position_(position) {
    std::shared_ptr<AdsPlatform> p = MobileAds::Platform();
    platform_ = p;
    if (p) handle_ = p->CreateBanner(adUnitId_, size, position);
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
    auto p = platform_.lock();
    if (!p || handle_ == 0) return;
    // The constructor can't register, because weak_from_this is empty until a shared_ptr owns the
    // view; the first load made after that does.
    if (!listening_) {
        // Events can only reach a banner that lives in a shared_ptr.
        std::weak_ptr<BannerView> self = weak_from_this();
        if (!self.expired()) {
            p->SetBannerListener(handle_, std::static_pointer_cast<BannerListener>(self.lock()));
            listening_ = true;
        }
    }
    p->LoadBanner(handle_, request);
}

void BannerView::Show() {
    if (auto p = platform_.lock(); p && handle_ != 0) p->ShowBanner(handle_);
}

void BannerView::Hide() {
    if (auto p = platform_.lock(); p && handle_ != 0) p->HideBanner(handle_);
}

void BannerView::Destroy() {
    if (auto p = platform_.lock(); p && handle_ != 0) p->DestroyBanner(handle_);
    // A later call, such as the destructor's, finds 0 and does nothing.
    handle_ = 0;
}

ResponseInfo BannerView::GetResponseInfo() const {
    auto p = platform_.lock();
    return p && handle_ != 0 ? p->GetBannerResponseInfo(handle_) : ResponseInfo();
}

}  // namespace engine::ads
