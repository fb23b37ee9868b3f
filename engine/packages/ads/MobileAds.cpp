/*
 * Picks the platform behind the ad classes: the one set by SetPlatform, else the engine's
 * simulator. The choice is made on each call, while ads and banners already created stay with the
 * platform they started on.
 */
#include "engine/packages/ads/MobileAds.h"

#include "engine/packages/ads/AdsSimulator.h"

namespace engine::ads {

namespace {
std::shared_ptr<AdsPlatform>& Override() {
    static std::shared_ptr<AdsPlatform> platform;
    return platform;
}
}  // namespace

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> initCompleteAction) {
    if (auto p = Platform()) p->Initialize(std::move(initCompleteAction));
}

void MobileAds::SetPlatform(std::shared_ptr<AdsPlatform> platform) { Override() = std::move(platform); }

std::shared_ptr<AdsPlatform> MobileAds::Platform() {
    if (Override()) return Override();
    if (!Engine::Exists()) return nullptr;
    return AdsSimulator::Get().platform();
}

}  // namespace engine::ads
