/*
 * Plays an ads platform in memory. Calls change the ad, banner and card records directly, while
 * answers and events are queued through After and run by Tick when their frame comes. Queued work
 * carries a handle and looks the record up again on delivery, so anything destroyed meanwhile is
 * skipped. One card slot serves both full-screen ads and the landing cards of clicked banners, so
 * at most one of them is up at a time.
 */
#include "engine/packages/ads/SimulatedAds.h"

#include <algorithm>

#include "engine/core/Format.h"

namespace engine::ads {

namespace {
const char* const kDomain = kAdErrorDomain;
const char* const kAdapter = "SimulatedAdapter";
}  // namespace

SimulatedAds::SimulatedAds(const AdsSimulatorSettings& settings) { Configure(settings); }

void SimulatedAds::Configure(const AdsSimulatorSettings& settings) {
    settings_.fillRate = settings.fillRate;
    settings_.latencyFrames = settings.latencyFrames;
    settings_.seed = settings.seed;
    settings_.paidValueMicros = settings.paidValueMicros;
    settings_.currencyCode = settings.currencyCode;
    settings_.rewardAmount = settings.rewardAmount;
    settings_.rewardType = settings.rewardType;
    // Reseeding makes the same calls fill the same way again. Loads already queued keep their
    // drawn result and delay, but paid values and rewards not yet read will use the new settings.
    rng_.seed(static_cast<uint32_t>(settings.seed));
}

// At least one frame, so that an answer never arrives inside the call that asked for it.
int SimulatedAds::latency() const { return std::max(1, settings_.latencyFrames); }

void SimulatedAds::After(int frames, std::function<void()> run) {
    // With frame_ at 100, a delay of 30 is due at 130; a delay of 0 or less counts as 1 and is due
    // at 101.
    tasks_.push_back({frame_ + std::max(1, frames), ++order_, std::move(run)});
}

bool SimulatedAds::Fill() {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float draw = u(rng_);
    // Draws start at 0 and the test is strict, so a rate of 0 never fills; 0.25 fills about one
    // load in four.
    return draw < settings_.fillRate;
}

ResponseInfo SimulatedAds::NewResponse() { return ResponseInfo(Format("simulated-{0}", ++responses_), kAdapter); }

AdValue SimulatedAds::PaidValue() const {
    AdValue v;
    v.Precision = AdValue::PrecisionType::Estimated;
    v.Value = settings_.paidValueMicros;
    v.CurrencyCode = settings_.currencyCode;
    return v;
}

void SimulatedAds::Tick() {
    ++frame_;
    // Due tasks are moved out before any runs, because handlers may call After, which appends to
    // tasks_ and would invalidate the iterator. What they add is due next frame at the earliest.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->due <= frame_) {
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    // Creation order decides within a frame: a load queued at frame 100 for 130 runs before an
    // event queued at 129 for 130.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) { return a.order < b.order; });
    for (Task& t : due) t.run();
}

void SimulatedAds::EmitAd(int handle, int frames, std::function<void(FullScreenAdListener&)> event) {
    After(frames, [this, handle, event = std::move(event)] {
        auto it = ads_.find(handle);
        // The ad may have been erased or destroyed since the event was queued; the event is then
        // dropped silently.
        if (it == ads_.end() || it->second.destroyed) return;
        // Held while the handler runs: it may drop the ad.
        if (std::shared_ptr<FullScreenAdListener> l = it->second.listener.lock()) event(*l);
    });
}

void SimulatedAds::EmitBanner(int handle, int frames, std::function<void(BannerListener&)> event) {
    After(frames, [this, handle, event = std::move(event)] {
        auto it = banners_.find(handle);
        // No destroyed flag to test here: DestroyBanner erases the record at once.
        if (it == banners_.end()) return;
        if (std::shared_ptr<BannerListener> l = it->second.listener.lock()) event(*l);
    });
}

void SimulatedAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    // Nothing else in this class waits for this answer; loads work without it.
    After(latency(), [done = std::move(done)] {
        AdapterStatus ready;
        ready.InitializationState = AdapterStatus::State::Ready;
        ready.Description = "Simulated ads, no network";
        if (done) done(InitializationStatus({{kAdapter, ready}}));
    });
}

// --- full-screen formats ------------------------------------------------------------------

void SimulatedAds::LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& /*request*/,
                                  ScreenOrientation /*orientation*/, LoadDone done) {
    if (adUnitId.empty()) {
        After(latency(), [done = std::move(done)] {
            if (done) done(0, std::make_shared<LoadAdError>(AdError::kInvalidRequest, kDomain, "Invalid request: the ad unit ID is empty.", ResponseInfo()));
        });
        return;
    }
    // Drawn at the request, not at the answer, so the random sequence follows the order of the
    // calls. An empty ID returned above without using up a draw.
    const bool fill = Fill();
    After(latency(), [this, fill, format, adUnitId, done = std::move(done)] {
        if (!fill) {
            if (done) done(0, std::make_shared<LoadAdError>(AdError::kNoFill, kDomain, "No fill.", ResponseInfo("", kAdapter)));
            return;
        }
        const int handle = nextHandle_++;
        Ad ad;
        ad.format = format;
        ad.adUnitId = adUnitId;
        ad.response = NewResponse();
        // Must be stored before done runs, since the callback may call SetListener or Show with
        // this handle.
        ads_[handle] = ad;
        if (done) done(handle, nullptr);
    });
}

void SimulatedAds::SetListener(int handle, std::weak_ptr<FullScreenAdListener> listener) {
    if (auto it = ads_.find(handle); it != ads_.end() && !it->second.destroyed) it->second.listener = std::move(listener);
}

bool SimulatedAds::CanShow(int handle) const {
    auto it = ads_.find(handle);
    // Looks at this ad alone. While another card is up the answer can be true and Show still fail.
    return it != ads_.end() && !it->second.destroyed && it->second.state == State::Loaded;
}

void SimulatedAds::Show(int handle) {
    auto it = ads_.find(handle);
    if (it == ads_.end() || it->second.destroyed) return;
    Ad& ad = it->second;
    if (ad.state != State::Loaded) {
        EmitAd(handle, 1, [](FullScreenAdListener& l) {
            l.OnFullScreenContentFailed(AdError(AdError::kAdReused, kDomain, "The ad has already been shown."));
        });
        return;
    }
    // The state stays Loaded here, so the ad can be shown once the other card has closed.
    if (card_) {
        EmitAd(handle, 1, [](FullScreenAdListener& l) {
            l.OnFullScreenContentFailed(AdError(AdError::kInternalError, kDomain, "Another ad is showing."));
        });
        return;
    }
    ad.state = State::Showing;
    card_ = Card{handle, ad.format, ad.adUnitId, false};
    const AdValue paid = PaidValue();
    // One task carries all three, so they arrive in the same frame and in this order.
    EmitAd(handle, 1, [paid](FullScreenAdListener& l) {
        l.OnFullScreenContentOpened();
        l.OnImpressionRecorded();
        l.OnPaid(paid);
    });
}

void SimulatedAds::Destroy(int handle) {
    auto it = ads_.find(handle);
    if (it == ads_.end()) return;
    if (card_ && card_->handle == handle && it->second.state == State::Showing) {
        // On screen: the card stays for the player to close; the game hears nothing more.
        it->second.destroyed = true;
        it->second.listener.reset();
        return;
    }
    // Not on screen, so the record goes now, and events still queued for it find nothing.
    ads_.erase(it);
}

ResponseInfo SimulatedAds::GetResponseInfo(int handle) const {
    auto it = ads_.find(handle);
    return it == ads_.end() ? ResponseInfo() : it->second.response;
}

// --- banners ------------------------------------------------------------------------------

int SimulatedAds::CreateBanner(const std::string& adUnitId, const AdSize& size, AdPosition position) {
    // Shares the counter with full-screen ads, so a card's handle can't match both an ad and a
    // banner.
    const int handle = nextHandle_++;
    Banner b;
    b.adUnitId = adUnitId;
    b.size = size;
    b.position = position;
    banners_[handle] = b;
    return handle;
}

void SimulatedAds::SetBannerListener(int handle, std::weak_ptr<BannerListener> listener) {
    if (auto it = banners_.find(handle); it != banners_.end()) it->second.listener = std::move(listener);
}

void SimulatedAds::LoadBanner(int handle, const AdRequest& /*request*/) {
    auto it = banners_.find(handle);
    if (it == banners_.end()) return;
    // The ID is tested first, so an invalid request doesn't use up a draw.
    const bool fill = !it->second.adUnitId.empty() && Fill();
    const bool invalid = it->second.adUnitId.empty();
    After(latency(), [this, handle, fill, invalid] {
        auto b = banners_.find(handle);
        if (b == banners_.end()) return;
        auto listener = b->second.listener.lock();
        if (!fill) {
            // A banner that had an ad keeps showing it.
            const LoadAdError error = invalid ? LoadAdError(AdError::kInvalidRequest, kDomain, "Invalid request: the ad unit ID is empty.", ResponseInfo())
                                              : LoadAdError(AdError::kNoFill, kDomain, "No fill.", ResponseInfo("", kAdapter));
            if (listener) listener->OnLoadFailed(error);
            return;
        }
        // Set before OnLoaded, so the handler already sees the new response. hidden is left alone:
        // a banner hidden before its load stays hidden.
        b->second.loaded = true;
        b->second.response = NewResponse();
        if (listener) listener->OnLoaded();
        const AdValue paid = PaidValue();
        EmitBanner(handle, 1, [paid](BannerListener& l) {
            l.OnImpressionRecorded();
            l.OnPaid(paid);
        });
    });
}

void SimulatedAds::ShowBanner(int handle) {
    if (auto it = banners_.find(handle); it != banners_.end()) it->second.hidden = false;
}

void SimulatedAds::HideBanner(int handle) {
    if (auto it = banners_.find(handle); it != banners_.end()) it->second.hidden = true;
}

void SimulatedAds::DestroyBanner(int handle) {
    banners_.erase(handle);
    // Its landing card goes with it and no closed event follows, unlike a full-screen ad's card,
    // which outlives Destroy.
    if (card_ && card_->handle == handle) card_.reset();
}

ResponseInfo SimulatedAds::GetBannerResponseInfo(int handle) const {
    auto it = banners_.find(handle);
    return it == banners_.end() ? ResponseInfo() : it->second.response;
}

// --- the player's taps --------------------------------------------------------------------

void SimulatedAds::CloseCard() {
    if (!card_) return;
    // Copied because the reset destroys the original, and the handle and format are still needed.
    const Card card = *card_;
    card_.reset();
    if (card.format == AdFormat::Banner) {
        EmitBanner(card.handle, 1, [](BannerListener& l) { l.OnFullScreenContentClosed(); });
        return;
    }
    auto it = ads_.find(card.handle);
    if (it == ads_.end()) return;
    // Destroy kept this record only while its card was up; it goes now, with no reward and no
    // closed event.
    if (it->second.destroyed) {
        ads_.erase(it);
        return;
    }
    it->second.state = State::Shown;
    // Queued before the closed event with the same delay, so the reward reaches the game first.
    if (card.format == AdFormat::RewardedInterstitial) {
        Reward reward{settings_.rewardType, settings_.rewardAmount};
        EmitAd(card.handle, 1, [reward](FullScreenAdListener& l) { l.OnUserEarnedReward(reward); });
    }
    EmitAd(card.handle, 1, [](FullScreenAdListener& l) { l.OnFullScreenContentClosed(); });
}

void SimulatedAds::ClickCard() {
    // A landing card's click was already counted by ClickBanner when it opened.
    if (!card_ || card_->clicked || card_->format == AdFormat::Banner) return;
    card_->clicked = true;  // one click per showing, as the SDK counts them
    EmitAd(card_->handle, 1, [](FullScreenAdListener& l) { l.OnClicked(); });
}

void SimulatedAds::ClickBanner(int handle) {
    auto it = banners_.find(handle);
    // Only a banner the player can see takes a click, and not while a card is up.
    if (it == banners_.end() || !it->second.loaded || it->second.hidden || card_) return;
    // Starts as clicked, since the tap that opened it was the click.
    card_ = Card{handle, AdFormat::Banner, it->second.adUnitId, true};
    EmitBanner(handle, 1, [](BannerListener& l) {
        l.OnClicked();
        l.OnFullScreenContentOpened();
    });
}

}  // namespace engine::ads
