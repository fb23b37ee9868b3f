#pragma once
// A race without the race scene: a level's geometry and its AI route instantiated from their
// templates, the game's bike on the start grid slots, each ridden by a racing driver, and a
// record per rider of when it crossed the finish line, how often it was reset and whether it fell.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/ai/AIPath.h"
#include "game/ai/AIRespawn.h"
#include "game/ai/RaceAIControl.h"
#include "game/vehicle/BikeController.h"
#include "tests/support/EngineFixture.h"

namespace ai_tests {

inline std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

inline std::string TwoDigits(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", i);
    return buf;
}

class AIRaceTest : public testing_support::EngineTest {
protected:
    // The start grid: the player's slot first, then the opponents'.
    static inline const engine::Vector3 kGrid[] = {{0, 150.05f, 0}, {-3, 150.05f, -8}, {3, 150.05f, -8},
                                                   {0, 150.05f, -16}, {-3, 150.05f, -24}};

    struct Rider {
        game::BikeController* bike = nullptr;
        game::RaceAIControl* ai = nullptr;
        game::AIRespawn* respawn = nullptr;
        float finishTime = -1.0f;  // s of game time at the finish line, -1 before
        bool fell = false;  // before the finish
        std::vector<std::pair<float, float>> fallsAt;  // (s of game time, m of progress) of each fall
    };

    std::filesystem::path ContentDir() const override { return GameContent(); }

    void Load(int level) {
        levelRoot = engine::Instantiate(engine::Resources::Load<engine::GameObject>("levels/Level" + TwoDigits(level)));
        engine::GameObject* route = engine::Instantiate(engine::Resources::Load<engine::GameObject>("routes/Route" + TwoDigits(level)));
        ASSERT_NE(levelRoot, nullptr) << log->Dump();
        ASSERT_NE(route, nullptr) << log->Dump();
        path = route->GetComponent<game::AIPath>();
        finish = levelRoot->transform().Find("Finish");
        ASSERT_NE(finish, nullptr);
    }

    // A bike on grid slot `slot` with a racing driver tuned by the asset `tuning` (the path's when empty).
    Rider& AddRider(int slot, const std::string& tuning = "", const std::string& bike = "BikeSport") {
        engine::GameObject* copy = engine::Instantiate(engine::Resources::Load<engine::GameObject>(bike),
                                                       kGrid[slot], engine::Quaternion::identity);
        copy->setName("Rider" + std::to_string(slot));
        Rider r;
        r.bike = copy->GetComponent<game::BikeController>();
        r.ai = copy->AddComponent<game::RaceAIControl>();
        r.ai->AIPath = path;
        r.respawn = copy->AddComponent<game::AIRespawn>();
        if (!tuning.empty()) r.ai->AIConfigAsset = engine::Resources::Load<game::BaseAIConfigAsset>(tuning);
        riders.push_back(r);
        return riders.back();
    }

    // Runs until every rider crossed the finish line or `seconds` of game time passed.
    void Race(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f);
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            bool all = true;
            for (Rider& r : riders) {
                const engine::Vector3 at = r.bike->transform().position();
                if (static_cast<size_t>(r.respawn->Falls()) > r.fallsAt.size())
                    r.fallsAt.emplace_back(engine::Time::time(), r.ai->ProgressDistance());
                if (r.finishTime < 0 && Crossed(at)) {
                    r.finishTime = engine::Time::time();
                    r.fell = r.respawn->Falls() > 0;
                }
                all = all && r.finishTime >= 0;
            }
            if (all) return;
        }
    }

    // Past the finish line on the deck.
    bool Crossed(const engine::Vector3& at) const {
        const engine::Vector3 local = finish->InverseTransformPoint(at);
        return local.z > 0 && local.z < 30 && std::fabs(local.x) < 15 && std::fabs(local.y) < 8;
    }

    engine::GameObject* levelRoot = nullptr;
    game::AIPath* path = nullptr;
    engine::Transform* finish = nullptr;
    std::deque<Rider> riders;
};

}  // namespace ai_tests
