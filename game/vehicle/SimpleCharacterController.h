#pragma once
// SimpleCharacterController: a first-person character on foot, moved by the engine's character
// capsule, that gets into a car and out of it.
//
// Each frame while walking:
//   1. horizontal velocity from MoveInput along the character's forward and right, x MaxSpeed
//      (x RunMultiplier while running);
//   2. on the ground: a jump request leaves it at JumpSpeed; otherwise the capsule's simple move
//      (which applies gravity); in the air it falls under gravity until it lands;
//   3. the character turns by ViewInput.x degrees about up; the camera pitches by -ViewInput.y,
//      held within +-45 degrees.
// The enter command casts a 2 m ray along the camera's view: on a car the character hides, the
// player's rig takes the car and the camera moves to the rig's camera joint. Leaving the car puts
// the character beside it on the driver's side (the other side when that is blocked, the roof
// when both are), facing the car's way, with the camera back.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/vehicle/CharacterInput.h"

namespace game {

class CarController;
class PlayerController;

enum class CharacterMovementState { Idle = 0, Walking = 1, Running = 2, Jumping = 3, Falling = 4 };

class SimpleCharacterController : public engine::Component {
public:
    static constexpr float kEnterReach = 2.0f;  // m the enter ray looks ahead
    static constexpr float kMaxCameraPitch = 45.0f;  // degrees up or down

    engine::Ref<engine::Camera> Camera;              // the first-person camera
    engine::Ref<engine::Transform> CameraParent;     // where the camera sits while walking
    engine::Ref<engine::Transform> CameraParentInCar;  // where it sits while driving (the rig's camera joint)
    engine::Ref<CharacterInput> Input;
    float MaxSpeed = 5.0f;        // m/s walking
    float RunMultiplier = 1.8f;   // running speed over walking speed
    float JumpSpeed = 4.5f;       // m/s upward at take-off (about 1 m high)
    engine::Ref<PlayerController> PlayerControllerForCar;
    engine::Ref<engine::CharacterController> CharacterController;
    float CameraVerticlaAngle = 0.0f;  // degrees, -45..45

    CharacterMovementState State() const { return state_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    void TryEnterCar();
    void OnExitFromCar(CarController* car);

    // One frame of walking with the given input (Update passes the input's).
    void Move(const engine::Vector2& move, const engine::Vector2& view, bool run, bool jump, float dt);

private:
    void AttachCamera(engine::Transform* parent);
    // Whether the capsule at `centre` would stand in something other than `car` (waist up).
    bool Blocked(const engine::Vector3& centre, const CarController& car) const;
    void UnsubscribeExit();

    int enterToken_ = 0;
    engine::Ref<CharacterInput> subscribedInput_;
    engine::Ref<PlayerController> subscribedRig_;
    int exitToken_ = 0;
    float verticalSpeed_ = 0.0f;  // m/s while airborne
    bool airborne_ = false;
    CharacterMovementState state_ = CharacterMovementState::Idle;
};

}  // namespace game
