/*
 * Turns a ride through a checkpoint into a change of glow, a sound, a picture and a new respawn
 * point. Start finds the material that OnTriggerEnter recolours; OnTriggerEnter then schedules
 * wait, which ends the display and switches the gate off. TransformPlayerBike stands apart from
 * this sequence and moves the bike when called.
 */
#include "game/race/EmissionColorChanger.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Renderer.h"
#include "game/common/SoundManager.h"
#include "game/race/GameManager.h"
#include "game/vehicle/BikeController.h"

namespace game {

void EmissionColorChanger::Start() {
    instance_ = this;
    auto* renderer = GetComponent<engine::Renderer>();
    if (!renderer) renderer = GetComponentInChildren<engine::Renderer>(true);
    // Without a renderer, a material already set in the field is kept; it may also be null, so
    // later uses test it.
    if (renderer) material = renderer->material();
    if (material) {
        material->EnableKeyword("_EMISSION");
        material->SetColor("_EmissionColor", defaultColor);
    }
}

void EmissionColorChanger::Update() {
    if (isPanelActive) panelTimer += engine::Time::deltaTime();
}

void EmissionColorChanger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    engine::Debug::Log("ColorEmission");
    if (material) material->SetColor("_EmissionColor", triggeredColor);
    if (SoundManager* sm = SoundManager::instance()) sm->checkPoint();
    if (GameManager* gm = GameManager::Instance()) {
        if (gm->checkpoint) gm->checkpoint->gameObject().SetActive(true);
        // Replaces the pose of an earlier gate, so the gate passed last decides the respawn point.
        gm->LastchekPoint = lastPlayerTransform;
    }
    isPanelActive = true;
    // Counts from this pass; time left over from an earlier one is dropped.
    panelTimer = 0.0f;
    Invoke("wait", 1.5f);
}

void EmissionColorChanger::wait() {
    // Looked up afresh, since the manager may have gone in the 1.5 s between.
    if (GameManager* gm = GameManager::Instance()) {
        if (gm->checkpoint) gm->checkpoint->gameObject().SetActive(false);
    }
    gameObject().SetActive(false);
    isPanelActive = false;
}

void EmissionColorChanger::TransformPlayerBike() {
    if (!lastPlayerTransform) return;
    // Not the "Player" tag tested in OnTriggerEnter: this one must sit on the object that carries
    // the BikeController itself.
    engine::GameObject* bike = engine::GameObject::FindWithTag("PlayerBike");
    auto* controller = bike ? bike->GetComponent<BikeController>() : nullptr;
    if (controller) controller->transform().SetPositionAndRotation(lastPlayerTransform->position(), lastPlayerTransform->rotation());
}

SKY_COMPONENT(EmissionColorChanger, engine::Component) {
    t.Field("defaultColor", &EmissionColorChanger::defaultColor);
    t.Field("triggeredColor", &EmissionColorChanger::triggeredColor);
    t.Field("material", &EmissionColorChanger::material);
    t.Field("lastPlayerTransform", &EmissionColorChanger::lastPlayerTransform);
    t.Field("isPanelActive", &EmissionColorChanger::isPanelActive);
    t.Field("panelTimer", &EmissionColorChanger::panelTimer);
    t.Op("SetLastPlayerTransform", &EmissionColorChanger::SetLastPlayerTransform);
    t.Op("TransformPlayerBike", &EmissionColorChanger::TransformPlayerBike);
    t.Op("wait", &EmissionColorChanger::wait);
}

}  // namespace game
