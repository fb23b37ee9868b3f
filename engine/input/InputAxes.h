#pragma once
// Named axes and buttons, configured in content/input.json as a list of entries:
//
//   {"axes": [
//     {"name": "Horizontal", "type": "key", "negativeButton": "left", "positiveButton": "right",
//      "altNegativeButton": "a", "altPositiveButton": "d", "gravity": 3, "sensitivity": 3, "snap": true},
//     {"name": "Horizontal", "type": "joystick", "axis": "LeftStickX", "dead": 0.19},
//     {"name": "Mouse X", "type": "mouse", "axis": "X", "sensitivity": 0.1}]}
//
// Entry keys: name, descriptiveName, descriptiveNegativeName, negativeButton, positiveButton,
// altNegativeButton, altPositiveButton (key names as KeyCode.h takes them), gravity, dead,
// sensitivity, snap, invert, type ("key" for keys and mouse buttons, "mouse" for mouse movement,
// "joystick" for a controller axis), axis (mouse: "X", "Y", "ScrollWheel"; joystick: a
// GamepadAxis name), joyNum (0 = any controller, 1..8 = that one).
//
// How an entry moves, per frame of unscaled time dt:
//   key:      the target is +1 (positive held), -1 (negative held) or 0 (both or neither). The
//             value moves towards a non-zero target at `sensitivity` per second (with `snap`, it
//             first jumps to 0 when the target points the other way) and falls back to 0 at
//             `gravity` per second. A sensitivity or gravity of 0 means at once. Raw = target.
//   mouse:    pixels moved this frame (wheel: steps) times `sensitivity`; raw is the same.
//   joystick: the controller's value, 0 inside `dead` and rescaled beyond it, times
//             `sensitivity`; raw is the same. With joyNum 0 the controller pushed furthest wins.
// `invert` flips the sign. Entries sharing a name combine: the largest absolute value wins, and
// the button is held while any entry's positive (or alt positive) key is held.
// Defaults: key entries gravity 3, dead 0.001, sensitivity 3; mouse sensitivity 0.1; joystick
// dead 0.19, sensitivity 1.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

enum class AxisType { Key, Mouse, Joystick };
enum class MouseAxis { X = 0, Y = 1, ScrollWheel = 2 };

struct AxisDefinition {
    std::string name;
    std::string descriptiveName, descriptiveNegativeName;
    KeyCode negativeButton = KeyCode::None, positiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None, altPositiveButton = KeyCode::None;
    float gravity = 3.0f;
    float dead = 0.001f;
    float sensitivity = 3.0f;
    bool snap = false;
    bool invert = false;
    AxisType type = AxisType::Key;
    int axis = 0;    // MouseAxis or GamepadAxis
    int joyNum = 0;  // 0 = any controller
};

// Reads an input configuration. On a problem returns false with "file:line: what" in error.
bool LoadInputAxes(const std::filesystem::path& file, const std::string& displayName, std::vector<AxisDefinition>& out,
                   std::string& error);
bool ParseInputAxes(const std::string& text, const std::string& displayName, std::vector<AxisDefinition>& out,
                    std::string& error);

class InputAxes {
public:
    void Configure(std::vector<AxisDefinition> definitions);
    // Identifies this configuration among every one made in the process (never 0).
    uint64_t configuration() const { return configuration_; }
    const std::vector<AxisDefinition>& definitions() const { return defs_; }

    // Moves every entry on by one frame of the given input.
    void Update(const InputState& state, float dt);
    // Every value back to 0 (ResetInputAxes).
    void Reset();

    bool Has(std::string_view name) const { return Entries(name) != nullptr; }
    // The entries of a name (null when it has none), for reading it with the calls below without
    // a second lookup.
    const std::vector<int>* Find(std::string_view name) const { return Entries(name); }
    float Value(const std::vector<int>& entries) const { return Largest(entries, values_); }
    float Raw(const std::vector<int>& entries) const { return Largest(entries, raws_); }
    bool Button(const std::vector<int>& entries, const InputState& state) const;
    bool ButtonDown(const std::vector<int>& entries, const InputState& state) const;
    bool ButtonUp(const std::vector<int>& entries, const InputState& state) const;
    float Value(std::string_view name) const;
    float Raw(std::string_view name) const;
    bool Button(std::string_view name, const InputState& state) const;
    bool ButtonDown(std::string_view name, const InputState& state) const;
    bool ButtonUp(std::string_view name, const InputState& state) const;

private:
    const std::vector<int>* Entries(std::string_view name) const;
    float Largest(const std::vector<int>& entries, const std::vector<float>& values) const;

    std::vector<AxisDefinition> defs_;
    uint64_t configuration_ = NextConfiguration();
    static uint64_t NextConfiguration();
    std::vector<float> values_, raws_;
    // Looked up by the caller's text without building a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Callers that read a name every frame hold an InputName, resolved once per configuration.
    std::unordered_map<std::string, std::vector<int>, NameHash, std::equal_to<>> byName_;
};

}  // namespace engine
