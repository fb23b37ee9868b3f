/*
 * Puts simulated ads on screen and turns pointer input into ad events. The ad state lives in
 * core_, which callers also reach as the platform; this class adds geometry, hit testing and
 * drawing. BeginFrame() registers the UI blocker and ticks the core, then Render() handles taps
 * and draws banners and the card. Rectangles are computed from the current screen size on each
 * use, so drawing, tapping and blocking agree after a resize. They use a top-left origin, while
 * pointer positions start at the bottom left and are flipped first.
 */
#include "engine/packages/ads/AdsSimulator.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/ads/SimulatedAds.h"
#include "engine/platform/Application.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace engine::ads {

namespace {

// Banners are sized in density-independent pixels: a landscape phone is about 360 of them high,
// a desktop window about 720 (a banner there is the size a web page would show it).
float Density() {
    const float dpHigh = Application::isMobilePlatform() ? 360.0f : 720.0f;
    // Pixels per density-independent pixel: a phone screen 1080 high gives 3, so a 320 by 50
    // banner covers 960 by 150 pixels. The lower bound of 1 keeps banners from shrinking below
    // their nominal size on small screens.
    return std::max(1.0f, static_cast<float>(Screen::height()) / dpHigh);
}

Rect BannerRect(const SimulatedAds::Banner& b) {
    const float d = Density();
    const float w = b.size.Width() * d, h = b.size.Height() * d;
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    // Starts centred at the top edge; each case below changes only the coordinates that differ.
    float x = (W - w) * 0.5f, y = 0.0f;
    switch (b.position) {
        case AdPosition::Top: break;
        case AdPosition::Bottom: y = H - h; break;
        case AdPosition::TopLeft: x = 0.0f; break;
        case AdPosition::TopRight: x = W - w; break;
        case AdPosition::BottomLeft: x = 0.0f, y = H - h; break;
        case AdPosition::BottomRight: x = W - w, y = H - h; break;
        case AdPosition::Center: y = (H - h) * 0.5f; break;
    }
    return {x, y, w, h};
}

Rect CardRectNow() {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    // The second width limit keeps the card from stretching on wide screens. At 1920 by 1080 the
    // choice is between 1536 and 1404, so the card is 1404 wide and about 907 high.
    const float w = std::min(W * 0.8f, H * 1.3f), h = H * 0.84f;
    return {(W - w) * 0.5f, (H - h) * 0.5f, w, h};
}

Rect CloseRectNow() {
    const Rect c = CardRectNow();
    // A square of 9% of the card height, but at least 28 pixels so it can still be hit. It sits a
    // quarter of its side in from the top and right edges.
    const float s = std::max(28.0f, c.height * 0.09f);
    return {c.x + c.width - s * 1.25f, c.y + s * 0.25f, s, s};
}

bool Contains(const Rect& r, const Vector2& topLeftPoint) {
    return topLeftPoint.x >= r.x && topLeftPoint.x <= r.x + r.width && topLeftPoint.y >= r.y &&
           topLeftPoint.y <= r.y + r.height;
}

// Input's positions have their origin at the bottom left; drawing at the top left.
Vector2 ToTopLeft(const Vector2& p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }
// The same flip as ToTopLeft, since mirroring is its own inverse: on a screen 1080 high, 100
// becomes 980 and 980 becomes 100. The two names show the direction meant.
Vector2 ToInput(const Vector2& p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }
Vector2 Center(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// What a press landed on, so a release on the same thing counts as a tap.
enum class Hit { None, Close, Card, Banner };


Color FormatColor(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return Color(0.16f, 0.52f, 0.86f);
        case AdFormat::Interstitial: return Color(0.55f, 0.27f, 0.78f);
        case AdFormat::AppOpen: return Color(0.13f, 0.62f, 0.45f);
        case AdFormat::RewardedInterstitial: return Color(0.88f, 0.55f, 0.12f);
    }
    return Color::gray;
}

}  // namespace

// Begins with default settings; Configure() can replace them later. The core is shared, so a
// caller holding platform() keeps it alive after this module is gone.
AdsSimulator::AdsSimulator() : core_(std::make_shared<SimulatedAds>(AdsSimulatorSettings())) {}

AdsSimulator::~AdsSimulator() {
    // The UI system may be gone already (modules are destroyed last-added first).
    if (UISystem* ui = UISystem::Find(); ui && blockerToken_ != 0) ui->eventSystem().RemoveInputBlocker(blockerToken_);
}

// Never creates anything: returns null without an engine or when the module has not been added.
AdsSimulator* AdsSimulator::Find() { return Engine::Exists() ? Engine::Get().GetModule<AdsSimulator>() : nullptr; }

// Needs an existing engine. Without ready content or a settings asset, the simulator keeps its
// defaults.
std::unique_ptr<AdsSimulator> AdsSimulator::CreateFromContent() {
    auto sim = std::make_unique<AdsSimulator>();
    Engine& engine = Engine::Get();
    if (engine.contentReady() && engine.content().HasAsset("AdsSimulatorSettings")) {
        if (auto* s = Resources::Load<AdsSimulatorSettings>("AdsSimulatorSettings")) sim->Configure(*s);
    }
    return sim;
}

// Creates and adds the module on first use, so unlike Find() it requires an engine.
AdsSimulator& AdsSimulator::Get() {
    if (AdsSimulator* s = Find()) return *s;
    return *Engine::Get().AddModule(CreateFromContent());
}

void AdsSimulator::Configure(const AdsSimulatorSettings& settings) { core_->Configure(settings); }
const AdsSimulatorSettings& AdsSimulator::settings() const { return core_->settings(); }
std::shared_ptr<AdsPlatform> AdsSimulator::platform() const { return core_; }

bool AdsSimulator::fullScreenShowing() const { return core_->card().has_value(); }
// Banner is also the answer when no card is up, and a card can itself have that format, so check
// fullScreenShowing() first.
AdFormat AdsSimulator::showingFormat() const { return core_->card() ? core_->card()->format : AdFormat::Banner; }

int AdsSimulator::visibleBannerCount() const {
    int n = 0;
    // Adds 1 for each banner that is loaded and not hidden, the same test used for drawing,
    // tapping and blocking.
    for (const auto& [h, b] : core_->banners()) n += b.loaded && !b.hidden;
    return n;
}

// Top-left origin, and an empty rectangle without a card. The centre functions below return input
// coordinates instead.
Rect AdsSimulator::cardRect() const { return fullScreenShowing() ? CardRectNow() : Rect{}; }
Rect AdsSimulator::closeButtonRect() const { return fullScreenShowing() ? CloseRectNow() : Rect{}; }
Vector2 AdsSimulator::closeButtonCenter() const { return fullScreenShowing() ? ToInput(Center(CloseRectNow())) : Vector2(); }

Vector2 AdsSimulator::cardCenter() const {
    if (!fullScreenShowing()) return {};
    const Rect c = CardRectNow();
    // A point 60% of the way down the card, well clear of the close button, so a press here hits
    // the card itself. On a 1080 high screen that is about 631 from the top, or 449 in input
    // coordinates.
    return ToInput({c.x + c.width * 0.5f, c.y + c.height * 0.6f});
}

// The first visible banner in the core's order, or a zero vector when there is none.
Vector2 AdsSimulator::bannerCenter() const {
    for (const auto& [h, b] : core_->banners()) {
        if (b.loaded && !b.hidden) return ToInput(Center(BannerRect(b)));
    }
    return {};
}

// Looks the simulator up on each call instead of holding a pointer, so it answers false once the
// module is gone.
bool AdsSimulator::BlocksPointerAt(Vector2 screenPoint) {
    AdsSimulator* sim = Find();
    if (!sim) return false;
    // A card blocks the whole screen, including the shaded area around it; banners block only
    // their own rectangles.
    if (sim->fullScreenShowing()) return true;
    const Vector2 p = ToTopLeft(screenPoint);
    for (const auto& [h, b] : sim->core_->banners()) {
        if (b.loaded && !b.hidden && Contains(BannerRect(b), p)) return true;
    }
    return false;
}

void AdsSimulator::BeginFrame() {
    // While a card or banner shows, the UI under it gets no pointer events.
    if (blockerToken_ == 0) {
        // Retried each frame until a UI system exists. A nonzero token then prevents a second
        // registration and lets the destructor remove the blocker.
        if (UISystem* ui = UISystem::Find()) blockerToken_ = ui->eventSystem().AddInputBlocker(&AdsSimulator::BlocksPointerAt);
    }
    // Runs whether or not there is a UI system, so ads still progress without one.
    core_->Tick();
}

// Handles input before drawing and needs neither system: without input it only draws, and without
// rendering taps still work.
void AdsSimulator::Render() {
    SimulatedAds& ads = *core_;
    // Pointer: fingers when there are any, else the mouse (touch mode reports both).
    if (InputSystem::Find()) {
        // Finds what lies under a point, topmost first. While a card is up, banners cannot be hit.
        // The close button is tested before the card because it lies inside it.
        auto hitAt = [&](const Vector2& inputPos, int& banner) {
            const Vector2 p = ToTopLeft(inputPos);
            banner = 0;
            if (ads.card()) {
                if (Contains(CloseRectNow(), p)) return Hit::Close;
                return Contains(CardRectNow(), p) ? Hit::Card : Hit::None;
            }
            for (const auto& [h, b] : ads.banners()) {
                if (b.loaded && !b.hidden && Contains(BannerRect(b), p)) {
                    banner = h;
                    return Hit::Banner;
                }
            }
            return Hit::None;
        };
        // Remembers one press at a time: a second finger going down replaces the first, whose
        // release is then ignored.
        auto press = [&](const Vector2& pos, int finger) {
            pressHit_ = static_cast<int>(hitAt(pos, pressBanner_));
            pressFinger_ = finger;  // -1 for the mouse
        };
        auto release = [&](const Vector2& pos, int finger) {
            const Hit was = static_cast<Hit>(pressHit_);
            // Only the finger that made the press can finish it.
            if (was == Hit::None || pressFinger_ != finger) return;
            // Cleared before the outcome is known, so a press gives at most one tap even if the
            // pointer has slid away.
            pressHit_ = 0;
            int banner = 0;
            const Hit now = hitAt(pos, banner);
            // Pressing one banner and releasing on another gives the same kind of hit but a
            // different handle, so the handle is compared too.
            if (now != was || banner != pressBanner_) return;
            if (now == Hit::Close) ads.CloseCard();
            else if (now == Hit::Card) ads.ClickCard();
            else if (now == Hit::Banner) ads.ClickBanner(banner);
        };
        // The mouse is ignored while touches exist; otherwise one tap could be handled twice.
        if (Input::touchCount() > 0) {
            for (const Touch& t : Input::touches()) {
                // A cancelled touch drops its press without a tap, but only if it is the finger
                // being tracked.
                if (t.phase == TouchPhase::Began) press(t.position, t.fingerId);
                else if (t.phase == TouchPhase::Ended) release(t.position, t.fingerId);
                else if (t.phase == TouchPhase::Canceled && pressFinger_ == t.fingerId) pressHit_ = 0;
            }
        } else {
            // Both checks run in the same frame, press first, so a click that begins and ends
            // within one frame still counts.
            const Vector3 m = Input::mousePosition();
            if (Input::GetMouseButtonDown(0)) press({m.x, m.y}, -1);
            if (Input::GetMouseButtonUp(0)) release({m.x, m.y}, -1);
        }
    }

    // Drawing needs the render system, which also empties the canvas each frame.
    if (!RenderSystem::Find()) return;
    Canvas2D& c = Canvas2D::Get();
    const TextStyle bold{"DejaVuSans-Bold", 24};
    for (const auto& [h, b] : ads.banners()) {
        if (!b.loaded || b.hidden) continue;
        const Rect r = BannerRect(b);
        c.FillRect(r, Color(0.96f, 0.97f, 0.99f));
        // A square as wide as the banner is high, forming the badge on the left that holds the AD
        // text.
        c.FillRect({r.x, r.y, r.height, r.height}, FormatColor(AdFormat::Banner));
        c.StrokeRoundedRect(r, 0.0f, 2.0f, Color(0.16f, 0.52f, 0.86f));
        TextStyle label = bold;
        // Text scales with the banner but stays at 12 or more: a banner 90 pixels high gets size
        // 30.
        label.size = std::max(12, static_cast<int>(r.height * 0.34f));
        c.DrawTextBox("Test ad", {r.x + r.height * 1.2f, r.y, r.width * 0.5f, r.height}, label,
                      Color(0.1f, 0.12f, 0.16f), TextAlign::Left, TextVAlign::Middle, false);
        TextStyle small{"DejaVuSans", std::max(10, static_cast<int>(r.height * 0.2f))};
        // This box ends at 97% of the width, leaving a small right margin. It overlaps the left
        // label's box, but the two texts are aligned to opposite sides.
        c.DrawTextBox("Simulated banner", {r.x + r.width * 0.5f, r.y, r.width * 0.47f, r.height}, small,
                      Color(0.35f, 0.38f, 0.44f), TextAlign::Right, TextVAlign::Middle, false);
        c.DrawTextBox("AD", {r.x, r.y, r.height, r.height}, label, Color::white, TextAlign::Center, TextVAlign::Middle, false);
    }
    // Banners are already drawn, so the shade and the card cover them.
    if (!ads.card()) return;
    const SimulatedAds::Card& card = *ads.card();
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    c.FillRect({0, 0, W, H}, Color(0.0f, 0.0f, 0.0f, 0.62f));
    const Rect r = CardRectNow();
    const float radius = r.height * 0.04f;
    c.FillRoundedRect(r, radius, Color(0.97f, 0.97f, 0.98f));
    const Color accent = FormatColor(card.format);
    const Rect band{r.x, r.y, r.width, r.height * 0.3f};
    c.FillRoundedRect(band, radius, accent);
    // Squares off the band's lower corners: this strip, one radius high, fills the rounded
    // cut-outs so the band meets the card body in a straight line.
    c.FillRect({band.x, band.y + band.height - radius, band.width, radius}, accent);
    TextStyle title{"DejaVuSans-Bold", std::max(18, static_cast<int>(r.height * 0.1f))};
    c.DrawTextBox("Test ad", band, title, Color::white, TextAlign::Center, TextVAlign::Middle, false);
    // A card with the banner format stands for the page a banner opens, so it gets its own
    // wording.
    const std::string kind = card.format == AdFormat::Banner ? std::string("Banner landing page")
                                                             : std::string(ToString(card.format)) + " ad";
    TextStyle body{"DejaVuSans-Bold", std::max(14, static_cast<int>(r.height * 0.055f))};
    c.DrawTextBox(kind, {r.x, r.y + r.height * 0.36f, r.width, r.height * 0.1f}, body, Color(0.12f, 0.14f, 0.18f),
                  TextAlign::Center, TextVAlign::Middle, false);
    TextStyle small{"DejaVuSans", std::max(11, static_cast<int>(r.height * 0.035f))};
    // The text box is inset by 20 pixels on each side, so its width drops by 40.
    c.DrawTextBox("Simulated ad, no network. Unit: " + card.adUnitId, {r.x + 20, r.y + r.height * 0.5f, r.width - 40, r.height * 0.1f},
                  small, Color(0.35f, 0.38f, 0.44f), TextAlign::Center, TextVAlign::Middle, true);
    // The rewarded format tells the player that closing the card is what earns the reward.
    const std::string hint = card.format == AdFormat::RewardedInterstitial ? "Close the ad to earn the reward"
                                                                           : "Tap \xC3\x97 to close";
    c.DrawTextBox(hint, {r.x, r.y + r.height * 0.78f, r.width, r.height * 0.1f}, small, Color(0.35f, 0.38f, 0.44f),
                  TextAlign::Center, TextVAlign::Middle, false);
    // The same rectangle that hit testing uses, so the drawn button and its tap area stay
    // together.
    const Rect x = CloseRectNow();
    // A radius of half the side draws a circle, while the tap area remains the full square.
    c.FillRoundedRect(x, x.width * 0.5f, Color(0.0f, 0.0f, 0.0f, 0.45f));
    TextStyle cross{"DejaVuSans-Bold", std::max(14, static_cast<int>(x.height * 0.75f))};
    c.DrawTextBox("\xC3\x97", x, cross, Color::white, TextAlign::Center, TextVAlign::Middle, false);
}

// Registers the settings fields under the names used in the content asset that CreateFromContent()
// loads.
SKY_ASSET(AdsSimulatorSettings, ScriptableObject) {
    t.Field("fillRate", &AdsSimulatorSettings::fillRate);
    t.Field("latencyFrames", &AdsSimulatorSettings::latencyFrames);
    t.Field("seed", &AdsSimulatorSettings::seed);
    t.Field("paidValueMicros", &AdsSimulatorSettings::paidValueMicros);
    t.Field("currencyCode", &AdsSimulatorSettings::currencyCode);
    t.Field("rewardAmount", &AdsSimulatorSettings::rewardAmount);
    t.Field("rewardType", &AdsSimulatorSettings::rewardType);
}

}  // namespace engine::ads
