/*
 * Keeps ads and banners as records under integer handles, with a queue of tasks for what must
 * happen later. Its owner calls Tick once a frame, reads card() and banners() to draw, and reports
 * taps through CloseCard, ClickCard and ClickBanner. Tasks capture this object and run only inside
 * Tick, and there is no locking, so all calls belong on one thread.
 */
#pragma once
// The simulator's bookkeeping behind AdsSimulator: loaded ads, banners, the card on screen and
// the answers and events waiting for their frame. Internal to the ads package.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "engine/packages/ads/AdsPlatform.h"
#include "engine/packages/ads/AdsSimulator.h"

namespace engine::ads {

class SimulatedAds final : public AdsPlatform {
public:
    explicit SimulatedAds(const AdsSimulatorSettings& settings);

    void Configure(const AdsSimulatorSettings& settings);
    const AdsSimulatorSettings& settings() const { return settings_; }

    void Initialize(std::function<void(const InitializationStatus&)> done) override;
    void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                        ScreenOrientation orientation, LoadDone done) override;
    void SetListener(int handle, std::weak_ptr<FullScreenAdListener> listener) override;
    bool CanShow(int handle) const override;
    void Show(int handle) override;
    void Destroy(int handle) override;
    ResponseInfo GetResponseInfo(int handle) const override;

    int CreateBanner(const std::string& adUnitId, const AdSize& size, AdPosition position) override;
    void SetBannerListener(int handle, std::weak_ptr<BannerListener> listener) override;
    void LoadBanner(int handle, const AdRequest& request) override;
    void ShowBanner(int handle) override;
    void HideBanner(int handle) override;
    void DestroyBanner(int handle) override;
    ResponseInfo GetBannerResponseInfo(int handle) const override;

    // Start of a frame: answers and events that are due, in the order they were made.
    void Tick();

    // The handle refers to banners_ when format is Banner, else to ads_. The unit ID is a copy, so
    // drawing the card needs no lookup.
    struct Card {
        int handle = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        bool clicked = false;
    };
    // Visible when loaded and not hidden, so by default the first successful load puts it on
    // screen.
    struct Banner {
        std::string adUnitId;
        AdSize size = AdSize::Banner;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;
        bool hidden = false;
        ResponseInfo response;
        // Weak, because a listener's own destructor may be what destroys the banner; a strong
        // reference would stop that from ever running.
        std::weak_ptr<BannerListener> listener;
    };
    // The card on screen, if any (a full-screen ad, or a clicked banner's landing card).
    const std::optional<Card>& card() const { return card_; }
    // Ordered by handle, which is the order of creation.
    const std::map<int, Banner>& banners() const { return banners_; }
    // The player's taps.
    void CloseCard();
    void ClickCard();
    void ClickBanner(int handle);

private:
    // Moves one way, from Loaded to Showing to Shown, so an ad shows at most once.
    enum class State { Loaded, Showing, Shown };
    struct Ad {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        State state = State::Loaded;
        // Set when the ad is destroyed with its card still up; CloseCard then erases the record.
        bool destroyed = false;
        ResponseInfo response;
        std::weak_ptr<FullScreenAdListener> listener;
    };
    struct Task {
        // A value of frame_, not a number of frames to wait.
        int64_t due = 0;
        uint64_t order = 0;
        std::function<void()> run;
    };
    void After(int frames, std::function<void()> run);
    int latency() const;
    bool Fill();
    ResponseInfo NewResponse();
    AdValue PaidValue() const;
    void EmitAd(int handle, int frames, std::function<void(FullScreenAdListener&)> event);
    void EmitBanner(int handle, int frames, std::function<void(BannerListener&)> event);

    AdsSimulatorSettings settings_;
    std::mt19937 rng_;
    // Counts calls to Tick.
    int64_t frame_ = 0;
    uint64_t order_ = 0;
    // Starts at 1 because 0 means no ad or banner.
    int nextHandle_ = 1;
    int responses_ = 0;
    std::vector<Task> tasks_;
    std::map<int, Ad> ads_;
    std::map<int, Banner> banners_;
    std::optional<Card> card_;
};

}  // namespace engine::ads
