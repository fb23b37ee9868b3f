/*
 * Plays a race frame by frame at the engine's fixed time step, follows each bike's path and turns
 * the outcome into a JSON report. PrepareRace writes the preferences first and names the scene to
 * load. Once that scene is loaded, RunRaceToResult drives it and fills a RaceReport, and
 * RaceReportJson turns this into text. RunAutopilotRace chains those last two and picks the exit
 * code. Race state stays in the GameManager and LevelComplete singletons, which are read here for
 * results, crossings and counts.
 */
#include "app/RaceRun.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/core/StopSignals.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "game/common/PrefKeys.h"
#include "game/race/GameManager.h"
#include "game/race/LevelComplete.h"
#include "app/Autopilot.h"
#include "game/ai/AIRespawn.h"
#include "game/ai/RaceAIControl.h"
#include "game/race/RacingStats.h"
#include "game/vehicle/CarController.h"

namespace app {

using nlohmann::json;

namespace {

constexpr int kRaceScene = 4;
constexpr float kDefaultLimitS = 900.0f;
// A jump this long in one frame is a respawn, not riding.
constexpr float kTeleportM = 15.0f;

std::string BikeName(engine::GameObject* bike) {
    // A missing bike, or one without a CarController, gives an empty name instead of a failure.
    auto* car = bike ? bike->GetComponent<game::CarController>() : nullptr;
    return car ? car->VehicleName : std::string();
}

struct Tracked {
    engine::Ref<engine::GameObject> bike;
    RaceRider rider;
    // Position at the end of the previous frame, from which the next stretch of path is measured.
    engine::Vector3 last;
};

// Every tracked rider has crossed the finish line.
bool AllOver(const std::vector<Tracked>& tracked) {
    game::LevelComplete* finish = game::LevelComplete::Instance();
    // Without a finish line nobody can be over it, so an all-finish run then goes on to its frame
    // limit.
    if (!finish) return false;
    for (const Tracked& t : tracked) {
        bool over = false;
        // Riders are matched by bike object, not by name, so two opponents that share a name stay
        // apart.
        for (const auto& c : finish->Crossings()) over = over || c.bike.get() == t.bike.get();
        if (!over) return false;
    }
    return true;
}

}  // namespace

int PrepareRace(const CliOptions& options) {
    engine::PlayerPrefs::SetInt(game::PrefKeys::SelectedLevel, options.level);
    // The run opens the level it races, as the level selection would have.
    if (engine::PlayerPrefs::GetInt(game::PrefKeys::UnlockedLevel, 0) < options.level) {
        // Only ever raised: with level 3 asked for, a stored 1 becomes 3 but a stored 5 stays.
        engine::PlayerPrefs::SetInt(game::PrefKeys::UnlockedLevel, options.level);
    }
    // The autopilot is no learner: the first race's tutorial would only cover the view.
    if (options.autopilot) engine::PlayerPrefs::SetInt(game::PrefKeys::GamePlayTutorial, 1);
    return kRaceScene;
}

bool AttachAutopilot(std::string& error) { return AttachRacingAutopilot(error); }

bool RunRaceToResult(engine::Engine& engine, const CliOptions& options, RaceReport& report, std::string& error,
                     const std::function<void(int frame)>& beforeFrame) {
    game::GameManager* gm = game::GameManager::Instance();
    // Checked before the report is reset, so this failure leaves the caller's report untouched.
    if (!gm || !gm->currentbike) {
        error = "the race scene has no race controller with a bike";
        return false;
    }
    report = RaceReport{};
    report.level = gm->levelno;
    report.seed = options.seed.value_or(0);
    // Read before the first frame, so that the difference to coinsAfter is what the race itself
    // changed.
    report.coinsBefore = engine::PlayerPrefs::GetInt(game::PrefKeys::Coins, 0);

    std::vector<Tracked> tracked;
    // The player goes in first, which is what puts the player first in report.riders. Starting
    // `last` at the current position keeps the first frame from counting the way from the origin.
    tracked.push_back({gm->currentbike, {"player", BikeName(gm->currentbike), 0.0f, {}}, gm->currentbike->transform().position()});
    if (gm->_racingStats) {
        for (const auto& o : gm->_racingStats->opponents) {
            if (o) tracked.push_back({o, {o->name(), BikeName(o), 0.0f, {}}, o->transform().position()});
        }
    }

    const float dt = engine::Time::fixedDeltaTime();
    const float limit = options.seconds >= 0 ? static_cast<float>(options.seconds) : kDefaultLimitS;
    // A frame count wins over a time limit, and negative means not given. 900 s at a step of 0.02
    // s gives 45000 frames; a count of 0 plays none and ends as a timeout.
    const int maxFrames = options.frames >= 0 ? options.frames : static_cast<int>(std::ceil(limit / dt));
    int resultFrame = -1;
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Tested before the frame is played. The report is then only partly filled: riders, finish
        // order and result are still empty, so callers must look at `interrupted` and not use the
        // rest.
        if (engine.quitRequested()) {
            error = engine::Format("the race was stopped after {0} s of play", gm->timeElapsed);
            report.interrupted = true;
            return false;
        }
        if (beforeFrame) beforeFrame(frame);
        engine.Frame(dt);
        for (Tracked& t : tracked) {
            // A bike can go away during the race; its distance so far is kept.
            if (!t.bike) continue;
            const engine::Vector3 p = t.bike->transform().position();
            const float step = (p - t.last).magnitude();
            if (step < kTeleportM) t.rider.distanceM += step;
            // Moved on even when the step was too long to count, so the frame after a respawn is
            // measured from the new place. At 50 m/s and 0.02 s a frame covers 1 m, far below the
            // 15 m threshold.
            t.last = p;
        }
        // Once the race has its result, the panels stop time 1.5 s later; a little more and done.
        if (gm->HasResult() && resultFrame < 0) resultFrame = frame;
        // This mode needs both the result and every tracked rider across. A player who has a
        // result but never crosses keeps it running up to maxFrames.
        if (options.allFinish) {
            // Racing on for the others: time keeps running under the result panels.
            if (resultFrame >= 0 && engine::Time::timeScale() == 0.0f) engine::Time::setTimeScale(1.0f);
            if (AllOver(tracked) && resultFrame >= 0) break;
        } else if (resultFrame >= 0 && frame - resultFrame >= 100) {
            break;
        }
    }

    game::LevelComplete* finish = game::LevelComplete::Instance();
    if (finish) {
        // Crossings are copied in their stored order, which becomes the finish order. Riders who
        // never cross keep an empty finishTimeS and are absent from that list.
        for (const auto& c : finish->Crossings()) {
            for (Tracked& t : tracked) {
                if (t.bike.get() == c.bike.get()) {
                    t.rider.finishTimeS = c.time;
                    report.finishOrder.emplace_back(t.rider.name, c.time);
                }
            }
        }
    }
    const int place = finish ? finish->PlayerPlace() : 0;
    // The missing result must be tested first, since the other two branches assume a decided race.
    // A game over in place 2 is a loss; one in place 1, or in 0 when there is no finish line, is a
    // fall.
    if (!gm->HasResult()) report.result = "timeout";
    else if (!gm->IsGameOver()) report.result = "win";
    else report.result = place > 1 ? "loss" : "fall";
    for (Tracked& t : tracked) {
        if (!t.bike) continue;
        if (auto* driver = t.bike->GetComponent<game::RaceAIControl>()) t.rider.resets = driver->Resets();
        // The player's falls and respawns are kept by the race controller, the opponents' by their
        // own AIRespawn. A bike with neither source keeps its zeros.
        if (t.bike.get() == gm->currentbike.get()) {
            t.rider.falls = gm->Falls();
            t.rider.respawns = gm->Respawns();
        } else if (auto* respawn = t.bike->GetComponent<game::AIRespawn>()) {
            t.rider.falls = respawn->Falls();
            t.rider.respawns = respawn->Respawns();
        }
    }
    // Bikes that are gone are still listed, with the distance and finish time they had.
    for (Tracked& t : tracked) report.riders.push_back(t.rider);
    report.respawns = gm->Respawns();
    report.falls = gm->Falls();
    report.score = gm->score;
    report.raceTimeS = gm->timeElapsed;
    report.coinsAfter = engine::PlayerPrefs::GetInt(game::PrefKeys::Coins, 0);
    report.unlockedLevel = engine::PlayerPrefs::GetInt(game::PrefKeys::UnlockedLevel, 0);
    return true;
}

std::string RaceReportJson(const RaceReport& r) {
    // Widened to double before rounding: a float 0.1 would otherwise print as 0.10000000149, and
    // here gives 0.1.
    auto round3 = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    json j;
    j["level"] = r.level;
    j["seed"] = r.seed;
    j["result"] = r.result;
    json order = json::array();
    // An array keeps the crossing order. Object keys are sorted by the JSON library, so the order
    // of the assignments does not show in the output.
    for (const auto& [name, time] : r.finishOrder) order.push_back({{"rider", name}, {"time_s", round3(time)}});
    j["finish_order"] = order;
    j["respawns"] = r.respawns;
    j["falls"] = r.falls;
    j["coins_before"] = r.coinsBefore;
    j["coins_after"] = r.coinsAfter;
    j["score"] = r.score;
    j["unlocked_level"] = r.unlockedLevel;
    j["race_time_s"] = round3(r.raceTimeS);
    json riders = json::array();
    for (const RaceRider& rider : r.riders) {
        riders.push_back({{"rider", rider.name},
                          {"bike", rider.bike},
                          {"distance_m", round3(rider.distanceM)},
                          {"finish_time_s", rider.finishTimeS ? json(round3(*rider.finishTimeS)) : json(nullptr)},
                          {"resets", rider.resets},
                          {"falls", rider.falls},
                          {"respawns", rider.respawns}});
    }
    j["riders"] = riders;
    return j.dump(1) + "\n";
}

int RunAutopilotRace(engine::Engine& engine, const CliOptions& options) {
    RaceReport report;
    std::string error;
    if (!RunRaceToResult(engine, options, report, error)) {
        std::fprintf(stderr, "skyramp: %s%s\n", error.c_str(), report.interrupted ? "; no report is written" : "");
        // A race a stop signal ended takes the run's exit code (128 + the signal).
        if (report.interrupted) return engine::StopSignals::Received() ? 0 : 1;
        return 1;
    }
    if (!options.screenshot.empty()) {
        // One more frame, drawn: the race as it ended.
        engine::RenderSystem::Get().RequestScreenshot(options.screenshot);
        // The report was filled before this frame, so drawing it changes no reported value.
        engine.Frame(engine::Time::fixedDeltaTime());
    }
    return WriteReport(RaceReportJson(report), options.report);
}

}  // namespace app
