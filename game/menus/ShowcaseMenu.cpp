/*
 * Builds a list of scene buttons from the build settings. Start walks the build indices from
 * firstSceneIndex, copies the template for the entries it finds and gives each copy a click
 * handler holding its own index. Words keeps no state and supplies the label, while the copy's
 * object name stays the raw scene name.
 */
#include "game/menus/ShowcaseMenu.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/menus/MenuSounds.h"

namespace game {

std::string ShowcaseMenu::Words(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The cctype tests are undefined for negative values, which a plain char can hold for
        // non-ASCII bytes; hence the unsigned cast here and below.
        const auto c = static_cast<unsigned char>(name[i]);
        const bool upper = std::isupper(c);
        const bool prevLower = i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                         std::isdigit(static_cast<unsigned char>(name[i - 1])));
        // False at the end of the name, so "TestGP" gives "Test GP": G follows a small t, while P
        // follows a capital with nothing after it.
        const bool nextLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
        const bool prevUpper = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1]));
        // A word starts at a capital after a small letter or a digit, or at the last capital of a run
        // ("UIDemo").
        if (upper && i > 0 && (prevLower || (prevUpper && nextLower))) out += ' ';
        out += static_cast<char>(c);
    }
    return out;
}

void ShowcaseMenu::Start() {
    if (!buttonTemplate || !list) return;
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    for (int i = firstSceneIndex; i < count; ++i) {
        const engine::BuildEntry* entry = engine::SceneManager::GetBuildEntry(i);
        if (!entry) continue;
        engine::GameObject* copy = engine::Instantiate(buttonTemplate.get(), list.get(), false);
        copy->setName(entry->name);
        copy->SetActive(true);
        if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->setText(Words(entry->name));
        if (auto* button = copy->GetComponent<engine::Button>()) {
            // i is captured by value because the click comes after the loop has ended. Skipped
            // entries do not shift it, so it stays the build index that LoadScene needs.
            button->onClick().AddListener([i] {
                PlayClick();
                // The banner belongs to the menu; the showcase scenes show none.
                if (AdsManager* ads = AdsManager::instance()) ads->DestroyAd();
                engine::SceneManager::LoadScene(i);
            });
        }
    }
}

SKY_COMPONENT(ShowcaseMenu, engine::Component) {
    t.Field("buttonTemplate", &ShowcaseMenu::buttonTemplate);
    t.Field("list", &ShowcaseMenu::list);
    t.Field("firstSceneIndex", &ShowcaseMenu::firstSceneIndex);
}

}  // namespace game
