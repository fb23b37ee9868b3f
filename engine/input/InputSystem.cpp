/*
 * Gathers SDL events and polled controller buttons into one InputState that stays fixed between
 * frames. OnEvent only queues; BeginFrame clears the previous frame's edges, then hands each
 * queued event to Apply, so state_ changes at one known point. Keys, mouse buttons and controller
 * buttons share Press and Release, which keep the held, down and up bits consistent, while fingers
 * go to the TouchTracker. Touch mode feeds the mouse into that same tracker under reserved keys.
 * Axes are updated last because they read the finished state.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemEvents.h"
#include "engine/platform/WindowSizes.h"

namespace engine {

namespace {

// The instance that Find and Get hand out. The first one constructed claims it, and the destructor
// clears it only if it still points at that object, so a second instance can come and go without
// disturbing the first.
InputSystem* g_current = nullptr;

// Touch mode's fingers, on a device number no touch screen uses: the mouse, and the finger the
// right button pins.
constexpr TouchTracker::Key kMouseFinger{-1, 0};
constexpr TouchTracker::Key kPinnedFinger{-1, 1};

// Picks the bindings file: an explicit path wins and is returned unchecked, then the running
// engine's content root if it holds an input.json, then the default content folder. The result may
// not exist, so the constructor tests it again. The error_code overload makes a failed lookup
// count as absent instead of throwing.
std::filesystem::path AxesFile(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    if (Engine::Exists()) {
        const auto inContent = Engine::Get().content().root() / "input.json";
        if (std::filesystem::exists(inContent, ec)) return inContent;
    }
    // Content folders of tests and tools borrow the game's own bindings.
    return DefaultContentDir() / "input.json";
}

// SDL numbers the middle button before the right one, while the game's order is left 0, right 1,
// middle 2, so a plain subtraction would swap them. Buttons with no entry give -1, which Apply
// drops.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

}  // namespace

InputSystem::InputSystem(Options options) : options_(std::move(options)) {
    const std::filesystem::path file = AxesFile(options_.axesFile);
    std::error_code ec;
    // A missing file is only a warning and an unreadable one an error; either way axesLoaded_
    // stays false and construction goes on without configured axes.
    if (std::filesystem::exists(file, ec)) {
        std::vector<AxisDefinition> defs;
        std::string error;
        axesLoaded_ = LoadInputAxes(file, options_.axesFile.empty() ? "input.json" : file.filename().string(), defs, error);
        if (axesLoaded_) axes_.Configure(std::move(defs));
        else Debug::LogError(error);
    } else {
        Debug::LogWarning(Format("No input configuration at {0}: there are no named axes or buttons", file.string()));
    }
    if (options_.devices) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
            // Set only after SDL reports success. It gates controller polling, hot-plug handling
            // and the matching SDL_QuitSubSystem in the destructor.
            devicesOpen_ = true;
            accelerometer_.Open();
        } else {
            Debug::LogWarning(Format("Game controllers and sensors are off: {0}", SDL_GetError()));
        }
    }
    // The callback captures this, so the subscription must not outlive the object; the destructor
    // ends it before closing the devices.
    subscription_ = SystemEvents::Subscribe([this](const SDL_Event& e) { OnEvent(e); });
    if (options_.touchMode) SetTouchMode(true);
    if (!g_current) g_current = this;
}

InputSystem::~InputSystem() {
    if (touchMode_) Application::setMobilePlatform(false);
    SystemEvents::Unsubscribe(subscription_);
    // Devices are closed while their SDL subsystems are still running; SDL_QuitSubSystem comes
    // after.
    gamepads_.CloseAll();
    accelerometer_.Close();
    if (devicesOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::Find() { return g_current; }

InputSystem& InputSystem::Get() {
    if (g_current) return *g_current;
    if (!Engine::Exists()) {
        static InputSystem detached;  // no engine: nothing is ever pressed
        return detached;
    }
    // The new module's constructor sets g_current, so later calls return at the first line and do
    // not add another.
    return *Engine::Get().AddModule(std::make_unique<InputSystem>());
}

void InputSystem::ReportOnce(const std::string& message) {
    if (reported_.insert(message).second) Debug::LogError(message);
}

// Leaving touch mode while the mouse or the pinned finger is down cancels the tracked touches,
// since no later mouse event would lift those fingers once touchMode_ is false.
void InputSystem::SetTouchMode(bool on) {
    if (!on && (mouseFinger_ || pinned_)) {
        touches_.CancelAll();
        mouseFinger_ = false;
        pinned_.reset();
    }
    touchMode_ = on;
    Application::setMobilePlatform(on);
}

void InputSystem::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

bool InputSystem::touchSupported() const {
    // SDL is asked for touch devices only once its event subsystem is up; touch mode answers
    // without asking SDL at all.
    return touchMode_ || (SDL_WasInit(SDL_INIT_EVENTS) != 0 && SDL_GetNumTouchDevices() > 0);
}

void InputSystem::ResetInputAxes() {
    axes_.Reset();
    // Lasts until the next BeginFrame clears it, so readers of the state can see that a reset took
    // place in this frame.
    state_.reset = true;
}

void InputSystem::OnEvent(const SDL_Event& e) {
    // Nobody runs frames (a module made outside an engine): keep the newest events only.
    constexpr size_t kMaxQueued = 4096;
    // Drops the oldest half in one go, so the costly shift of the vector happens once per 2048
    // events rather than on every event after the limit.
    if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin(), queue_.begin() + kMaxQueued / 2);
    queue_.push_back(e);
}

// Marks a key as held and raises its down edge once. The pending release is removed before the
// held test because a key waiting for release still counts as held, and the early return would
// otherwise leave the release in place.
void InputSystem::Press(KeyCode k) {
    if (!InputState::Valid(k)) return;
    const size_t i = InputState::Index(k);
    // Released and pressed again within one frame: it simply stays held.
    std::erase(releaseNextFrame_, k);
    if (state_.held[i]) return;
    state_.held[i] = true;
    state_.down[i] = true;
}

// Lowers a key, or postpones that when its press belongs to the same frame. Tapped within frame
// 10, a key has held and down set in 10; BeginFrame of 11 clears held and sets up. A key that is
// not held is ignored, so a stray release makes no up edge.
void InputSystem::Release(KeyCode k) {
    if (!InputState::Valid(k)) return;
    const size_t i = InputState::Index(k);
    if (!state_.held[i]) return;
    if (state_.down[i]) {
        releaseNextFrame_.push_back(k);  // pressed this frame: let the press be seen first
        return;
    }
    state_.held[i] = false;
    state_.up[i] = true;
}

void InputSystem::TogglePinnedFinger(float now) {
    if (pinned_) {
        touches_.Up(kPinnedFinger, *pinned_, now);
        pinned_.reset();
    } else {
        touches_.Down(kPinnedFinger, state_.mousePosition, 1.0f, TouchType::Direct, now);
        // The tracker refuses a new finger when multi-touch is off and another is live, so the pin
        // is recorded only if the finger really went down.
        if (touches_.IsDown(kPinnedFinger)) pinned_ = state_.mousePosition;
    }
}

// Relies on the enum order: all keyboard and mouse codes lie below JoystickButton0. Going through
// Release gives held keys their up edge and still postpones those pressed in this frame.
void InputSystem::ReleaseAll() {
    for (int k = 1; k < kKeyCodeCount; ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        if (key >= KeyCode::JoystickButton0) break;  // controllers keep their own state
        Release(key);
    }
}

// Returns the window's size in pixels and, if asked, the pixels per window unit. Window 0 means
// the last one seen. If there is no usable window, the scales stay 1 and the SetScreenSize values
// are returned.
Vector2 InputSystem::Size(unsigned windowId, float* scaleX, float* scaleY) const {
    if (scaleX) *scaleX = 1.0f;
    if (scaleY) *scaleY = 1.0f;
    if (windowId == 0) windowId = lastWindowId_;
    if (windowId != 0 && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0, pw = 0, ph = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            SDL_GetWindowSizeInPixels(w, &pw, &ph);
            if (ww > 0 && wh > 0 && pw > 0 && ph > 0) {
                // SDL's ratio of pixels to points is right even when its sizes are not; the
                // display's own measurement of the window wins over them.
                if (scaleX) *scaleX = static_cast<float>(pw) / static_cast<float>(ww);
                if (scaleY) *scaleY = static_cast<float>(ph) / static_cast<float>(wh);
                WindowSizes::Get(windowId, pw, ph);
                return Vector2(static_cast<float>(pw), static_cast<float>(ph));
            }
        }
    }
    return Vector2(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
}

// Scales to pixels and flips y, as SDL counts down from the top. In a window 600 units high and
// 1200 pixels tall, y = 100 becomes 1200 - 100 * 2 = 1000.
Vector2 InputSystem::ToPixels(unsigned windowId, float x, float y) const {
    float sx = 1, sy = 1;
    const Vector2 size = Size(windowId, &sx, &sy);
    return Vector2(x * sx, size.y - y * sy);
}

void InputSystem::Apply(const SDL_Event& e) {
    const float now = Time::unscaledTime();
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN) {
        const unsigned id = e.type == SDL_WINDOWEVENT ? e.window.windowID
                            : e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID;
        // Done before the switch, so that an event naming window 0 can fall back on the latest
        // window.
        if (id != 0) lastWindowId_ = id;
    }
    switch (e.type) {
    case SDL_KEYDOWN:
        // Repeats are skipped: after a focus loss has released a key, a repeat would otherwise
        // press it again.
        if (!e.key.repeat) Press(KeyFromSdl(e.key.keysym.sym));
        break;
    case SDL_KEYUP:
        Release(KeyFromSdl(e.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION: {
        const bool fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
        // SDL also reports fingers as mouse events under this id. They may move the simulated
        // mouse, but never drive the mouse finger below, because the same finger already arrives
        // through the SDL_FINGER events and would count twice.
        if (fromTouch && !simulateMouse_) break;
        float sx = 1, sy = 1;
        Size(e.motion.windowID, &sx, &sy);
        state_.mousePosition = ToPixels(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // Adds up, since several motions can arrive in one frame; the y sign turns to match the
        // upward axis.
        state_.mouseDelta += Vector2(static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy);
        if (touchMode_ && mouseFinger_ && !fromTouch) touches_.Move(kMouseFinger, state_.mousePosition, 1.0f);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
        if (fromTouch && !simulateMouse_) break;
        const int b = MouseButtonIndex(e.button.button);
        if (b < 0) break;
        state_.mousePosition = ToPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down) Press(MouseButton(b));
        else Release(MouseButton(b));
        if (touchMode_ && b == 0 && !fromTouch) {
            if (down) touches_.Down(kMouseFinger, state_.mousePosition, 1.0f, TouchType::Direct, now);
            else touches_.Up(kMouseFinger, state_.mousePosition, now);
            mouseFinger_ = down;
        }
        // Only the press toggles; letting the right button go leaves the pinned finger down.
        if (touchMode_ && b == 1 && down && !fromTouch) TogglePinnedFinger(now);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        state_.scrollDelta += Vector2(e.wheel.preciseX, e.wheel.preciseY) * flip;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vector2 size = Size(e.tfinger.windowID);
        // SDL gives finger positions as fractions from the top left: y = 0.25 on a 720 pixel high
        // screen becomes 0.75 * 720 = 540 from the bottom.
        const Vector2 p(e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y);
        const TouchTracker::Key key{static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId)};
        if (e.type == SDL_FINGERDOWN) touches_.Down(key, p, e.tfinger.pressure, TouchType::Direct, now);
        else if (e.type == SDL_FINGERMOTION) touches_.Move(key, p, e.tfinger.pressure);
        else touches_.Up(key, p, now);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys let go while the window was away would otherwise stay held.
            ReleaseAll();
            touches_.CancelAll();
            mouseFinger_ = false;
            pinned_.reset();
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEADDED:
        if (devicesOpen_) gamepads_.Handle(e);
        break;
    default:
        break;
    }
}

// Turns polled pad buttons into key edges by comparing them with the previous poll in padButtons_.
// Slot 0 of that array stands for any controller, slots 1 to 8 for each one. A disconnected pad
// reads as not held, so unplugging it releases its buttons.
void InputSystem::PollControllers() {
    gamepads_.Poll(state_);
    auto track = [&](KeyCode key, bool heldNow, bool& last) {
        if (heldNow && !last) Press(key);
        else if (!heldNow && last) Release(key);
        last = heldNow;
    };
    for (int b = 0; b < kGamepadButtons; ++b) {
        bool any = false;
        for (int j = 1; j <= kMaxJoysticks; ++j) {
            const GamepadState& pad = state_.pads[static_cast<size_t>(j - 1)];
            const bool held = pad.connected && pad.buttons[static_cast<size_t>(b)];
            track(JoystickButton(j, b), held, padButtons_[static_cast<size_t>(j * kGamepadButtons + b)]);
            any = any || held;
        }
        // Pressed while at least one pad holds the button: if pads 1 and 2 both hold it and pad 1
        // lets go, this key stays held without a new edge.
        track(JoystickButton(0, b), any, padButtons_[static_cast<size_t>(b)]);
    }
}

void InputSystem::BeginFrame() {
    const float now = Time::unscaledTime();
    const float dt = Time::unscaledDeltaTime();
    state_.down.reset();
    state_.up.reset();
    state_.mouseDelta = Vector2();
    state_.scrollDelta = Vector2();
    state_.reset = false;
    // Must follow the clearing of the edges, or these up bits would be lost, and precede the new
    // events, so that a fresh press finds the key free and gets its own down edge.
    for (KeyCode k : releaseNextFrame_) {
        state_.held[InputState::Index(k)] = false;
        state_.up[InputState::Index(k)] = true;
    }
    releaseNextFrame_.clear();
    touches_.BeginFrame(now);

    SystemEvents::Pump();
    // Applying an event may queue another (a listener dispatching): copy each one out.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // The size is read again on each pass, so an event queued meanwhile is still applied in
        // this frame.
        const SDL_Event e = queue_[i];
        Apply(e);
    }
    queue_.clear();

    if (devicesOpen_) PollControllers();
    touches_.EndFrame(state_.touches, dt);
    // Reads the state after events and controllers are in, because touch mode emulates the sensor
    // from keys.
    state_.acceleration = accelerometer_.Read(state_, touchMode_, dt);
    axes_.Update(state_, dt);
}

}  // namespace engine
