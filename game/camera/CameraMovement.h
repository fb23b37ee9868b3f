#pragma once
// CameraMovement: the start-of-race intro. It holds the player's bike still for four seconds of
// game time while a countdown of pictures shows and the race camera stands at two viewpoints,
// then hands the bike to the player and the camera to the chase view.
//
// On first activation: publish Instance, show img1, freeze the bike (kinematic), put the camera
// at _pos1, start wait1. Then, one second apart:
//   wait1: show img2;  wait2: show img3, camera to _pos2;  wait3: show imgGo;
//   wait4: hide the countdown, bind the player to the bike, enable the chase view on the bike's
//          third child, release the bike, switch off this object's listener and the vehicle
//          camera controller, and deactivate the intro.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class CameraMovement : public engine::Component {
public:
    engine::Ref<engine::GameObject> img1, img2, img3;  // the countdown pictures, in order
    engine::Ref<engine::GameObject> imgGo;              // the start picture, shown last
    engine::Ref<engine::Transform> _cam;                // the race camera; carries the CameraFollow
    engine::Ref<engine::Transform> _target;             // the point handed to the chase view (set at the end)
    engine::Ref<engine::Transform> _pos1, _pos2;        // the two intro viewpoints

    static CameraMovement* Instance() { return instance_.get(); }

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Ends the intro at once: binds the player, shows the chase view, deactivates the intro.
    void wait();

private:
    engine::Routine wait1();
    engine::Routine wait2();
    engine::Routine wait3();
    engine::Routine wait4();
    void BindPlayer();
    void EnableChaseView();
    void Place(const engine::Transform* viewpoint);
    void SetBikeKinematic(bool kinematic);

    inline static engine::Ref<CameraMovement> instance_;
};

}  // namespace game
