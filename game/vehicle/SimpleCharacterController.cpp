/*
 * Drives the player on foot and hands control to a car and back. Update feeds the input to Move,
 * which walks or jumps the capsule and turns the view. TryEnterCar looks along the camera for a
 * car, deactivates the character, binds the player's rig and moves the camera into it. The rig's
 * exit action then leads to OnExitFromCar, which finds a free place beside the car, reactivates
 * the character and takes the camera back. Both subscriptions are remembered with their source so
 * that they can be removed from the same object.
 */
#include "game/vehicle/SimpleCharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/common/B.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/VehicleLinks.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

// The fallback goes by tag, so a camera that main() does not return can still be found before a
// new one is made.
engine::Camera* FindMainCamera() {
    if (engine::Camera* main = engine::Camera::main()) return main;
    for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>(true)) {
        if (c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}
}  // namespace

void SimpleCharacterController::Start() {
    if (!Input) engine::Debug::LogError("Input for CharacterController is null");
    CharacterController = GetComponent<engine::CharacterController>();
    if (Input && !subscribedInput_) {
        // Remembered apart from Input, which may be reassigned, so that OnDestroy removes the
        // token from the object that issued it.
        subscribedInput_ = Input;
        enterToken_ = Input->OnEntrerInCar.Add([this] { TryEnterCar(); });
    }
    if (!Camera) Camera = FindMainCamera();
    if (!Camera) {
        engine::GameObject* prefab = B::ResourcesSettings().KivMainCamera.get();
        engine::GameObject* copy = prefab ? engine::Instantiate(prefab) : nullptr;
        if (copy) {
            copy->setTag("MainCamera");
            Camera = copy->GetComponentInChildren<engine::Camera>(true);
        }
    }
    AttachCamera(CameraParent.get());
    if (!GetComponent<engine::AudioListener>()) gameObject().AddComponent<engine::AudioListener>();
}

void SimpleCharacterController::OnDestroy() {
    if (subscribedInput_) subscribedInput_->OnEntrerInCar.Remove(enterToken_);
    subscribedInput_ = nullptr;
    UnsubscribeExit();
}

// The input may sit on its own object (with the on-screen controls); it walks with the character.
void SimpleCharacterController::OnEnable() {
    if (Input && &Input->gameObject() != &gameObject()) Input->gameObject().SetActive(true);
}

void SimpleCharacterController::OnDisable() {
    if (Input && &Input->gameObject() != &gameObject()) Input->gameObject().SetActive(false);
    // The view starts level after reactivation, matching the identity rotation AttachCamera gives
    // the camera.
    CameraVerticlaAngle = 0.0f;
    StopAllCoroutines();
}

// Snaps the camera exactly onto the parent, dropping its former offset. Without a camera or a
// parent it stays where it is.
void SimpleCharacterController::AttachCamera(engine::Transform* parent) {
    if (!Camera || !parent) return;
    Camera->transform().SetParent(parent, false);
    Camera->transform().SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
}

void SimpleCharacterController::Update() {
    if (!Input) return;
    Move(Input->MoveInput(), Input->ViewInput(), Input->Run(), Input->Jump(), engine::Time::deltaTime());
}

void SimpleCharacterController::Move(const engine::Vector2& move, const engine::Vector2& view, bool run, bool jump,
                                     float dt) {
    engine::Transform& t = transform();
    // Flattened so that a tilt of the character does not turn walking input into vertical motion
    // or shorten the step.
    const Vector3 forward = Flat(t.forward()).normalized();
    const Vector3 right = Flat(t.right()).normalized();
    const float speed = MaxSpeed * (run ? RunMultiplier : 1.0f);
    const Vector3 velocity = (forward * move.y + right * move.x) * speed;

    if (engine::CharacterController* capsule = CharacterController.get()) {
        // Only a grounded capsule can start a jump, so holding the button does not add a second
        // one in the air.
        if (!airborne_ && jump && capsule->isGrounded()) {
            airborne_ = true;
            verticalSpeed_ = JumpSpeed;
        }
        if (airborne_) {
            // Speed is updated before the move: with a jump speed of 5, gravity of -10 and a step
            // of 0.02 s it becomes 4.8, and the capsule rises 0.096 m. Move takes a displacement,
            // hence the factor dt, whereas SimpleMove below is given the speed itself.
            verticalSpeed_ += engine::Physics::gravity().y * dt;
            const int flags = capsule->Move((velocity + Vector3::up * verticalSpeed_) * dt);
            // Hitting a ceiling ends the rise at once; otherwise the character would hang there
            // until gravity used up the speed.
            if ((flags & engine::CollidedAbove) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;
            // Contact below ends the jump only when not rising, so touching the ground in the
            // first step does not cancel it.
            if ((flags & engine::CollidedBelow) && verticalSpeed_ <= 0.0f) {
                airborne_ = false;
                verticalSpeed_ = 0.0f;
            }
        } else {
            capsule->SimpleMove(velocity);
        }
        // Compares squared speed, so the limit is 0.01 m/s.
        const bool moving = velocity.sqrMagnitude() > 1e-4f;
        // airborne_ is set only by a jump, so walking off an edge reports Falling, not Jumping.
        if (airborne_) {
            state_ = CharacterMovementState::Jumping;
        } else if (!capsule->isGrounded()) {
            state_ = CharacterMovementState::Falling;
        } else if (!moving) {
            state_ = CharacterMovementState::Idle;
        } else {
            state_ = run ? CharacterMovementState::Running : CharacterMovementState::Walking;
        }
    }

    // Turning follows the movement, so this step still used the old heading.
    t.Rotate(Vector3::up, view.x, engine::Space::World);
    CameraVerticlaAngle = engine::Mathf::Clamp(CameraVerticlaAngle - view.y, -kMaxCameraPitch, kMaxCameraPitch);
    // While the camera hangs on another parent, such as the one in the car, its rotation is left
    // alone.
    if (Camera && CameraParent && Camera->transform().parent() == CameraParent.get()) {
        Camera->transform().setLocalRotation(Quaternion::AngleAxis(CameraVerticlaAngle, Vector3::right));
    }
}

void SimpleCharacterController::TryEnterCar() {
    if (!PlayerControllerForCar) PlayerControllerForCar = PlayerController::GetOrCreatePlayerController();
    PlayerController* rig = PlayerControllerForCar.get();
    if (!rig) return;
    if (!CameraParentInCar) {
        // The first vehicle camera found in the rig supplies the parent, which is then kept for
        // later entries.
        for (engine::Component* c : rig->GetComponentsInChildren<engine::Component>(true)) {
            if (auto* view = dynamic_cast<IVehicleCamera*>(c)) {
                CameraParentInCar = view->CameraParent();
                break;
            }
        }
    }
    if (!Camera) return;
    const engine::Transform& eye = Camera->transform();
    CarController* car = nullptr;
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(eye.position(), eye.forward(), kEnterReach, engine::Physics::DefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
        if (!hit.collider || hit.collider->transform().IsChildOf(transform())) continue;  // not our own capsule
        car = hit.collider->GetComponentInParent<CarController>();
        // The first hit that is not part of the character decides. If it is a wall, no car is
        // found and the character stays on foot.
        break;
    }
    if (!car) return;

    // Deactivating first runs OnDisable, which also switches off a separate input object before
    // the rig takes over.
    gameObject().SetActive(false);
    rig->EnterInCar(car);
    // Drops an earlier subscription so that one exit cannot call the handler twice.
    UnsubscribeExit();
    subscribedRig_ = rig;
    exitToken_ = rig->OnExitAction.Add([this](CarController* left) { OnExitFromCar(left); });
    AttachCamera(CameraParentInCar.get());
}

void SimpleCharacterController::UnsubscribeExit() {
    if (subscribedRig_) subscribedRig_->OnExitAction.Remove(exitToken_);
    subscribedRig_ = nullptr;
}

// Tests two spheres, one at the body's centre and one near the head, ignoring the car and the
// character itself. With radius 0.5 and height 2 the second sits 0.5 m higher, and both have
// radius 0.475, so a surface that is merely touched does not count.
bool SimpleCharacterController::Blocked(const Vector3& centre, const CarController& car) const {
    const float radius = CharacterController ? CharacterController->radius() : 0.5f;
    const float height = CharacterController ? CharacterController->height() : 2.0f;
    // The body from the waist up: the ground under the feet (a slope, a kerb) does not count.
    const float up = std::max(0.0f, height * 0.5f - radius);
    for (const Vector3& p : {centre, centre + Vector3::up * up}) {
        for (engine::Collider* c : engine::Physics::OverlapSphere(p, radius * 0.95f, engine::Physics::DefaultRaycastLayers,
                                                                  engine::QueryTriggerInteraction::Ignore)) {
            if (c->transform().IsChildOf(car.transform()) || c->transform().IsChildOf(transform())) continue;
            return true;
        }
    }
    return false;
}

// Also runs with a null car; the character then reappears where it was deactivated.
void SimpleCharacterController::OnExitFromCar(CarController* car) {
    UnsubscribeExit();
    if (car) {
        const engine::Transform& ct = car->transform();
        const float radius = CharacterController ? CharacterController->radius() : 0.5f;
        const float height = CharacterController ? CharacterController->height() : 2.0f;
        // Half the car's width plus the capsule's radius: 0.9 + 0.5 puts the centre 1.4 m to the
        // side, just clear of the body.
        Vector3 side = ct.right() * (car->Bounds().extents.x + radius);
        // The driver's side: the first-person seat's side of the car.
        if (car->FirstPersonCameraPos && car->FirstPersonCameraPos->localPosition().x < 0.0f) side = -side;
        const Vector3 centre = ct.position() + Vector3::up * (height * 0.5f);
        Vector3 place = centre + side;
        // A wall or another vehicle at the driver's door: out on the other side, or onto the roof
        // when both are shut, never into whatever stands there.
        if (Blocked(place, *car)) {
            if (!Blocked(centre - side, *car)) {
                place = centre - side;
            } else {
                // Measured from the centre of the bounds: half heights of 0.7 and 1.0 plus 0.05
                // give 1.75 m, leaving a gap of 5 cm above the roof.
                place = ct.TransformPoint(car->Bounds().center) +
                        Vector3::up * (car->Bounds().extents.y + height * 0.5f + 0.05f);
            }
        }
        Vector3 facing = Flat(ct.forward());
        // A car standing on its nose or tail has almost no horizontal forward, and normalizing
        // that would give no usable direction.
        if (facing.sqrMagnitude() < 1e-6f) facing = Vector3::forward;
        transform().SetPositionAndRotation(place, Quaternion::LookRotation(facing.normalized(), Vector3::up));
    }
    // Clears a jump that was under way when the car was entered, so the character does not resume
    // it on leaving.
    airborne_ = false;
    verticalSpeed_ = 0.0f;
    // Activated after being placed, so the character does not show up at its old position first.
    gameObject().SetActive(true);
    if (!Camera) Camera = FindMainCamera();
    AttachCamera(CameraParent.get());
}

SKY_COMPONENT(SimpleCharacterController, engine::Component) {
    t.Field("Camera", &SimpleCharacterController::Camera);
    t.Field("CameraParent", &SimpleCharacterController::CameraParent);
    t.Field("CameraParentInCar", &SimpleCharacterController::CameraParentInCar);
    t.Field("Input", &SimpleCharacterController::Input);
    t.Field("MaxSpeed", &SimpleCharacterController::MaxSpeed);
    t.Field("RunMultiplier", &SimpleCharacterController::RunMultiplier);
    t.Field("JumpSpeed", &SimpleCharacterController::JumpSpeed);
    t.Field("PlayerControllerForCar", &SimpleCharacterController::PlayerControllerForCar);
    t.Op("TryEnterCar", &SimpleCharacterController::TryEnterCar);
}

}  // namespace game
