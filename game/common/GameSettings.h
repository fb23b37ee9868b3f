#pragma once
// GameSettings: project-wide game choices, kept in content/assets/GameSettings.json and reached
// through B::GameSettings().
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/data/TemplateRef.h"
#include "game/common/Layer.h"

namespace game {

// Units of SpeedInHour and the dashboard: km/h or mph.
enum class MeasurementSystem { KM = 0, Mile = 1 };
SKY_ENUM(MeasurementSystem, {"KM", 0}, {"Mile", 1})

class GameSettings : public engine::ScriptableObject {
public:
    MeasurementSystem EnumMeasurementSystem = MeasurementSystem::KM;
    // Layer of every vehicle's AI detection box, which the racing AI's ray casts look for.
    Layer LayerForAiDetection;
    // Vehicle templates on offer (built when first asked for); none unless content lists them.
    std::vector<engine::TemplateRef> AvailableVehicles;

    bool IsMobilePlatform() const;
};

}  // namespace game
