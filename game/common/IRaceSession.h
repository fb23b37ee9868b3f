#pragma once
// IRaceSession: what the race scene's controller offers the subsystems below it (the intro camera
// and the touch controls), which cannot include the race code. The controller publishes itself
// at creation and withdraws when destroyed; outside a race Current() is null.
namespace engine {
class GameObject;
}

namespace game {

class IRaceSession {
public:
    virtual ~IRaceSession() = default;
    // The spawned copy of the player's bike (the controller's currentbike), or null.
    virtual engine::GameObject* CurrentBike() const = 0;
    // Joystick steering of the button scheme on and off (the joystick's press and release).
    virtual void joystickTrue() = 0;
    virtual void joystickFalse() = 0;

    static IRaceSession* Current() { return current_; }

protected:
    static void Publish(IRaceSession* session) { current_ = session; }
    static void Withdraw(IRaceSession* session) {
        if (current_ == session) current_ = nullptr;
    }

private:
    static inline IRaceSession* current_ = nullptr;
};

}  // namespace game
