#pragma once
// Game controllers through SDL's GameController API: any pad in SDL's mapping database (built in,
// plus SDL_GAMECONTROLLERCONFIG) works with the same layout. Pads come and go at any time; each
// takes the lowest free controller number (1..8) while it is connected.
#include <array>
#include <string>
#include <vector>

#include "engine/input/InputState.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace engine {

class Gamepads {
public:
    ~Gamepads() { CloseAll(); }
    // Device added / removed events; anything else is ignored.
    void Handle(const SDL_Event& e);
    // Reads every open pad into the state's controller slots.
    void Poll(InputState& state) const;
    std::vector<std::string> Names() const;
    void CloseAll();

private:
    void Open(int deviceIndex);
    void Close(int instanceId);

    struct Pad {
        SDL_GameController* controller = nullptr;
        int instanceId = -1;
        std::string name;
    };
    std::array<Pad, kMaxJoysticks> slots_{};
};

}  // namespace engine
