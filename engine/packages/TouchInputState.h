#pragma once
// The engine module that holds TouchInput's on-screen values (one per engine, so tests start
// clean). Game code uses TouchInput.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

class TouchInputState final : public EngineModule {
public:
    static TouchInputState& Get();

    struct Axis {
        float frameValue = 0.0f;
        int64_t frameStamp = -1;        // frame of the last SetAxis without a claim
        std::map<int, float> claims;    // token -> value
    };
    struct Button {
        int held = 0;
        int64_t downStamp = -1, upStamp = -1;
    };

    Axis& axis(std::string_view name) { return axes_[std::string(name)]; }
    const Axis* findAxis(std::string_view name) const;
    Button& button(std::string_view name) { return buttons_[std::string(name)]; }
    const Button* findButton(std::string_view name) const;
    Button& key(int code) { return keys_[code]; }
    const Button* findKey(int code) const;
    int NewClaim() { return ++claims_; }

private:
    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    std::map<int, Button> keys_;
    int claims_ = 0;
};

}  // namespace engine
