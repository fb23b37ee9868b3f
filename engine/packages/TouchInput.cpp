/*
 * On-screen controls write into TouchInputState, and the getters combine that with Input. The
 * first write to a name creates its entry, which stays after the control lets go, so finding an
 * entry means the name has been used on screen. An owned axis hides Input's value, while buttons
 * and keys count from either side. Edges are stored as frame numbers and compared with the current
 * frame, so nothing has to reset them.
 */
#include "engine/packages/TouchInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/TouchInputState.h"

namespace engine {

namespace {

bool Physical(std::string_view name) { return InputSystem::Get().axes().Has(name); }

// A claim at 0 still owns the axis: a stick held at its centre overrides the keys.
bool Owned(const TouchInputState::Axis& a) { return a.frameStamp == Time::frameCount() || !a.claims.empty(); }

float Value(const TouchInputState::Axis& a) {
    // A value set without a claim wins over the claims for its frame, and is returned unclamped.
    // Otherwise claims of 0.8 and 0.7 add up to 1.5 and read as 1.
    if (a.frameStamp == Time::frameCount()) return a.frameValue;
    float sum = 0;
    for (const auto& [token, v] : a.claims) sum += v;
    return std::clamp(sum, -1.0f, 1.0f);
}

void Press(TouchInputState::Button& b) {
    // Only the step from 0 to 1 is an edge; a second finger raises the count without a new down.
    if (b.held++ == 0) b.downStamp = Time::frameCount();
}

void Release(TouchInputState::Button& b) {
    // An unmatched release is ignored. A negative count would make the next press miss its down
    // edge.
    if (b.held <= 0) return;
    if (--b.held == 0) b.upStamp = Time::frameCount();
}

}  // namespace

TouchInputState& TouchInputState::Get() {
    Engine& e = Engine::Get();
    // Created on first use and handed to the engine, which then owns it.
    if (auto* s = e.GetModule<TouchInputState>()) return *s;
    return *e.AddModule(std::make_unique<TouchInputState>());
}

// Looks up without creating an entry, unlike axis(); reads must not add names, because the getters
// give a meaning to an entry's existence.
const TouchInputState::Axis* TouchInputState::findAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

const TouchInputState::Button* TouchInputState::findButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

const TouchInputState::Button* TouchInputState::findKey(int code) const {
    auto it = keys_.find(code);
    return it == keys_.end() ? nullptr : &it->second;
}

bool TouchInput::IsAxisOwned(std::string_view name) {
    const auto* a = TouchInputState::Get().findAxis(name);
    return a && Owned(*a);
}

float TouchInput::GetAxis(std::string_view name) {
    const auto* a = TouchInputState::Get().findAxis(name);
    if (a && Owned(*a)) return Value(*a);
    // Known from the screen, held by nothing and absent from the input system's axes: answered
    // here without asking Input.
    if (a && !Physical(name)) return 0.0f;
    return Input::GetAxis(name);
}

float TouchInput::GetAxisRaw(std::string_view name) {
    const auto* a = TouchInputState::Get().findAxis(name);
    if (a && Owned(*a)) return Value(*a);
    if (a && !Physical(name)) return 0.0f;
    return Input::GetAxisRaw(name);
}

void TouchInput::SetAxis(std::string_view name, float value) {
    auto& a = TouchInputState::Get().axis(name);
    a.frameValue = value;
    a.frameStamp = Time::frameCount();
}

int TouchInput::ClaimAxis(std::string_view name) {
    auto& s = TouchInputState::Get();
    const int token = s.NewClaim();
    // Ownership starts at once with value 0, before the first SetAxis. Tokens count up from 1, so
    // callers can use 0 for no claim.
    s.axis(name).claims[token] = 0.0f;
    return token;
}

void TouchInput::SetAxis(std::string_view name, int claim, float value) {
    auto& a = TouchInputState::Get().axis(name);
    // A token already released is ignored, so a late write cannot bring its claim back.
    if (auto it = a.claims.find(claim); it != a.claims.end()) it->second = value;
}

void TouchInput::ReleaseAxis(std::string_view name, int claim) { TouchInputState::Get().axis(name).claims.erase(claim); }

void TouchInput::SetButtonDown(std::string_view name) { Press(TouchInputState::Get().button(name)); }
void TouchInput::SetButtonUp(std::string_view name) { Release(TouchInputState::Get().button(name)); }

bool TouchInput::GetButton(std::string_view name) {
    const auto* b = TouchInputState::Get().findButton(name);
    if (b && b->held > 0) return true;
    if (b && !Physical(name)) return false;
    return Input::GetButton(name);
}

bool TouchInput::GetButtonDown(std::string_view name) {
    const auto* b = TouchInputState::Get().findButton(name);
    // A press and release within one frame leave held at 0, yet both stamps match, so both edges
    // are reported although GetButton's on-screen part is false.
    if (b && b->downStamp == Time::frameCount()) return true;
    if (b && !Physical(name)) return false;
    return Input::GetButtonDown(name);
}

bool TouchInput::GetButtonUp(std::string_view name) {
    const auto* b = TouchInputState::Get().findButton(name);
    if (b && b->upStamp == Time::frameCount()) return true;
    if (b && !Physical(name)) return false;
    return Input::GetButtonUp(name);
}

void TouchInput::SetKeyDown(KeyCode key) { Press(TouchInputState::Get().key(static_cast<int>(key))); }
void TouchInput::SetKeyUp(KeyCode key) { Release(TouchInputState::Get().key(static_cast<int>(key))); }

bool TouchInput::GetKey(KeyCode key) {
    const auto* b = TouchInputState::Get().findKey(static_cast<int>(key));
    // Keys have no on-screen-only names, so Input is asked whenever the screen does not hold the
    // key.
    return (b && b->held > 0) || Input::GetKey(key);
}

bool TouchInput::GetKeyDown(KeyCode key) {
    const auto* b = TouchInputState::Get().findKey(static_cast<int>(key));
    return (b && b->downStamp == Time::frameCount()) || Input::GetKeyDown(key);
}

bool TouchInput::GetKeyUp(KeyCode key) {
    const auto* b = TouchInputState::Get().findKey(static_cast<int>(key));
    return (b && b->upStamp == Time::frameCount()) || Input::GetKeyUp(key);
}

Vector3 TouchInput::mousePosition() { return Input::mousePosition(); }
int TouchInput::touchCount() { return Input::touchCount(); }
Touch TouchInput::GetTouch(int index) { return Input::GetTouch(index); }

}  // namespace engine
