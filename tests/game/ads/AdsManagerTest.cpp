// The ads manager over the simulated SDK: start-up and removeAds, the interstitial's lifecycle
// (not ready, shown, closed, failed to show, failed to load), the banner's create, reuse and
// destroy, the app-open and rewarded formats, and a manager that goes away with loads in flight.
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/packages/ads/AdsSimulator.h"
#include "engine/packages/ads/FullScreenAds.h"
#include "engine/packages/ads/MobileAds.h"
#include "game/ads/ShowInterstitial.h"
#include "tests/engine/input/InputTestSupport.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vector2;
namespace ads = engine::ads;

// The simulator's platform with a count of what the manager asked of it.
class CountingPlatform final : public ads::AdsPlatform {
public:
    // Each count or record is taken before the call is forwarded, so a load that later fails is
    // still counted.
    explicit CountingPlatform(std::shared_ptr<ads::AdsPlatform> inner) : inner_(std::move(inner)) {}

    int initializes = 0;
    std::map<ads::AdFormat, int> loads;
    std::map<ads::AdFormat, std::string> lastUnit;
    std::string lastBannerUnit;
    // Written by full-screen and banner loads alike, so it holds the keywords of whichever request
    // came last.
    std::vector<std::string> lastKeywords;

    void Initialize(std::function<void(const ads::InitializationStatus&)> done) override {
        ++initializes;
        inner_->Initialize(std::move(done));
    }
    void LoadFullScreen(ads::AdFormat format, const std::string& unit, const ads::AdRequest& request,
                        ads::ScreenOrientation orientation, LoadDone done) override {
        ++loads[format];
        lastUnit[format] = unit;
        lastKeywords = request.Keywords;
        inner_->LoadFullScreen(format, unit, request, orientation, std::move(done));
    }
    void SetListener(int h, std::weak_ptr<ads::FullScreenAdListener> l) override { inner_->SetListener(h, std::move(l)); }
    bool CanShow(int h) const override { return inner_->CanShow(h); }
    void Show(int h) override { inner_->Show(h); }
    void Destroy(int h) override { inner_->Destroy(h); }
    ads::ResponseInfo GetResponseInfo(int h) const override { return inner_->GetResponseInfo(h); }
    int CreateBanner(const std::string& unit, const ads::AdSize& size, ads::AdPosition position) override {
        lastBannerUnit = unit;
        return inner_->CreateBanner(unit, size, position);
    }
    void SetBannerListener(int h, std::weak_ptr<ads::BannerListener> l) override { inner_->SetBannerListener(h, std::move(l)); }
    void LoadBanner(int h, const ads::AdRequest& request) override {
        lastKeywords = request.Keywords;
        inner_->LoadBanner(h, request);
    }
    void ShowBanner(int h) override { inner_->ShowBanner(h); }
    void HideBanner(int h) override { inner_->HideBanner(h); }
    void DestroyBanner(int h) override { inner_->DestroyBanner(h); }
    ads::ResponseInfo GetBannerResponseInfo(int h) const override { return inner_->GetBannerResponseInfo(h); }

private:
    std::shared_ptr<ads::AdsPlatform> inner_;
};

// Runs the manager against the simulator, with the counting platform in between. Tests call the
// manager, step frames until the simulator has answered, then check three things: the loads asked
// for, the simulator's screen state and the captured log.
class AdsManagerTest : public input_test::InputTest {
protected:
    // Settle waits two frames longer than this, 4 in all, while a test that steps a single frame
    // still finds its loads in flight.
    static constexpr int kLatency = 2;

    void SetUp() override {
        InputTest::SetUp();
        engine::Input::SetScreenSize(1280, 720);
        sim = &ads::AdsSimulator::Get();
        // A fill rate of 1 lets loads succeed; tests of failure lower it to 0.
        Configure(1.0f);
        platform = std::make_shared<CountingPlatform>(sim->platform());
        ads::MobileAds::SetPlatform(platform);
    }
    void TearDown() override {
        // The platform is set through a static call, so without this the test's counting platform
        // would stay in place after the test.
        ads::MobileAds::SetPlatform(nullptr);
        InputTest::TearDown();
    }
    // Builds fresh settings each time, so everything but the fill rate and latency returns to its
    // default. It may be called in the middle of a test to change how later loads turn out.
    void Configure(float fillRate) {
        ads::AdsSimulatorSettings s;
        s.fillRate = fillRate;
        s.latencyFrames = kLatency;
        sim->Configure(s);
    }
    // The object is inactive while the component is added, so removeAds is already set when
    // activation starts the manager. Set afterwards, it would come too late to hold back the SDK
    // start.
    AdsManager* Make(bool removeAds = false) {
        engine::GameObject* go = engine::GameObject::Create("AdsManager");
        go->SetActive(false);
        auto* m = go->AddComponent<AdsManager>();
        m->removeAds = removeAds;
        go->SetActive(true);
        return m;
    }
    // Answers and events arrive a few frames after the request.
    void Settle() { Frames(kLatency + 2); }
    // Takes a point with y counted from the bottom and flips it for the mouse events, which count
    // from the top: y = 100 becomes 620. The 720 must match the screen height given in SetUp.
    // Press and release fall in separate frames so that both are seen.
    void ClickAt(Vector2 p) {
        const int x = static_cast<int>(p.x), y = 720 - static_cast<int>(p.y);
        MouseMove(x, y, 0, 0);
        MouseButton(SDL_BUTTON_LEFT, true, x, y);
        Frames(1);
        MouseButton(SDL_BUTTON_LEFT, false, x, y);
        Frames(1);
    }
    // Indexing the map adds a zero for a format not loaded so far, so the answer is then 0 rather
    // than an error.
    int Loads(ads::AdFormat f) { return platform->loads[f]; }

    ads::AdsSimulator* sim = nullptr;
    std::shared_ptr<CountingPlatform> platform;
};

TEST_F(AdsManagerTest, StartsTheSdkAndLoadsAnInterstitialThatAShowInterstitialPanelShows) {
    AdsManager* m = Make();
    // One frame is enough for the manager to start and send its request, but not for the ad to
    // arrive.
    Frames(1);
    EXPECT_EQ(AdsManager::instance(), m);
    EXPECT_EQ(platform->initializes, 1);
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 1);
    EXPECT_EQ(platform->lastUnit[ads::AdFormat::Interstitial], AdsManager::TestInterstitialId);
    EXPECT_EQ(platform->lastKeywords, std::vector<std::string>{m->requestKeyword});
    Settle();
    ASSERT_NE(m->interstitialAd, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Interstitial ad loaded with response : {"));

    // Created only once the ad has loaded, since the panel asks for the show when it first becomes
    // active.
    engine::GameObject* panel = engine::GameObject::Create("ResultPanel");
    panel->AddComponent<ShowInterstitial>();
    Frames(1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Showing interstitial ad."));
    EXPECT_TRUE(sim->fullScreenShowing());
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 2);  // the next one loads at once
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Interstitial ad recorded an impression."));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Interstitial ad paid 2500 USD."));

    // Hiding and showing the panel again is no second first activation.
    panel->SetActive(false);
    panel->SetActive(true);
    Frames(1);
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 2);

    // Up to here 2 loads are counted, one at start and one at the show, so the close must bring
    // the third.
    ClickAt(sim->closeButtonCenter());
    Settle();
    EXPECT_FALSE(sim->fullScreenShowing());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Interstitial ad full screen content closed."));
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 3);  // closing loads the next one
    EXPECT_EQ(m->showingInterstitial(), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

TEST_F(AdsManagerTest, AShowBeforeTheFirstLoadIsNotReadyAndStartsANewLoad) {
    AdsManager* m = Make();
    Frames(1);
    // Only one frame has passed and the answer takes 2, so the start-up load is still under way
    // and there is no ad to show. The call still sends a second request.
    m->ShowInterstitialAd();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Interstitial ad is not ready yet."));
    EXPECT_FALSE(sim->fullScreenShowing());
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 2);
    Settle();
    EXPECT_NE(m->interstitialAd, nullptr);
}

TEST_F(AdsManagerTest, AFailedShowIsLoggedAndLoadsTheNextAd) {
    AdsManager* m = Make();
    Settle();
    ASSERT_NE(m->interstitialAd, nullptr);
    // Another card already on screen: the SDK refuses to show a second one.
    std::shared_ptr<ads::InterstitialAd> other;
    // The callback writes to a local variable by reference, so the answer has to arrive before the
    // test ends; the Settle below sees to that.
    ads::InterstitialAd::Load("other", ads::AdRequest::Builder().Build(),
                              [&](std::shared_ptr<ads::InterstitialAd> ad, std::shared_ptr<ads::LoadAdError>) { other = ad; });
    Settle();
    ASSERT_NE(other, nullptr);
    other->Show();
    Frames(1);
    // Read after the other ad has loaded, so that only the loads caused by the manager's own show
    // are compared.
    const int loads = Loads(ads::AdFormat::Interstitial);
    m->ShowInterstitialAd();
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Interstitial ad failed to open full screen content with error : {"));
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), loads + 2);  // one for the show, one for the failure
    EXPECT_EQ(m->showingInterstitial(), nullptr);
}

TEST_F(AdsManagerTest, FailedLoadsAreLoggedAndKeepNothingUntilTheNextRequest) {
    // Set before the manager exists, so that its very first load already fails.
    Configure(0.0f);
    AdsManager* m = Make();
    Settle();
    EXPECT_EQ(m->interstitialAd, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "interstitial ad failed to load an ad with error : {"));
    // Twenty frames are ten times the latency, so a retry made soon after the failure would show
    // up in the count.
    Frames(20);
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 1);  // no retry on its own

    m->LoadAppOpenAd();
    m->LoadRewardedInterstitialAd();
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "app open ad failed to load an ad with error : "));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "rewarded interstitial ad failed to load an ad with error : "));
    // Both loads failed, so there is nothing to show and neither call may bring up an ad.
    m->ShowAppOpen();
    m->ShowRewardedInterstitialAd();
    Frames(2);
    EXPECT_FALSE(sim->fullScreenShowing());
}

TEST_F(AdsManagerTest, RemoveAdsSkipsStartUpAndFullScreenShowsButNotBanners) {
    AdsManager* m = Make(true);
    Frames(1);
    EXPECT_EQ(platform->initializes, 0);
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 0);
    // The panel asks for a show as usual. That neither a load nor the "not ready" error follows
    // shows that the request is dropped before the manager looks for an ad.
    engine::GameObject::Create("ResultPanel")->AddComponent<ShowInterstitial>();
    Frames(1);
    EXPECT_EQ(Loads(ads::AdFormat::Interstitial), 0);
    EXPECT_FALSE(log->Contains(LogLevel::Error, "Interstitial ad is not ready yet."));

    m->LoadAppOpenAd();
    m->LoadRewardedInterstitialAd();
    Settle();
    // removeAds does not stop explicit loads. Both ads must be there, or the check below that
    // nothing is showing would prove nothing about removeAds.
    ASSERT_NE(m->appOpenAd, nullptr);
    ASSERT_NE(m->rewardedInterstitialAd, nullptr);
    m->ShowAppOpen();
    m->ShowRewardedInterstitialAd();
    Frames(2);
    EXPECT_FALSE(sim->fullScreenShowing());

    // bannerShow keeps its default here; it alone decides whether this call brings up a banner,
    // whatever removeAds says.
    m->_ShowBanner();
    Settle();
    EXPECT_EQ(sim->visibleBannerCount(), 1);
}

TEST_F(AdsManagerTest, BannerIsCreatedOnceReusedAndDestroyed) {
    AdsManager* m = Make();
    // With the flag off, _ShowBanner creates no view, while the direct call to LoadAdBanner
    // further down ignores the flag.
    m->bannerShow = false;
    m->_ShowBanner();
    Settle();
    EXPECT_EQ(m->_bannerView, nullptr);
    EXPECT_EQ(sim->visibleBannerCount(), 0);

    m->LoadAdBanner();
    Settle();
    EXPECT_EQ(sim->visibleBannerCount(), 1);
    EXPECT_EQ(platform->lastBannerUnit, AdsManager::TestBannerId);
    EXPECT_EQ(platform->lastKeywords, std::vector<std::string>{m->requestKeyword});
    auto first = m->_bannerView;
    m->LoadAdBanner();
    Settle();
    EXPECT_EQ(m->_bannerView, first);  // a new ad into the same view
    EXPECT_EQ(sim->visibleBannerCount(), 1);

    m->DestroyAd();
    Frames(1);
    EXPECT_EQ(m->_bannerView, nullptr);
    EXPECT_EQ(sim->visibleBannerCount(), 0);
    m->DestroyAd();  // nothing left to destroy: no second log line

    // A comparison adds 1 when the whole message matches. The tally is taken before the banner is
    // shown again below, which would add another creation and load.
    int creating = 0, loading = 0, destroying = 0;
    for (const auto& e : log->Entries()) {
        creating += e.message == "Creating banner view";
        loading += e.message == "Loading banner ad.";
        destroying += e.message == "Destroying banner ad.";
    }
    EXPECT_EQ(creating, 1);
    EXPECT_EQ(loading, 2);
    EXPECT_EQ(destroying, 1);

    m->bannerShow = true;
    m->_ShowBanner();
    Settle();
    // After a destroy the manager must build a new view instead of returning to the old one.
    EXPECT_NE(m->_bannerView, first);
    EXPECT_EQ(sim->visibleBannerCount(), 1);
}

TEST_F(AdsManagerTest, BannerEventsAreLoggedOnlyOnceListenedTo) {
    AdsManager* m = Make();
    m->LoadAdBanner();
    Settle();
    EXPECT_FALSE(log->Contains(LogLevel::Info, "Banner view loaded an ad"));
    // Called once the first load has created the view; the next load reuses that view, so its
    // events reach the log.
    m->ListenToAdEvents();
    m->LoadAdBanner();
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Banner view loaded an ad with response : {"));

    // View and listeners stay as they are; only the fill rate changes, so the next load reports a
    // failure through the same listeners.
    Configure(0.0f);
    m->LoadAdBanner();
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Banner view failed to load an ad with error : {"));
}

TEST_F(AdsManagerTest, RewardedInterstitialLogsTheRewardAndReloadsWhenClosed) {
    AdsManager* m = Make();
    // Together with the interstitial from start-up, three formats are loading at once, and each
    // must end up in its own field.
    m->LoadRewardedInterstitialAd();
    m->LoadAppOpenAd();
    Settle();
    ASSERT_NE(m->rewardedInterstitialAd, nullptr);
    EXPECT_EQ(platform->lastUnit[ads::AdFormat::RewardedInterstitial], AdsManager::TestRewardedInterstitialId);
    EXPECT_EQ(platform->lastUnit[ads::AdFormat::AppOpen], AdsManager::TestAppOpenId);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Rewarded interstitial ad loaded with response : {"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "App open ad loaded with response : {"));

    m->ShowRewardedInterstitialAd();
    Settle();
    ASSERT_TRUE(sim->fullScreenShowing());
    // The first ad has to be closed before the app-open ad is shown, since a second full-screen ad
    // is refused while one is on screen.
    ClickAt(sim->closeButtonCenter());
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Rewarded interstitial ad rewarded the user. Type: Reward, amount: 10."));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Rewarded interstitial ad full screen content closed."));
    EXPECT_EQ(Loads(ads::AdFormat::RewardedInterstitial), 2);

    m->ShowAppOpen();
    Settle();
    ASSERT_TRUE(sim->fullScreenShowing());
    EXPECT_EQ(sim->showingFormat(), ads::AdFormat::AppOpen);
    ClickAt(sim->closeButtonCenter());
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "App open ad full screen content closed."));
    // One load was asked for by the test, the other follows from closing the ad.
    EXPECT_EQ(Loads(ads::AdFormat::AppOpen), 2);
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

// The manager is held in a Ref, which turns false once the object is destroyed; a raw pointer
// could not be tested after that.
TEST_F(AdsManagerTest, AManagerDestroyedWithLoadsInFlightIsNotCalledBack) {
    engine::Ref<AdsManager> m = Make();
    Frames(1);
    m->LoadAdBanner();
    m->LoadAppOpenAd();
    // At this point the interstitial, banner and app-open loads are all waiting for their answers.
    engine::Object::Destroy(&m->gameObject());
    Frames(1);
    EXPECT_FALSE(m);
    // Gives the pending answers time to arrive, so a callback into the destroyed manager would
    // happen here and leave its log line.
    Settle();
    EXPECT_FALSE(log->Contains(LogLevel::Info, "Interstitial ad loaded"));
    EXPECT_FALSE(log->Contains(LogLevel::Info, "App open ad loaded"));
    EXPECT_EQ(sim->visibleBannerCount(), 0);
}

}  // namespace
}  // namespace game
