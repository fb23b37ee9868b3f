#pragma once
// EmissionColorChanger: a checkpoint gate. It glows defaultColor until the player rides through
// it; then it glows triggeredColor, chimes, flashes the race's checkpoint picture, becomes the
// race's respawn point and, 1.5 s later, hides the picture and itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace game {

class EmissionColorChanger : public engine::Component {
public:
    engine::Color defaultColor{0.0f, 1.0f, 0.0f, 1.0f};    // emission before the gate is passed
    engine::Color triggeredColor{1.0f, 0.0f, 0.0f, 1.0f};  // emission once passed
    std::shared_ptr<engine::Material> material;            // this gate's own copy, taken at first activation
    engine::Ref<engine::Transform> lastPlayerTransform;    // the respawn pose this gate gives the race
    bool isPanelActive = false;                            // the checkpoint picture is showing
    float panelTimer = 0.0f;                               // s since the gate was passed

    // The gate that started last.
    static EmissionColorChanger* instance() { return instance_.get(); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetLastPlayerTransform(engine::Transform* t) { lastPlayerTransform = t; }
    // Puts the player's bike (the object tagged "PlayerBike") on this gate's respawn pose.
    void TransformPlayerBike();
    void wait();

private:
    inline static engine::Ref<EmissionColorChanger> instance_;
};

}  // namespace game
