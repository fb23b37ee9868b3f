/*
 * Defines the standard banner sizes, the display names of the formats, the text forms of the error
 * and response types, and the adapter lookup.
 */
#include "engine/packages/ads/AdTypes.h"

#include "engine/core/Format.h"

namespace engine::ads {

const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::IABBanner{468, 60};
const AdSize AdSize::Leaderboard{728, 90};

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::AppOpen: return "App open";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "?";
}

// An empty id or adapter name is printed as the word null, so a missing value stands out in a log.
std::string ResponseInfo::ToString() const {
    return Format("{ \"Response ID\": \"{0}\", \"Mediation Adapter Class Name\": \"{1}\" }", responseId_.empty() ? "null" : responseId_,
                  adapter_.empty() ? "null" : adapter_);
}

std::string AdError::ToString() const {
    return Format("{ \"Code\": {0}, \"Message\": \"{1}\", \"Domain\": \"{2}\" }", code_, message_, domain_);
}

// The response text goes in without quotes because it is already an object in braces.
std::string LoadAdError::ToString() const {
    return Format("{ \"Code\": {0}, \"Message\": \"{1}\", \"Domain\": \"{2}\", \"Response Info\": {3} }", GetCode(),
                  GetMessage(), GetDomain(), response_.ToString());
}

// Returns null for an unknown class name. The pointer refers to an entry of this object's own map,
// so it must not outlive the status.
const AdapterStatus* InitializationStatus::getAdapterStatusForClassName(const std::string& className) const {
    auto it = adapters_.find(className);
    return it == adapters_.end() ? nullptr : &it->second;
}

}  // namespace engine::ads
