/*
 * Turns the JSON axis list into checked definitions, then computes each entry's value once per
 * frame and answers queries by name. Reader throws on the first problem, and Read turns that into
 * a false result with an error text. Configure has to come before Update: it sizes the value
 * arrays so that index i means the same entry in the definitions, the smoothed values and the raw
 * values, and it maps each name to its indices. Update fills those arrays from the frame's input,
 * and axis queries pick the strongest entry from them, while button queries look at the key state
 * directly.
 */
#include "engine/input/InputAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "engine/data/JsonSource.h"
#include "engine/data/TextFile.h"

namespace engine {

namespace {

// Lets Fail leave nested parsing in one step; Read catches it, so callers see only a bool and a
// message.
class AxesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Must stay in GamepadAxis order, because the position of a match is stored as the axis and later
// indexes a pad's values: "RightStickX" is found at 2.
const char* const kGamepadAxisNames[kGamepadAxes] = {"LeftStickX", "LeftStickY", "RightStickX", "RightStickY",
                                                      "LeftTrigger", "RightTrigger", "DpadX", "DpadY"};

class Reader {
public:
    explicit Reader(const JsonSource& source) : source_(source) {}
    // The entry being read, such as "axes[2]", put in front of messages. File updates it before
    // each entry; while it is empty, messages carry only the source position.
    std::string where;

    // Never returns, so the checks below can go on as if their condition held.
    [[noreturn]] void Fail(const Json& at, const std::string& message) const {
        std::string out = source_.Where(at) + ": ";
        if (!where.empty()) out += where + ": ";
        throw AxesError(out + message);
    }

    float Number(const Json& v, float lo, float hi) const {
        if (!v.is_number()) Fail(v, "expected a number");
        const float f = v.get<float>();
        // Both bounds are allowed. The finite test is needed because a NaN would pass both
        // comparisons.
        if (!std::isfinite(f) || f < lo || f > hi) Fail(v, "value out of range " + std::to_string(lo) + " .. " + std::to_string(hi));
        return f;
    }
    std::string String(const Json& v) const {
        if (!v.is_string()) Fail(v, "expected a string");
        return v.get<std::string>();
    }
    bool Bool(const Json& v) const {
        if (!v.is_boolean()) Fail(v, "expected true or false");
        return v.get<bool>();
    }
    KeyCode Key(const Json& v) const {
        const std::string name = String(v);
        // An empty name is accepted as no key, and None never counts as held, down or up.
        if (name.empty()) return KeyCode::None;
        KeyCode k = KeyCode::None;
        if (!KeyFromName(name, k)) Fail(v, "'" + Excerpt(name) + "' is not a key (like \"left shift\", \"a\", \"[8]\", \"joystick button 0\" or \"LeftShift\")");
        return k;
    }

    AxisDefinition Entry(const Json& v) const {
        static const std::initializer_list<const char*> kKeys = {
            "name", "descriptiveName", "descriptiveNegativeName", "negativeButton", "positiveButton",
            "altNegativeButton", "altPositiveButton", "gravity", "dead", "sensitivity", "snap", "invert", "type",
            "axis", "joyNum"};
        if (!v.is_object()) Fail(v, "expected an axis entry object");
        // Unknown keys are errors, so a misspelt setting is reported instead of silently leaving
        // its default in place.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (std::find_if(kKeys.begin(), kKeys.end(), [&](const char* k) { return it.key() == k; }) == kKeys.end()) {
                Fail(it.value(), "unknown key '" + Excerpt(it.key()) + "'");
            }
        }
        AxisDefinition d;
        if (!v.contains("name")) Fail(v, "an axis entry needs a name");
        d.name = String(v["name"]);
        if (d.name.empty()) Fail(v["name"], "the name is empty");
        // The type is settled before the numbers are read because it replaces the key defaults,
        // and explicit values must win over both. A mouse entry without a sensitivity thus gets
        // 0.1, while one that gives 0.5 keeps 0.5.
        const std::string type = v.contains("type") ? String(v["type"]) : "key";
        if (type == "key") {
            d.type = AxisType::Key;
        } else if (type == "mouse") {
            d.type = AxisType::Mouse;
            d.sensitivity = 0.1f;
        } else if (type == "joystick") {
            d.type = AxisType::Joystick;
            d.dead = 0.19f;
            d.sensitivity = 1.0f;
        } else {
            Fail(v["type"], "unknown type '" + Excerpt(type) + "' (key, mouse or joystick)");
        }
        if (v.contains("descriptiveName")) d.descriptiveName = String(v["descriptiveName"]);
        if (v.contains("descriptiveNegativeName")) d.descriptiveNegativeName = String(v["descriptiveNegativeName"]);
        if (v.contains("negativeButton")) d.negativeButton = Key(v["negativeButton"]);
        if (v.contains("positiveButton")) d.positiveButton = Key(v["positiveButton"]);
        if (v.contains("altNegativeButton")) d.altNegativeButton = Key(v["altNegativeButton"]);
        if (v.contains("altPositiveButton")) d.altPositiveButton = Key(v["altPositiveButton"]);
        if (v.contains("gravity")) d.gravity = Number(v["gravity"], 0.0f, 1000.0f);
        // Staying below 1 keeps the divisor 1 - dead in DeadZone above zero.
        if (v.contains("dead")) d.dead = Number(v["dead"], 0.0f, 0.99f);
        if (v.contains("sensitivity")) d.sensitivity = Number(v["sensitivity"], 0.0f, 1000.0f);
        if (v.contains("snap")) d.snap = Bool(v["snap"]);
        if (v.contains("invert")) d.invert = Bool(v["invert"]);
        // The range keeps joyNum - 1 a valid index into the pads, which JoystickValue uses
        // unchecked.
        if (v.contains("joyNum")) d.joyNum = static_cast<int>(Number(v["joyNum"], 0, kMaxJoysticks));
        if (d.type == AxisType::Key) {
            if (v.contains("axis")) Fail(v["axis"], "a key entry has no axis");
        } else {
            // Required, since the default axis 0 would otherwise quietly select X or LeftStickX.
            if (!v.contains("axis")) Fail(v, "a " + type + " entry needs an axis");
            const std::string axis = String(v["axis"]);
            bool found = false;
            if (d.type == AxisType::Mouse) {
                const char* const names[] = {"X", "Y", "ScrollWheel"};
                // The position in names is the MouseAxis value, so the two orders must match.
                for (int i = 0; i < 3; ++i) {
                    if (axis == names[i]) d.axis = i, found = true;
                }
                if (!found) Fail(v["axis"], "unknown mouse axis '" + Excerpt(axis) + "' (X, Y or ScrollWheel)");
            } else {
                for (int i = 0; i < kGamepadAxes; ++i) {
                    if (axis == kGamepadAxisNames[i]) d.axis = i, found = true;
                }
                if (!found) {
                    Fail(v["axis"], "unknown controller axis '" + Excerpt(axis) +
                                        "' (LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger, DpadX, DpadY)");
                }
            }
        }
        return d;
    }

    std::vector<AxisDefinition> File() {
        const Json& root = source_.root();
        if (!root.is_object() || !root.contains("axes") || !root["axes"].is_array()) Fail(root, "expected {\"axes\": [entry, ...]}");
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "axes") Fail(it.value(), "unknown key '" + Excerpt(it.key()) + "'");
        }
        std::vector<AxisDefinition> out;
        const Json& axes = root["axes"];
        for (size_t i = 0; i < axes.size(); ++i) {
            where = "axes[" + std::to_string(i) + "]";
            out.push_back(Entry(axes[i]));
        }
        return out;
    }

private:
    // Not owned: the source must outlive the reader.
    const JsonSource& source_;
};

bool Read(const JsonSource& source, std::vector<AxisDefinition>& out, std::string& error) {
    try {
        Reader reader(source);
        out = reader.File();
        return true;
    } catch (const AxesError& e) {
        // A failed read also discards whatever the caller had in out. When loading or parsing the
        // source fails, Read isn't reached and out is left alone, so go by the return value and
        // not by an empty list.
        error = e.what();
        out.clear();
        return false;
    }
}

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Steps by rate * dt and lands exactly on the target instead of overshooting. With rate 3 and dt
// 0.1 a value goes from 0 to 0.3, 0.6, 0.9 and then 1, as the last gap is smaller than a step.
float MoveTowards(float current, float target, float rate, float dt) {
    if (rate <= 0.0f) return target;  // 0 = at once
    const float step = rate * dt;
    if (std::fabs(target - current) <= step) return target;
    return current + Sign(target - current) * step;
}

// Rescales what lies beyond the dead zone so that output starts at 0 without a jump. With dead
// 0.19, an input of 0.595 gives 0.405 / 0.81 = 0.5, and -0.595 gives -0.5.
float DeadZone(float v, float dead) {
    const float a = std::fabs(v);
    if (a < dead) return 0.0f;
    return Sign(v) * std::min(1.0f, (a - dead) / (1.0f - dead));
}

float JoystickValue(const AxisDefinition& d, const InputState& s) {
    if (d.joyNum > 0) {
        const GamepadState& pad = s.pads[static_cast<size_t>(d.joyNum - 1)];
        return pad.connected ? pad.axes[static_cast<size_t>(d.axis)] : 0.0f;
    }
    float best = 0.0f;
    // Compares by size but keeps the sign; on a tie the lower controller number wins.
    for (const GamepadState& pad : s.pads) {
        if (pad.connected && std::fabs(pad.axes[static_cast<size_t>(d.axis)]) > std::fabs(best)) best = pad.axes[static_cast<size_t>(d.axis)];
    }
    return best;
}

}  // namespace

bool LoadInputAxes(const std::filesystem::path& file, const std::string& displayName, std::vector<AxisDefinition>& out,
                   std::string& error) {
    JsonSource source;
    if (!source.Load(file, displayName, error)) return false;
    return Read(source, out, error);
}

bool ParseInputAxes(const std::string& text, const std::string& displayName, std::vector<AxisDefinition>& out,
                    std::string& error) {
    JsonSource source;
    if (!source.Parse(text, displayName, error)) return false;
    return Read(source, out, error);
}

// One counter serves all InputAxes objects, so a name resolved against one is not taken as
// resolved against another. It starts at 1, leaving 0 to mean unresolved.
uint64_t InputAxes::NextConfiguration() {
    static uint64_t last = 0;
    return ++last;
}

// Clearing the name table invalidates every pointer Find has returned; the new number is how
// InputName holders notice.
void InputAxes::Configure(std::vector<AxisDefinition> definitions) {
    defs_ = std::move(definitions);
    configuration_ = NextConfiguration();
    values_.assign(defs_.size(), 0.0f);
    raws_.assign(defs_.size(), 0.0f);
    byName_.clear();
    // Entries sharing a name collect in file order: if the first two are both "Horizontal", its
    // list is {0, 1}.
    for (size_t i = 0; i < defs_.size(); ++i) byName_[defs_[i].name].push_back(static_cast<int>(i));
}

void InputAxes::Update(const InputState& s, float dt) {
    for (size_t i = 0; i < defs_.size(); ++i) {
        const AxisDefinition& d = defs_[i];
        const float flip = d.invert ? -1.0f : 1.0f;
        switch (d.type) {
        case AxisType::Key: {
            const bool pos = s.Held(d.positiveButton) || s.Held(d.altPositiveButton);
            const bool neg = s.Held(d.negativeButton) || s.Held(d.altNegativeButton);
            // Opposite keys cancel to 0, so the value then falls back by gravity as if neither
            // were held.
            const float target = ((pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f)) * flip;
            float& v = values_[i];
            if (target != 0.0f) {
                // At 0.6 with target -1, sensitivity 3 and dt 0.1, snap gives -0.3 this frame;
                // without it the value only drops to 0.3.
                if (d.snap && v != 0.0f && Sign(v) != Sign(target)) v = 0.0f;
                v = MoveTowards(v, target, d.sensitivity, dt);
            } else {
                v = MoveTowards(v, 0.0f, d.gravity, dt);
            }
            raws_[i] = target;
            break;
        }
        case AxisType::Mouse: {
            const float moved = d.axis == static_cast<int>(MouseAxis::X)   ? s.mouseDelta.x
                                : d.axis == static_cast<int>(MouseAxis::Y) ? s.mouseDelta.y
                                                                           : s.scrollDelta.y;
            // Already an amount per frame, so dt is not applied.
            raws_[i] = values_[i] = moved * d.sensitivity * flip;
            break;
        }
        case AxisType::Joystick:
            // Sensitivity comes after the dead zone's cap at 1, so a full push with sensitivity 2
            // reads 2.
            raws_[i] = values_[i] = DeadZone(JoystickValue(d, s), d.dead) * d.sensitivity * flip;
            break;
        }
    }
}

// Definitions, names and the configuration number stay, so resolved names remain valid. The next
// Update computes values again, with keys building up from 0.
void InputAxes::Reset() {
    std::fill(values_.begin(), values_.end(), 0.0f);
    std::fill(raws_.begin(), raws_.end(), 0.0f);
}

// The pointer is into the name table and holds until the next Configure.
const std::vector<int>* InputAxes::Entries(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

// The result keeps its sign: -0.8 beats 0.5. On equal size the earlier entry wins.
float InputAxes::Largest(const std::vector<int>& entries, const std::vector<float>& values) const {
    float best = 0.0f;
    for (int i : entries) {
        if (std::fabs(values[static_cast<size_t>(i)]) > std::fabs(best)) best = values[static_cast<size_t>(i)];
    }
    return best;
}

// Unknown names read as 0 with no report; reporting is left to Input.
float InputAxes::Value(std::string_view name) const {
    const std::vector<int>* entries = Entries(name);
    return entries ? Value(*entries) : 0.0f;
}
float InputAxes::Raw(std::string_view name) const {
    const std::vector<int>* entries = Entries(name);
    return entries ? Raw(*entries) : 0.0f;
}

// Only key entries can act as buttons, and their negative keys don't count.
bool InputAxes::Button(const std::vector<int>& entries, const InputState& s) const {
    return std::any_of(entries.begin(), entries.end(), [&](int i) {
        const AxisDefinition& d = defs_[static_cast<size_t>(i)];
        return d.type == AxisType::Key && (s.Held(d.positiveButton) || s.Held(d.altPositiveButton));
    });
}

// Edges belong to keys, not to the name as a whole: pressing the alternative key while the first
// is held counts as down again.
bool InputAxes::ButtonDown(const std::vector<int>& entries, const InputState& s) const {
    return std::any_of(entries.begin(), entries.end(), [&](int i) {
        const AxisDefinition& d = defs_[static_cast<size_t>(i)];
        return d.type == AxisType::Key && (s.Down(d.positiveButton) || s.Down(d.altPositiveButton));
    });
}

// Likewise, letting go of one key counts as up even while another keeps Button true.
bool InputAxes::ButtonUp(const std::vector<int>& entries, const InputState& s) const {
    return std::any_of(entries.begin(), entries.end(), [&](int i) {
        const AxisDefinition& d = defs_[static_cast<size_t>(i)];
        return d.type == AxisType::Key && (s.Up(d.positiveButton) || s.Up(d.altPositiveButton));
    });
}

bool InputAxes::Button(std::string_view name, const InputState& s) const {
    const std::vector<int>* entries = Entries(name);
    return entries && Button(*entries, s);
}
bool InputAxes::ButtonDown(std::string_view name, const InputState& s) const {
    const std::vector<int>* entries = Entries(name);
    return entries && ButtonDown(*entries, s);
}
bool InputAxes::ButtonUp(std::string_view name, const InputState& s) const {
    const std::vector<int>* entries = Entries(name);
    return entries && ButtonUp(*entries, s);
}

}  // namespace engine
