/*
 * Waits IntroSeconds, then initialises the sound manager if there is one and loads scene 1.
 */
#include "game/menus/SplashScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Reflect.h"
#include "game/common/SoundManager.h"

namespace game {

void SplashScene::Start() { Invoke("OnVideoCompleted", IntroSeconds); }

void SplashScene::OnVideoCompleted() {
    if (SoundManager* sm = SoundManager::instance()) sm->_Initialize();
    engine::Debug::Log("Video completed");
    engine::SceneManager::LoadScene(1);
}

SKY_COMPONENT(SplashScene, engine::Component) {
    t.Field("videoPlayer", &SplashScene::videoPlayer);
    // Start's Invoke names the method by this string, so the two must change together.
    t.Op("OnVideoCompleted", &SplashScene::OnVideoCompleted);
}

}  // namespace game
