#pragma once
// MobileAds: start-up of the ads SDK and the platform behind every ad class.
//   MobileAds::Initialize([](const InitializationStatus&) { ... });
// Without a platform set, ads go to the simulator of this build (AdsSimulator).
#include <functional>
#include <memory>

#include "engine/packages/ads/AdsPlatform.h"

namespace engine::ads {

class MobileAds {
public:
    static void Initialize(std::function<void(const InitializationStatus&)> initCompleteAction);
    // A phone build's real SDK; null goes back to the simulator.
    static void SetPlatform(std::shared_ptr<AdsPlatform> platform);
    // The platform in use; null only when there is no engine to host the simulator.
    static std::shared_ptr<AdsPlatform> Platform();
};

}  // namespace engine::ads
