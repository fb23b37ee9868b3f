/*
 * Plain data passed between game code and the ads platform. A request is assembled through its
 * builder and goes in; errors, response details, paid values and rewards come back out. The types
 * own their strings and containers, so copies are independent of each other. LoadAdError extends
 * AdError with the response, and its text form is chosen through a virtual call.
 */
#pragma once
// The value types of the mobile ads interface: requests, sizes and positions, errors, response
// information, paid values, rewards and the start-up status. Names follow the ads SDK that game
// programmers know (AdRequest, AdSize::Banner, LoadAdError, ...).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine::ads {

class AdRequest {
public:
    std::vector<std::string> Keywords;

    // Collects keywords through chained calls, since AddKeyword returns the builder itself.
    // Duplicates are kept, in the order added.
    class Builder {
    public:
        Builder& AddKeyword(std::string keyword) {
            keywords_.push_back(std::move(keyword));
            return *this;
        }
        // Copies the keywords instead of moving them, so one builder can produce several requests,
        // each with the keywords added up to that point.
        AdRequest Build() const {
            AdRequest r;
            r.Keywords = keywords_;
            return r;
        }

    private:
        std::vector<std::string> keywords_;
    };
};

// Sizes in density-independent pixels.
class AdSize {
public:
    constexpr AdSize(int width, int height) : width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Equal when both width and height match; a custom 320 by 50 size equals Banner.
    bool operator==(const AdSize&) const = default;
    // Only declared here: AdSize is still incomplete inside its own body, so the values are
    // defined in the source file.
    static const AdSize Banner;           // 320 x 50
    static const AdSize MediumRectangle;  // 300 x 250
    static const AdSize IABBanner;        // 468 x 60
    static const AdSize Leaderboard;      // 728 x 90

private:
    int width_, height_;
};

// The numbers must match the name table below.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
SKY_ENUM(AdPosition, {"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3}, {"BottomLeft", 4},
         {"BottomRight", 5}, {"Center", 6})

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

enum class AdFormat { Banner, Interstitial, AppOpen, RewardedInterstitial };
const char* ToString(AdFormat format);

class ResponseInfo {
public:
    // A default object has an empty id and adapter name, which ToString() prints as null.
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::string adapterClassName)
        : responseId_(std::move(responseId)), adapter_(std::move(adapterClassName)) {}
    const std::string& GetResponseId() const { return responseId_; }
    const std::string& GetMediationAdapterClassName() const { return adapter_; }
    std::string ToString() const;

private:
    std::string responseId_;
    std::string adapter_;
};

// The domain of every error our ads layer and its simulator raise.
inline constexpr const char* kAdErrorDomain = "skyramp.ads";

// A failure as a code, a domain and a message. It is a polymorphic base, so code holding an
// AdError reference still gets the fuller text of a LoadAdError; copying one into a plain AdError
// by value drops the response.
class AdError {
public:
    AdError() = default;
    AdError(int code, std::string domain, std::string message)
        : code_(code), domain_(std::move(domain)), message_(std::move(message)) {}
    virtual ~AdError() = default;
    int GetCode() const { return code_; }
    const std::string& GetDomain() const { return domain_; }
    const std::string& GetMessage() const { return message_; }
    virtual std::string ToString() const;

    // Codes of the ads SDK.
    static constexpr int kInternalError = 0;
    // Loading and showing number their codes separately: 1 means an invalid request when loading
    // but a reused ad when showing. Compare a code only with constants of the operation that
    // failed.
    static constexpr int kInvalidRequest = 1;  // loading
    static constexpr int kNoFill = 3;
    static constexpr int kAdReused = 1;        // showing
    static constexpr int kNotReady = 2;

private:
    int code_ = 0;
    std::string domain_;
    std::string message_;
};

// A load failure together with the response it came from, which may be empty.
class LoadAdError : public AdError {
public:
    LoadAdError() = default;
    LoadAdError(int code, std::string domain, std::string message, ResponseInfo response)
        : AdError(code, std::move(domain), std::move(message)), response_(std::move(response)) {}
    const ResponseInfo& GetResponseInfo() const { return response_; }
    std::string ToString() const override;

private:
    ResponseInfo response_;
};

// An amount in millionths of a currency unit, kept as an integer to avoid rounding: 2500 stands
// for 0.0025 units and 1000000 for one whole unit.
struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    PrecisionType Precision = PrecisionType::Unknown;
    int64_t Value = 0;  // micro-units of the currency
    std::string CurrencyCode;
};

struct Reward {
    std::string Type;
    double Amount = 0.0;
};

// The start-up result of one adapter. The defaults describe an adapter that has not become ready.
struct AdapterStatus {
    enum class State { NotReady = 0, Ready = 1 };
    State InitializationState = State::NotReady;
    std::string Description;
    int Latency = 0;  // milliseconds
};

// Adapter states keyed by class name. There is no setter, so the map stays as it was built unless
// the whole object is assigned.
class InitializationStatus {
public:
    InitializationStatus() = default;
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters) : adapters_(std::move(adapters)) {}
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }
    const AdapterStatus* getAdapterStatusForClassName(const std::string& className) const;

private:
    std::map<std::string, AdapterStatus> adapters_;
};

}  // namespace engine::ads
