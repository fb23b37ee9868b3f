#pragma once
// BuildSettings: the addresses the main menu links to, kept in content/assets/BuildSettings.json
// so a store build changes them without touching code. Only these addresses are ever opened, and
// only through the application service (http, https and store links; never a shell).
#include <string>

#include "engine/core/Resources.h"

namespace game {

class BuildSettings : public engine::ScriptableObject {
public:
    std::string privacyPolicyUrl;  // the privacy-policy web page
    std::string moreGamesUrl;      // the store's page of the publisher's games
    std::string rateUsUrl;         // this game's store page

    // The content's "BuildSettings" asset, or null (an error is logged once per engine).
    static const BuildSettings* Get();
};

}  // namespace game
