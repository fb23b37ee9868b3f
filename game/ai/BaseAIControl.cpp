/*
 * Keeps the control values a driver writes and its car reads, and joins the two in the start step.
 * The driver is handed to the car before the tuning is looked up, so without an asset it is still
 * bound while HasConfig stays false. Both trigger callbacks go through SetActiveTrigger, which
 * draws and ends the zone boosts.
 */
#include "game/ai/BaseAIControl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "game/common/B.h"
#include "game/vehicle/CarController.h"

namespace game {

// One side is zero: -0.4 gives throttle 0 and brake 0.4, and Vertical() then reads 0.4.
void BaseAIControl::setVertical(float v) {
    acceleration_ = std::max(v, 0.0f);
    brakeReverse_ = std::max(-v, 0.0f);
}

void BaseAIControl::Start() {
    car_ = GetComponent<CarController>();
    if (car_) car_->SetCarControl(this);
    // Keeps the shift within 0..31, the range a 32-bit mask allows.
    const int layer = static_cast<int>(B::GameSettings().LayerForAiDetection) & 31;
    aiDetectionMask_ = engine::LayerMask(1u << static_cast<unsigned>(layer));
    if (!AIConfigAsset) {
        engine::Debug::LogError("AIConfigAsset is Null");
        return;
    }
    BaseAIConfig = AIConfigAsset->AIConfig;
    hasConfig_ = true;
}

void BaseAIControl::OnTriggerEnter(engine::Collider& other) {
    AITrigger* zone = other.gameObject().GetComponent<AITrigger>();
    // Another contact with the zone already active must not draw again.
    if (zone && zone != ActiveTrigger_.get()) SetActiveTrigger(zone);
}

void BaseAIControl::OnTriggerExit(engine::Collider& other) {
    // After riding from one zone into an overlapping one, the exit from the first changes nothing.
    if (ActiveTrigger_ && &ActiveTrigger_->gameObject() == &other.gameObject()) SetActiveTrigger(nullptr);
}

void BaseAIControl::SetActiveTrigger(AITrigger* trigger) {
    if (ActiveTrigger_ && boost_ && ActiveTrigger_->BoostProbability > 0.0f) boost_ = false;
    ActiveTrigger_ = trigger;
    if (trigger && trigger->BoostProbability > 0.0f) {
        if (engine::Random::value() < trigger->BoostProbability) boost_ = true;
    }
}

SKY_COMPONENT(BaseAIControl, engine::Component) { t.Field("AIConfigAsset", &BaseAIControl::AIConfigAsset); }

}  // namespace game
