// Scene-data registration of the settings assets.
#include "engine/data/Reflect.h"
#include "engine/platform/Application.h"
#include "game/common/Settings.h"

namespace game {

// Asks the engine on each call; nothing is cached here.
bool GameSettings::IsMobilePlatform() const { return engine::Application::isMobilePlatform(); }

// The strings are the names under which scene data finds the fields, so changing one breaks
// content that uses it, while a C++ member can be renamed freely.
SKY_ASSET(GameSettings, engine::ScriptableObject) {
    t.Field("EnumMeasurementSystem", &GameSettings::EnumMeasurementSystem);
    t.Field("LayerForAiDetection", &GameSettings::LayerForAiDetection);
    t.Field("AvailableVehicles", &GameSettings::AvailableVehicles);
}

// A template member added to the class needs a line here too before content can fill it.
SKY_ASSET(ResourcesSettings, engine::ScriptableObject) {
    t.Field("PlayerControllerTemplate", &ResourcesSettings::PlayerControllerTemplate);
    t.Field("PlayerControllerTemplate_ForMobile", &ResourcesSettings::PlayerControllerTemplate_ForMobile);
    t.Field("KivMainCamera", &ResourcesSettings::KivMainCamera);
    t.Field("DefaultGroundDetection", &ResourcesSettings::DefaultGroundDetection);
}

SKY_ASSET(Settings, engine::ScriptableObject) {
    t.Field("GameSettings", &Settings::GameSettings);
    t.Field("ResourcesSettings", &Settings::ResourcesSettings);
}

}  // namespace game
