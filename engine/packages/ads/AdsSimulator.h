#pragma once
// AdsSimulator: the ads platform of this build, an engine module. No network: each load fills or
// fails by `fillRate` (drawn from its own random sequence, `seed`), and every answer and event
// arrives `latencyFrames` frames later, at the start of a frame. It draws what a player would
// see: a loaded, shown banner as a strip at its position with "Test ad"; a shown full-screen ad as
// a card over a dimmed screen with a close button. The close button closes the card (raising the
// closed event), a tap on the card or on a banner counts as a click; a clicked banner opens a
// landing card of its own. Pointer input (mouse or touch) is read directly through engine::Input.
//
// While a card shows, or over a visible banner, UI below must not get the pointer:
// BlocksPointerAt says where that is.
//
// Settings come from the asset "AdsSimulatorSettings" when the content has one, else defaults;
// Configure replaces them (and restarts the random sequence).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/packages/ads/AdsPlatform.h"

namespace engine::ads {

class SimulatedAds;

class AdsSimulatorSettings : public ScriptableObject {
public:
    float fillRate = 1.0f;      // chance that a load fills
    int latencyFrames = 30;     // frames until an answer or an event (at least 1)
    int seed = 1;
    int paidValueMicros = 2500;  // the value reported by each paid event
    std::string currencyCode = "USD";
    float rewardAmount = 10.0f;
    std::string rewardType = "Reward";
};

class AdsSimulator final : public EngineModule {
public:
    AdsSimulator();
    ~AdsSimulator() override;
    // The engine's simulator, added when the engine has none (settings from the content's asset).
    static AdsSimulator& Get();
    static AdsSimulator* Find();
    // A simulator configured by the content's "AdsSimulatorSettings" asset, if it has one.
    static std::unique_ptr<AdsSimulator> CreateFromContent();

    void Configure(const AdsSimulatorSettings& settings);
    const AdsSimulatorSettings& settings() const;
    std::shared_ptr<AdsPlatform> platform() const;

    // Screen pixels, origin at the bottom left (as Input's positions).
    static bool BlocksPointerAt(Vector2 screenPoint);

    // What shows now, for tests and tools.
    bool fullScreenShowing() const;
    AdFormat showingFormat() const;
    int visibleBannerCount() const;
    // Where the player would tap, in Input's coordinates (origin bottom left); the card's or the
    // first visible banner's. Zero when nothing shows.
    Vector2 closeButtonCenter() const;
    Vector2 cardCenter() const;
    Vector2 bannerCenter() const;
    // Top-left-origin pixel rects, as drawn.
    Rect cardRect() const;
    Rect closeButtonRect() const;

    void BeginFrame() override;
    void Render() override;

private:
    std::shared_ptr<SimulatedAds> core_;
    // What the pointer went down on (a tap needs press and release on the same thing).
    int pressHit_ = 0, pressBanner_ = 0, pressFinger_ = -1;
    int blockerToken_ = 0;  // registration with the UI's event system
};

}  // namespace engine::ads
