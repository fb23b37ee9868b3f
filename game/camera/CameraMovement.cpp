/*
 * Runs the intro as a chain of coroutines, each waiting a second, changing the scene and starting
 * the next, until the last one hands over and deactivates the object. The bike is looked up again
 * through the race session at each use, so without a session or a bike those steps are skipped
 * while the pictures and timing carry on.
 */
#include "game/camera/CameraMovement.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFollow.h"
#include "game/common/IRaceSession.h"
#include "game/vehicle/GameController.h"

namespace game {

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

engine::GameObject* CurrentBike() {
    IRaceSession* race = IRaceSession::Current();
    return race ? race->CurrentBike() : nullptr;
}

// The race's chase view follows the bike from here on; the rig's vehicle camera would fight it.
void DisableVehicleCameraControllers() {
    for (CameraController* c : engine::FindObjectsOfType<CameraController>()) c->setEnabled(false);
}

}  // namespace

void CameraMovement::Start() {
    instance_ = this;
    Show(img1, true);
    SetBikeKinematic(true);
    Place(_pos1);
    StartCoroutine(wait1());
}

void CameraMovement::OnDestroy() {
    // Clears the shared pointer only if it still names this object, so an instance that has
    // started since stays published.
    if (instance_.get() == this) instance_ = nullptr;
}

void CameraMovement::Place(const engine::Transform* viewpoint) {
    if (_cam && viewpoint) _cam->SetPositionAndRotation(viewpoint->position(), viewpoint->rotation());
}

void CameraMovement::SetBikeKinematic(bool kinematic) {
    engine::GameObject* bike = CurrentBike();
    auto* rb = bike ? bike->GetComponent<engine::Rigidbody>() : nullptr;
    if (!rb) return;
    // Motion is cleared only on freezing, so the speed the bike had before the intro is gone by
    // the time it is released.
    if (kinematic) {
        rb->setVelocity(engine::Vector3::zero);
        rb->setAngularVelocity(engine::Vector3::zero);
    }
    rb->setIsKinematic(kinematic);
}

// Pictures add up rather than replace each other: img2 joins img1 after about 1 s, img3 at 2 s and
// imgGo at 3 s, and wait4 hides them all at 4 s.
engine::Routine CameraMovement::wait1() {
    co_await engine::Wait(1.0f);
    Show(img2, true);
    StartCoroutine(wait2());
}

engine::Routine CameraMovement::wait2() {
    co_await engine::Wait(1.0f);
    Show(img3, true);
    Place(_pos2);
    StartCoroutine(wait3());
}

engine::Routine CameraMovement::wait3() {
    co_await engine::Wait(1.0f);
    Show(imgGo, true);
    StartCoroutine(wait4());
}

engine::Routine CameraMovement::wait4() {
    co_await engine::Wait(1.0f);
    Show(img1, false);
    Show(img2, false);
    Show(img3, false);
    BindPlayer();
    Show(imgGo, false);
    EnableChaseView();
    engine::GameObject* bike = CurrentBike();
    // Index 2 exists only with at least three children; with fewer, both _target and the follow's
    // target keep their earlier values. The follow is already enabled by now, which does no harm
    // with an empty target because its LateUpdate then returns at once.
    if (bike && bike->transform().childCount() > 2) {
        _target = bike->transform().GetChild(2);
        if (auto* follow = _cam ? _cam->gameObject().GetComponent<CameraFollow>() : nullptr) follow->target = _target;
    }
    SetBikeKinematic(false);
    if (auto* listener = GetComponent<engine::AudioListener>()) listener->setEnabled(false);
    DisableVehicleCameraControllers();
    // Comes last, so the handover is complete before the object running this coroutine goes
    // inactive.
    gameObject().SetActive(false);
}

void CameraMovement::wait() {
    BindPlayer();
    Show(imgGo, false);
    EnableChaseView();
    gameObject().SetActive(false);
}

void CameraMovement::BindPlayer() {
    if (GameController* gc = GameController::Instance()) gc->UpdateSelectedCars();
}

void CameraMovement::EnableChaseView() {
    if (!_cam) return;
    // The object and its follow component are switched on separately, since either may be off on
    // its own.
    _cam->gameObject().SetActive(true);
    if (auto* follow = _cam->gameObject().GetComponent<CameraFollow>()) follow->setEnabled(true);
}

SKY_COMPONENT(CameraMovement, engine::Component) {
    t.Field("img1", &CameraMovement::img1);
    t.Field("img2", &CameraMovement::img2);
    t.Field("img3", &CameraMovement::img3);
    t.Field("imgGo", &CameraMovement::imgGo);
    t.Field("_cam", &CameraMovement::_cam);
    t.Field("_target", &CameraMovement::_target);
    t.Field("_pos1", &CameraMovement::_pos1);
    t.Field("_pos2", &CameraMovement::_pos2);
    t.Op("wait", &CameraMovement::wait);
}

}  // namespace game
