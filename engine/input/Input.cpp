/*
 * Answers game code's input queries from the frame state and the configured axes, both reached
 * through the one InputSystem. Axis and button queries first turn a name into its list of entries,
 * by a lookup on each call for plain text or through the result cached in an InputName, and then
 * let InputAxes combine those entries. Names that can't be found go to ReportOnce and read as 0 or
 * false. Settings calls are passed straight on to the system.
 */
#include "engine/input/Input.h"

#include "engine/core/Format.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

InputSystem& Sys() { return InputSystem::Get(); }
const InputState& State() { return InputSystem::Get().state(); }

// Sets key only when it returns true, so the callers, which leave their KeyCode uninitialized,
// must test the result before using it.
bool Named(std::string_view name, KeyCode& key) {
    if (KeyFromName(name, key)) return true;
    Sys().ReportOnce(Format("Input Key named: {0} is unknown", name));
    return false;
}

// The entries of a configured axis or button; null (reported once) for a name not set up.
const std::vector<int>* Axis(std::string_view name) {
    if (const std::vector<int>* entries = Sys().axes().Find(name)) return entries;
    Sys().ReportOnce(Format("Input Axis {0} is not setup.", name));
    return nullptr;
}

// Searches the same table as Axis; only the wording of the report differs.
const std::vector<int>* Button(std::string_view name) {
    if (const std::vector<int>* entries = Sys().axes().Find(name)) return entries;
    Sys().ReportOnce(Format("Input Button {0} is not setup.", name));
    return nullptr;
}

// The entries of a resolved name: looked up (and reported when missing) once per configuration.
const std::vector<int>* Entries(const InputName& n, const std::vector<int>* (*lookup)(std::string_view),
                                const std::vector<int>*& entries, uint64_t& resolvedFor) {
    // A miss is cached as well: entries stays null under the current number, so a wrong name costs
    // no further lookup or report until the configuration changes. The number must be compared
    // before entries is used, because reconfiguring destroys the lists the old pointer refers to.
    const uint64_t now = Sys().axes().configuration();
    if (resolvedFor != now) {
        entries = lookup(n.name());
        resolvedFor = now;
    }
    return entries;
}

}  // namespace

// Axis values are stored floats that know nothing of the frame's reset flag, so it is tested here
// to give 0 for the rest of the frame.
float Input::GetAxis(const InputName& n) {
    const std::vector<int>* entries = Entries(n, Axis, n.entries_, n.resolvedFor_);
    return entries && !State().reset ? Sys().axes().Value(*entries) : 0.0f;
}
float Input::GetAxisRaw(const InputName& n) {
    const std::vector<int>* entries = Entries(n, Axis, n.entries_, n.resolvedFor_);
    return entries && !State().reset ? Sys().axes().Raw(*entries) : 0.0f;
}
// No reset test is needed, since the state passed along applies it in Held, Down and Up.
bool Input::GetButton(const InputName& n) {
    const std::vector<int>* entries = Entries(n, Button, n.entries_, n.resolvedFor_);
    return entries && Sys().axes().Button(*entries, State());
}
bool Input::GetButtonDown(const InputName& n) {
    const std::vector<int>* entries = Entries(n, Button, n.entries_, n.resolvedFor_);
    return entries && Sys().axes().ButtonDown(*entries, State());
}
bool Input::GetButtonUp(const InputName& n) {
    const std::vector<int>* entries = Entries(n, Button, n.entries_, n.resolvedFor_);
    return entries && Sys().axes().ButtonUp(*entries, State());
}

bool Input::GetKey(KeyCode key) { return State().Held(key); }
bool Input::GetKeyDown(KeyCode key) { return State().Down(key); }
bool Input::GetKeyUp(KeyCode key) { return State().Up(key); }

bool Input::GetKey(std::string_view name) {
    KeyCode k;
    return Named(name, k) && GetKey(k);
}
bool Input::GetKeyDown(std::string_view name) {
    KeyCode k;
    return Named(name, k) && GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view name) {
    KeyCode k;
    return Named(name, k) && GetKeyUp(k);
}

float Input::GetAxis(std::string_view name) {
    const std::vector<int>* entries = Axis(name);
    return entries && !State().reset ? Sys().axes().Value(*entries) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    const std::vector<int>* entries = Axis(name);
    return entries && !State().reset ? Sys().axes().Raw(*entries) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
    const std::vector<int>* entries = Button(name);
    return entries && Sys().axes().Button(*entries, State());
}
bool Input::GetButtonDown(std::string_view name) {
    const std::vector<int>* entries = Button(name);
    return entries && Sys().axes().ButtonDown(*entries, State());
}
bool Input::GetButtonUp(std::string_view name) {
    const std::vector<int>* entries = Button(name);
    return entries && Sys().axes().ButtonUp(*entries, State());
}

// Reads the bitset directly, bypassing Held, and so has to check reset itself.
bool Input::anyKey() { return !State().reset && State().held.any(); }
bool Input::anyKeyDown() { return !State().reset && State().down.any(); }

Vector3 Input::mousePosition() {
    const Vector2 p = State().mousePosition;
    return Vector3(p.x, p.y, 0.0f);
}
Vector2 Input::mouseScrollDelta() { return State().scrollDelta; }
bool Input::mousePresent() { return !Sys().touchMode(); }
// Numbers outside 0..6 read as false and are never converted to a key code.
bool Input::GetMouseButton(int button) { return button >= 0 && button <= 6 && State().Held(MouseButton(button)); }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 6 && State().Down(MouseButton(button)); }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 6 && State().Up(MouseButton(button)); }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& all = State().touches;
    // Negative indices are rejected before the cast to size_t below, which would turn them into
    // huge ones. A bad index yields a default Touch, not an error.
    if (index < 0 || index >= static_cast<int>(all.size())) {
        Sys().ReportOnce(Format("Input::GetTouch({0}): there are only {1} touches", index, all.size()));
        return Touch{};
    }
    return all[static_cast<size_t>(index)];
}
// Refers to the live list, whose contents change with the state; copy it to keep touches for
// later.
const std::vector<Touch>& Input::touches() { return State().touches; }
bool Input::touchSupported() { return Sys().touchSupported(); }
bool Input::multiTouchEnabled() { return Sys().multiTouchEnabled(); }
void Input::setMultiTouchEnabled(bool enabled) { Sys().setMultiTouchEnabled(enabled); }
bool Input::simulateMouseWithTouches() { return Sys().simulateMouseWithTouches(); }
void Input::setSimulateMouseWithTouches(bool simulate) { Sys().setSimulateMouseWithTouches(simulate); }

Vector3 Input::acceleration() { return State().acceleration; }
bool Input::supportsAccelerometer() { return Sys().accelerometerAvailable(); }

void Input::ResetInputAxes() { Sys().ResetInputAxes(); }
std::vector<std::string> Input::GetJoystickNames() { return Sys().JoystickNames(); }

void Input::SetTouchMode(bool on) { Sys().SetTouchMode(on); }
bool Input::touchMode() { return Sys().touchMode(); }
void Input::SetScreenSize(int width, int height) { Sys().SetScreenSize(width, height); }

}  // namespace engine
