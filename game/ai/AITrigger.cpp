/*
 * Puts the zone's boost chance under a field name for reflection.
 */
#include "game/ai/AITrigger.h"

#include "engine/data/Reflect.h"

namespace game {

SKY_COMPONENT(AITrigger, engine::Component) { t.Field("BoostProbability", &AITrigger::BoostProbability); }

}  // namespace game
