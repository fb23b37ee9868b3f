#pragma once
// One pump for SDL's event queue, shared by the modules that care: input reads keys, mouse,
// touches and controllers; the display reads window events; the app reads quit requests.
#include <SDL_events.h>

#include <functional>

namespace engine {

class SystemEvents {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    static int Subscribe(Listener listener);
    static void Unsubscribe(int token);
    // Drains SDL's queue to every listener. Safe to call when SDL's event system is not running.
    static void Pump();
    // Hands one event to the listeners (tests feed synthetic events through here).
    static void Dispatch(const SDL_Event& event);
};

}  // namespace engine
