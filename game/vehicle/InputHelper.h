#pragma once
// InputHelper: input queries shared by the touch controls and menus.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

class InputHelper {
public:
    static constexpr bool InputSupportSplitScreen = false;
    static bool EscapeWasPresed();
    static int GetGamepadNames(std::vector<std::string>& names);
    static void EnableAccelerometer() {}
    static void DisableAccelerometer() {}
    static engine::Vector3 GetAccelerometerData();
    static engine::Vector2 GetNearestTouchPosition(const engine::Vector2& point);

    // Whether a screen point lies over a user-interface element (or a shown ad that claims it):
    // the engine UI's hit test, unless a test installs another through IsOverUserInterface().
    static bool IsPointOverUserInterface(const engine::Vector2& point);
    static std::function<bool(const engine::Vector2&)>& IsOverUserInterface();
};

}  // namespace game
