// The ads interface on the simulator: load, show, close and load again; failed loads; shows that
// cannot happen; banners; rewards; the close button under the mouse and a finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/packages/ads/AdsSimulator.h"
#include "engine/packages/ads/BannerView.h"
#include "engine/packages/ads/FullScreenAds.h"
#include "engine/packages/ads/MobileAds.h"
#include "tests/engine/input/InputTestSupport.h"

using namespace engine;
using namespace engine::ads;

namespace {

// Drives the simulator frame by frame through the input test base, so latency is counted in frames
// and not in seconds. Each test starts from SetUp's settings and may call Configure again midway.
class Ads : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Click and the finger test repeat 1280 and 720 when they convert coordinates, so the
        // numbers must change together.
        Input::SetScreenSize(1280, 720);  // the headless screen
        AdsSimulatorSettings s;
        s.latencyFrames = 3;
        sim = &AdsSimulator::Get();
        sim->Configure(s);
    }
    void Configure(float fillRate, int latency = 3, int seed = 1) {
        // Starts from fresh settings, so a field not given here returns to its default and does
        // not keep its earlier value.
        AdsSimulatorSettings s;
        s.fillRate = fillRate;
        s.latencyFrames = latency;
        s.seed = seed;
        sim->Configure(s);
    }
    // Every event of a full-screen ad, as text, in order.
    template <typename T>
    void Record(const std::shared_ptr<T>& ad) {
        // The handlers capture the fixture and not the ad, so recording does not keep an ad alive.
        // They add to one shared list, which lets a test check order as well as content.
        ad->OnAdFullScreenContentOpened += [this] { events.push_back("opened"); };
        ad->OnAdImpressionRecorded += [this] { events.push_back("impression"); };
        // The tests expect "paid 2500 USD", so Value has to be an integer type: std::to_string
        // would print a floating one as 2500.000000.
        ad->OnAdPaid += [this](AdValue v) { events.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode); };
        ad->OnAdClicked += [this] { events.push_back("clicked"); };
        ad->OnAdFullScreenContentClosed += [this] { events.push_back("closed"); };
        ad->OnAdFullScreenContentFailed += [this](AdError e) { events.push_back("failed: " + e.GetMessage()); };
    }
    std::shared_ptr<InterstitialAd> LoadInterstitial(std::shared_ptr<LoadAdError>* errorOut = nullptr) {
        std::shared_ptr<InterstitialAd> got;
        bool answered = false;
        InterstitialAd::Load("ca-app-pub-3940256099942544/1033173712", AdRequest::Builder().AddKeyword("game").Build(),
                             [&](std::shared_ptr<InterstitialAd> ad, std::shared_ptr<LoadAdError> error) {
                                 answered = true;
                                 got = ad;
                                 if (errorOut) *errorOut = error;
                             });
        // Runs frames until the callback answers, at most 10, so a latency above 10 would fail
        // here. A failed load counts as an answer too: the result is then null and errorOut, if
        // given, receives the error.
        for (int i = 0; i < 10 && !answered; ++i) Frames(1);
        EXPECT_TRUE(answered);
        return got;
    }
    // A tap with the mouse at a point in Input's coordinates (origin bottom left).
    void Click(const Vector2& p) {
        // SDL counts y down from the top while Input counts up from the bottom, so a point at y =
        // 100 is sent as 620.
        const int x = static_cast<int>(p.x), y = 720 - static_cast<int>(p.y);
        MouseMove(x, y, 0, 0);
        MouseButton(SDL_BUTTON_LEFT, true, x, y);
        // Press and release fall in separate frames, so the simulator can see where the press
        // began before the button comes up.
        Frames(1);
        MouseButton(SDL_BUTTON_LEFT, false, x, y);
        Frames(1);
    }

    // Borrowed from AdsSimulator::Get(), so the fixture does not delete it.
    AdsSimulator* sim = nullptr;
    std::vector<std::string> events;
};

TEST_F(Ads, InterstitialLoadsAfterTheLatencyShowsClosesAndLoadsAgain) {
    std::shared_ptr<InterstitialAd> ad;
    int answers = 0;
    InterstitialAd::Load("unit", AdRequest::Builder().AddKeyword("skyramp").Build(),
                         [&](std::shared_ptr<InterstitialAd> a, std::shared_ptr<LoadAdError> e) {
                             ++answers;
                             EXPECT_EQ(e, nullptr);
                             ad = a;
                         });
    EXPECT_EQ(answers, 0);  // never from inside the call
    // With a latency of 3, two frames bring no answer and the third brings exactly one.
    Frames(2);
    EXPECT_EQ(answers, 0);
    Frames(1);
    ASSERT_EQ(answers, 1);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(ad->GetResponseInfo().GetMediationAdapterClassName(), "SimulatedAdapter");
    EXPECT_NE(ad->GetResponseInfo().ToString().find("simulated-"), std::string::npos);
    Record(ad);

    // Show changes the state at once: the ad can no longer be shown and the card blocks the
    // pointer even in a corner. The events are read after the next frame.
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(sim->fullScreenShowing());
    EXPECT_EQ(sim->showingFormat(), AdFormat::Interstitial);
    EXPECT_TRUE(AdsSimulator::BlocksPointerAt({10, 10}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 2500 USD"}));

    // A tap on the card counts as a click but leaves it up, so the close button still has to be
    // pressed afterwards.
    Click(sim->cardCenter());  // a tap on the ad itself
    Click(sim->closeButtonCenter());
    EXPECT_FALSE(sim->fullScreenShowing());
    EXPECT_FALSE(AdsSimulator::BlocksPointerAt({10, 10}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 2500 USD", "clicked", "closed"}));

    events.clear();
    // An ad is good for one showing. A second Show puts up no card and reports the reason through
    // the failed event.
    ad->Show();  // shown once already
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed: The ad has already been shown."}));

    std::shared_ptr<InterstitialAd> next = LoadInterstitial();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->CanShowAd());
    EXPECT_NE(next->GetResponseInfo().GetResponseId(), ad->GetResponseInfo().GetResponseId());
}

TEST_F(Ads, FailedLoadsCallBackWithAnErrorAndNoAd) {
    // A fill rate of 0 turns down every load, and the callback then gets a null ad together with
    // an error.
    Configure(0.0f);
    std::shared_ptr<LoadAdError> error;
    EXPECT_EQ(LoadInterstitial(&error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetCode(), AdError::kNoFill);
    EXPECT_EQ(error->GetMessage(), "No fill.");
    EXPECT_NE(error->ToString().find("No fill."), std::string::npos);

    // Back to full fill, so the next failure cannot be a missing fill. A refused request still
    // answers through the callback after the usual 3 frames, with its own error code.
    Configure(1.0f);
    std::shared_ptr<LoadAdError> invalid;
    bool answered = false;
    AppOpenAd::Load("", ScreenOrientation::AutoRotation, AdRequest(), [&](std::shared_ptr<AppOpenAd> ad, std::shared_ptr<LoadAdError> e) {
        answered = true;
        EXPECT_EQ(ad, nullptr);
        invalid = e;
    });
    Frames(3);
    ASSERT_TRUE(answered);
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->GetCode(), AdError::kInvalidRequest);
}

TEST_F(Ads, FillFollowsTheSeededRate) {
    auto outcomes = [&](int seed) {
        // Configuring with a seed has to restart the random sequence; without that, the two runs
        // with seed 7 would differ.
        Configure(0.5f, 1, seed);
        std::string s;
        for (int i = 0; i < 16; ++i) {
            InterstitialAd::Load("unit", AdRequest(), [&s](std::shared_ptr<InterstitialAd> ad, std::shared_ptr<LoadAdError>) {
                s += ad ? 'F' : '-';
            });
        }
        // With a latency of 1, this frame answers all 16 loads. It must run before the return,
        // because the callbacks write into the local string.
        Frames(1);
        return s;
    };
    const std::string a = outcomes(7), b = outcomes(7), c = outcomes(8);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(Ads, ShowsThatCannotHappenFailWithAReason) {
    std::shared_ptr<InterstitialAd> first = LoadInterstitial();
    std::shared_ptr<InterstitialAd> second = LoadInterstitial();
    ASSERT_TRUE(first && second);
    Record(second);
    first->Show();
    // Being refused because another card is up does not use the ad up, unlike a completed showing,
    // so CanShowAd stays true.
    second->Show();  // another card is up
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed: Another ad is showing."}));
    EXPECT_TRUE(second->CanShowAd());  // still good for later

    // Destroying the showing ad (as the game does right after Show) leaves the card for the player.
    Record(first);
    // Clearing the list drops the earlier failure, so whatever appears after Destroy must come
    // from the first ad. Its handlers stay attached: the later Show still reports through them,
    // and without waiting for a frame.
    events.clear();
    first->Destroy();
    EXPECT_FALSE(first->CanShowAd());
    EXPECT_TRUE(sim->fullScreenShowing());
    Click(sim->closeButtonCenter());
    Frames(2);
    EXPECT_FALSE(sim->fullScreenShowing());
    EXPECT_TRUE(events.empty());  // released: it raises nothing more
    first->Show();
    EXPECT_EQ(events, (std::vector<std::string>{"failed: The ad has been destroyed."}));
}

TEST_F(Ads, AHandlerMayDropTheAdThatRaisedIt) {
    std::shared_ptr<InterstitialAd> ad = LoadInterstitial();
    ASSERT_NE(ad, nullptr);
    int closed = 0;
    // Resetting ad inside its own event drops the test's reference while the handler is running.
    // Whoever raises the event must hold another one until the handler returns, or the handler
    // would be destroyed in the middle of its own call.
    ad->OnAdFullScreenContentClosed += [&] {
        ++closed;
        ad.reset();  // the game forgets it and loads the next one
    };
    ad->Show();
    Frames(1);
    Click(sim->closeButtonCenter());
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ad, nullptr);
}

TEST_F(Ads, RewardedInterstitialRewardsBeforeItCloses) {
    std::shared_ptr<RewardedInterstitialAd> ad;
    RewardedInterstitialAd::Load("unit", AdRequest(), [&](std::shared_ptr<RewardedInterstitialAd> a, std::shared_ptr<LoadAdError>) { ad = a; });
    Frames(3);
    ASSERT_NE(ad, nullptr);
    Record(ad);
    // The reward arrives through this callback and not through an event, so it is written into the
    // same list to show that it falls between paid and closed. The amount is cast to int so that
    // it prints as 10.
    ad->Show([this](Reward r) { events.push_back("reward " + r.Type + " " + std::to_string(static_cast<int>(r.Amount))); });
    Frames(1);
    EXPECT_EQ(sim->showingFormat(), AdFormat::RewardedInterstitial);
    // A finger this time: down and up on the close button.
    const Vector2 p = sim->closeButtonCenter();
    // SDL gives finger positions as fractions of the screen with y pointing down, hence the
    // division and the 1 - y. Both calls use finger 5, so they belong to one touch.
    Finger(SDL_FINGERDOWN, 5, p.x / 1280.0f, 1.0f - p.y / 720.0f);
    Frames(1);
    Finger(SDL_FINGERUP, 5, p.x / 1280.0f, 1.0f - p.y / 720.0f);
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 2500 USD", "reward Reward 10", "closed"}));
}

TEST_F(Ads, PressingOffTheCloseButtonAndReleasingOnItDoesNotClose) {
    std::shared_ptr<InterstitialAd> ad = LoadInterstitial();
    ad->Show();
    Frames(1);
    const Vector2 card = sim->cardCenter(), close = sim->closeButtonCenter();
    // The press begins on the card and the pointer then slides to the close button before the
    // release. Closing on the release position alone would dismiss the ad here.
    MouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(card.x), 720 - static_cast<int>(card.y));
    Frames(1);
    MouseMove(static_cast<int>(close.x), 720 - static_cast<int>(close.y), 0, 0);
    MouseButton(SDL_BUTTON_LEFT, false, static_cast<int>(close.x), 720 - static_cast<int>(close.y));
    Frames(1);
    EXPECT_TRUE(sim->fullScreenShowing());
}

TEST_F(Ads, BannerLoadsShowsHidesAndIsDestroyed) {
    auto banner = std::make_shared<BannerView>("banner-unit", AdSize::Banner, AdPosition::Bottom);
    banner->OnBannerAdLoaded += [this] { events.push_back("loaded"); };
    banner->OnBannerAdLoadFailed += [this](LoadAdError e) { events.push_back("load failed: " + e.GetMessage()); };
    banner->OnAdImpressionRecorded += [this] { events.push_back("impression"); };
    banner->OnAdPaid += [this](AdValue) { events.push_back("paid"); };
    banner->OnAdClicked += [this] { events.push_back("clicked"); };
    banner->OnAdFullScreenContentOpened += [this] { events.push_back("opened"); };
    banner->OnAdFullScreenContentClosed += [this] { events.push_back("closed"); };
    EXPECT_EQ(sim->visibleBannerCount(), 0);
    // A loaded banner appears by itself, with no call to Show: it is visible after the 3 frames of
    // latency, and the impression and payment are in the list one frame later.
    banner->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
    Frames(3);
    EXPECT_EQ(sim->visibleBannerCount(), 1);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid"}));
    EXPECT_FALSE(banner->GetResponseInfo().GetResponseId().empty());

    // It sits at the bottom centre and keeps the pointer from the UI there only.
    const Vector2 at = sim->bannerCenter();
    EXPECT_NEAR(at.x, 640.0f, 1.0f);
    EXPECT_LT(at.y, 100.0f);
    EXPECT_TRUE(AdsSimulator::BlocksPointerAt(at));
    EXPECT_FALSE(AdsSimulator::BlocksPointerAt({640, 500}));

    // Hiding takes the banner off the screen and frees the pointer there, but keeps the loaded ad,
    // so Show brings it back without another load.
    banner->Hide();
    EXPECT_EQ(sim->visibleBannerCount(), 0);
    EXPECT_FALSE(AdsSimulator::BlocksPointerAt(at));
    banner->Show();
    EXPECT_EQ(sim->visibleBannerCount(), 1);

    events.clear();
    // Clicking a banner puts up a full-screen card, so the banner raises opened and closed as
    // well, and the same close button dismisses it.
    Click(at);  // opens the landing card
    EXPECT_TRUE(sim->fullScreenShowing());
    Click(sim->closeButtonCenter());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "opened", "closed"}));

    // Changing the settings leaves the banner already on screen alone and affects the loads that
    // follow.
    Configure(0.0f);
    events.clear();
    banner->LoadAd(AdRequest());  // loading again reuses the view; a failure keeps the old ad
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"load failed: No fill."}));
    EXPECT_EQ(sim->visibleBannerCount(), 1);

    banner->Destroy();
    EXPECT_TRUE(banner->destroyed());
    EXPECT_EQ(sim->visibleBannerCount(), 0);
    {
        // The view leaves the screen when its last shared_ptr goes, with no call to Destroy. This
        // works only if the simulator holds no owning reference to it.
        auto other = std::make_shared<BannerView>("banner-unit", AdSize::Banner, AdPosition::Top);
        Configure(1.0f);
        other->LoadAd(AdRequest());
        Frames(3);
        EXPECT_EQ(sim->visibleBannerCount(), 1);
    }  // the last reference gone: off the screen
    EXPECT_EQ(sim->visibleBannerCount(), 0);
}

TEST_F(Ads, StartUpCompletesAfterTheLatency) {
    bool done = false;
    // The status is passed by reference and looked up inside the callback. A failed ASSERT there
    // leaves just the lambda, so done is set first and the checks below still run.
    MobileAds::Initialize([&](const InitializationStatus& status) {
        done = true;
        const AdapterStatus* s = status.getAdapterStatusForClassName("SimulatedAdapter");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->InitializationState, AdapterStatus::State::Ready);
    });
    EXPECT_FALSE(done);
    Frames(3);
    EXPECT_TRUE(done);
}

}  // namespace
