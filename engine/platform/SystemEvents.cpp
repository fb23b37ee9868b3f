/*
 * Drains SDL's queue and hands each event to callbacks kept in one process-wide map.
 */
#include "engine/platform/SystemEvents.h"

#include <SDL.h>

#include <map>

namespace engine {

namespace {
struct Listeners {
    // Starts at 1, so a holder can use 0 for "no subscription", as Display's destructor does.
    int next = 1;
    std::map<int, SystemEvents::Listener> byToken;
};
Listeners& All() {
    static Listeners listeners;
    return listeners;
}
}  // namespace

int SystemEvents::Subscribe(Listener listener) {
    Listeners& l = All();
    const int token = l.next++;
    l.byToken[token] = std::move(listener);
    return token;
}

void SystemEvents::Unsubscribe(int token) { All().byToken.erase(token); }

void SystemEvents::Pump() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
}

void SystemEvents::Dispatch(const SDL_Event& event) {
    // Copy: a listener may subscribe or unsubscribe while it runs.
    auto listeners = All().byToken;
    // Runs in order of subscription; a listener removed during this loop still gets the current
    // event.
    for (auto& [token, listener] : listeners) listener(event);
}

}  // namespace engine
