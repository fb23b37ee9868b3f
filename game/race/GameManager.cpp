/*
 * Runs one race, from spawning the player's bike to its single result. Awake reads the stored
 * choices and sets up bike, opponents and rider; Start then resets the clock and the chances and
 * hands route and bike to the position display. Update counts time and detects falls, which lead
 * either to GameOver or to the fall panel, from where Respawn puts the bike back at the last
 * checkpoint. GameOver and ClaimWin share the latch raceOver_, so whichever comes first decides
 * the race. Coins and selections are kept in PlayerPrefs, which carries them from one scene load
 * to the next.
 */
#include "game/race/GameManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"
#include "game/common/SoundManager.h"
#include "game/race/RacingStats.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/InitializePlayer.h"

namespace game {

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// Gives null for a missing object too, so callers need a single test before they touch the body.
engine::Rigidbody* BodyOf(GameObject* go) { return go ? go->GetComponent<engine::Rigidbody>() : nullptr; }

// The route points below a level's route object, depth first, inactive ones included.
void CollectRoute(engine::Transform& t, std::vector<engine::Ref<engine::Transform>>& out) {
    // A child goes in before its own children: A with children B and C, followed by D, gives A, B,
    // C, D. The starting transform itself is not added.
    for (engine::Transform* child : t.children()) {
        out.emplace_back(child);
        CollectRoute(*child, out);
    }
}

}  // namespace

// --- creation and first activation ---------------------------------------------------------

void GameManager::Awake() {
    // A pause or a result leaves the time scale at 0, and Restart and NextLevel load the scene
    // without restoring it, so the new race has to do it here.
    engine::Time::setTimeScale(1.0f);
    instance_ = this;
    Publish(this);
    // The player's rig finds its vehicle as the chase camera's target.
    InitializePlayer::FindTargetVehicle() = [] {
        // Looks the manager up on each call instead of capturing it, so the hook sees the camera
        // target that unlockBikeCheck sets further down.
        GameManager* gm = GameManager::Instance();
        if (!gm || !gm->_cam || !gm->_cam->target) return static_cast<VehicleController*>(nullptr);
        return gm->_cam->target->gameObject().GetComponentInParent<VehicleController>(true);
    };

    levelno = PlayerPrefs::GetInt(PrefKeys::SelectedLevel, 0);
    if (levelno < 0 || levelno > LastLevel()) {
        // A stored level the scene has no geometry for (a hand-edited or older store) races level 0
        // rather than leaving the scene without a track.
        engine::Debug::LogError(engine::Format("GameManager: stored level {0} is not one of 0 to {1}; racing level 0",
                                               levelno, LastLevel()));
        levelno = 0;
    }
    // The spawn comes before KeepRider, which works on the children of currentbike. _ActiveBike
    // needs levelno already checked. Level 0 is raced without opponents.
    unlockBikeCheck();
    if (SoundManager* sm = SoundManager::instance()) sm->_Initialize();
    if (levelno > 0) _ActiveBike();
    KeepRider();
}

// Spawns the selected bike as a copy and makes it currentbike. If there is no usable template or
// the copy fails, currentbike is not set here, which is why the other methods test it before use.
void GameManager::unlockBikeCheck() {
    for (const auto& b : bikes) {
        // Bikes placed in the scene sleep; content templates are shared by every scene and stay as they are.
        if (b && !b->IsTemplate()) b->SetActive(false);
    }
    int index = PlayerPrefs::GetInt(PrefKeys::UnlockedBike, 0);
    // An index outside the list and an empty slot are treated alike: both fall back to bike 0.
    // Only when that one is missing as well does the race go on without a spawned bike.
    if (index < 0 || index >= static_cast<int>(bikes.size()) || !bikes[static_cast<size_t>(index)]) {
        if (bikes.empty() || !bikes[0]) {
            engine::Debug::LogError("GameManager: no bike templates in bikes");
            return;
        }
        engine::Debug::LogError(engine::Format("GameManager: stored bike {0} is not one of the {1} bikes; riding bike 0",
                                               index, bikes.size()));
        index = 0;
    }
    GameObject* prefab = bikes[static_cast<size_t>(index)].get();
    // Only the position comes from StartingPoint; the rotation stays the template's. ResetBike, by
    // contrast, takes both from StartingPoint.
    const engine::Vector3 at = StartingPoint ? StartingPoint->position() : prefab->transform().position();
    GameObject* copy = engine::Instantiate(prefab, at, prefab->transform().rotation());
    if (!copy) return;
    currentbike = copy;
    if (GameController* gc = GameController::Instance()) {
        if (auto* car = copy->GetComponent<CarController>()) gc->AllCars.emplace_back(car);
    }
    // The source may be a scene bike that the loop above has just put to sleep, so the copy is
    // woken explicitly.
    copy->SetActive(true);
    if (_cam) _cam->target = &copy->transform();
    if (engine::Rigidbody* rb = BodyOf(copy)) rb->setIsKinematic(false);
}

// Wakes opponents by level: one random bike for levels 1 to 4, two different ones for 5 to 9, the
// whole pool for 10 to 19. Any other level wakes none. The chosen bikes are also entered in the
// position display's opponents.
void GameManager::_ActiveBike() {
    std::vector<GameObject*> pool;
    // Empty slots are left out first, so the random picks below index only real bikes.
    for (const auto& o : _opponentsBike) {
        if (o) pool.push_back(o.get());
    }
    std::vector<GameObject*> chosen;
    const int n = static_cast<int>(pool.size());
    if (n == 0) return;
    if (levelno >= 1 && levelno <= 4) {
        chosen.push_back(pool[static_cast<size_t>(engine::Random::Range(0, n))]);
    } else if (levelno >= 5 && levelno <= 9) {
        const int first = engine::Random::Range(0, n);
        chosen.push_back(pool[static_cast<size_t>(first)]);
        // The redraw loop ends only if a second bike exists; with a pool of one it would spin
        // forever, so that case keeps the single opponent.
        if (n > 1) {
            int second = first;
            while (second == first) second = engine::Random::Range(0, n);
            chosen.push_back(pool[static_cast<size_t>(second)]);
        }
    } else if (levelno >= 10 && levelno <= 19) {
        chosen = pool;
    }
    for (GameObject* o : chosen) {
        if (_racingStats) _racingStats->opponents.emplace_back(o);
        o->SetActive(true);
    }
}

// Relies on the bike's child order: children 1 and 2 are the two rider models. Stored characters 0
// to 4 keep child 1, higher numbers keep child 2. With fewer than three children nothing is
// changed and _currentPlayer is not set.
void GameManager::KeepRider() {
    if (!currentbike || currentbike->transform().childCount() < 3) return;
    const int r = PlayerPrefs::GetInt(PrefKeys::UnlockedCharacter, 0);
    // Both pointers are taken before anything is detached, because detaching shifts the indices:
    // with character 5, child 1 is dropped and the kept rider moves from index 2 to index 1.
    engine::Transform* keep = currentbike->transform().GetChild(r > 4 ? 2 : 1);
    engine::Transform* drop = currentbike->transform().GetChild(r > 4 ? 1 : 2);
    // Out of the hierarchy at once, so the later children move up now, not at the end of the frame.
    drop->gameObject().SetActive(false);
    drop->SetParent(nullptr);
    engine::Object::Destroy(&drop->gameObject());
    keep->gameObject().SetActive(true);
    _currentPlayer = &keep->gameObject();
}

void GameManager::Start() {
    engine::Time::setTimeScale(1.0f);
    timeElapsed = 0.0f;
    playerChance = 2;
    playerCoinsChance = 2;
    // Invoke finds its target by name, so the string must match the registered name exactly, odd
    // capitals included.
    Invoke("GeTAudioSource", 7.0f);
    Invoke("CheckButtonCOntrols", 5.0f);
    // The scheme choosers' ticks start on the stored scheme.
    const int scheme = PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex, 0);
    for (size_t i = 0; i < tick.size(); ++i) ShowObject(tick[i], static_cast<int>(i) == scheme);
    // Only the chosen level's geometry is switched on; nothing here switches other levels off, so
    // they must be inactive in the scene.
    if (levels && levelno < levels->childCount()) levels->GetChild(levelno)->gameObject().SetActive(true);
    if (_racingStats) {
        // Emptied first, so the display holds this level's route alone. A level without a route
        // object leaves the list empty.
        _racingStats->waypoints.clear();
        if (aiPath && levelno < aiPath->childCount()) CollectRoute(*aiPath->GetChild(levelno), _racingStats->waypoints);
        _racingStats->player = currentbike;
    }
}

void GameManager::OnDestroy() {
    Withdraw(this);
    // Another manager may have taken over instance_ by the time this one is destroyed. Its pointer
    // and its camera hook must then stay in place.
    if (instance_.get() == this) {
        instance_ = nullptr;
        InitializePlayer::FindTargetVehicle() = nullptr;
    }
}

// Levels count from 0, so 12 children give 11. Without level geometry the answer is 19.
int GameManager::LastLevel() const { return levels && levels->childCount() > 0 ? levels->childCount() - 1 : 19; }

CarController* GameManager::PlayerCar() const { return currentbike ? currentbike->GetComponent<CarController>() : nullptr; }

// --- the race ------------------------------------------------------------------------------

void GameManager::Update() {
    // Escape is the desktop's pause button, and takes the pause away again.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (pausePanel && pausePanel->activeSelf()) Resume();
        else if (!raceOver_ && !isBikeFallen) pause();
    }
    // Counted ahead of the early return, so the clock also runs on while a fall or a result is
    // showing, until the time scale drops to 0.
    timeElapsed += engine::Time::deltaTime();
    CarController* car = PlayerCar();
    if (!car || isBikeFallen || raceOver_) return;
    const float y = currentbike->transform().position().y;
    // With the default reference height of 10 the band reaches from -70 to 90. An airborne bike at
    // y = -60 is 70 away and counts as fallen; at y = -75 it is 85 away and does not.
    if (!car->VehicleIsGrounded && std::fabs(y - distanceThreshold) <= 80.0f) {
        // Set before anything else so that the next frame returns early; otherwise one fall would
        // be counted again each frame.
        isBikeFallen = true;
        ++falls_;
        if (!LastchekPoint) {
            GameOver();
        } else {
            SetAudioSources(false);
            ShowObject(bikeFallPanel, true);
        }
    }
}

// Steps through three stages. With both chances at 2, the first two respawns are free and the
// second moves on to stage 1; the next two cost RespawnPrice each, so 1200 coins become 700, then
// 200; after that stage 2 asks for nothing.
void GameManager::Respawn() {
    switch (respawnMethod) {
        case 0:
            if (playerChance <= 0) return GameOver();
            if (--playerChance == 0) respawnMethod = 1;
            RespawnPlayer();
            return;
        case 1: {
            if (playerCoinsChance <= 0) return GameOver();
            if (--playerCoinsChance == 0) respawnMethod = 2;
            const int coins = PlayerPrefs::GetInt(PrefKeys::Coins, 0);
            if (coins < RespawnPrice) return;  // the chance is spent; the panel stays up
            PlayerPrefs::SetInt(PrefKeys::Coins, coins - RespawnPrice);
            RespawnPlayer();
            return;
        }
        case 2:
            RespawnPlayer();
            return;
        default:
            GameOver();
    }
}

// Puts the bike at the checkpoint and clears the fall, which lets Update watch for falls again. It
// does nothing without a checkpoint, and it charges nothing itself: chances and coins are
// Respawn's business.
void GameManager::RespawnPlayer() {
    if (!currentbike || !LastchekPoint) return;
    currentbike->transform().SetPositionAndRotation(LastchekPoint->position(), LastchekPoint->rotation());
    DisableFallPanel();
    isBikeFallen = false;
    ++respawns_;
    if (engine::Rigidbody* rb = BodyOf(currentbike)) {
        // The fall's speed must not carry over to the checkpoint.
        rb->setVelocity(engine::Vector3::zero);
        rb->setAngularVelocity(engine::Vector3::zero);
        // Holds the bike still at the checkpoint until False hands it back to physics a second
        // later.
        rb->setIsKinematic(true);
    }
    Invoke("False", 1.0f);
}

void GameManager::False() {
    if (engine::Rigidbody* rb = BodyOf(currentbike)) rb->setIsKinematic(false);
}

// With a checkpoint this takes the same path as a respawn: it adds to respawns_ but uses up no
// chance. Without one the bike goes back to the start pose with its speed cleared, and no respawn
// is counted.
void GameManager::ResetBike() {
    if (LastchekPoint) {
        RespawnPlayer();
        return;
    }
    if (!currentbike || !StartingPoint) return;
    if (engine::Rigidbody* rb = BodyOf(currentbike)) {
        rb->setVelocity(engine::Vector3::zero);
        rb->setAngularVelocity(engine::Vector3::zero);
    }
    currentbike->transform().SetPositionAndRotation(StartingPoint->position(), StartingPoint->rotation());
}

// Ten points per second of play, cut to a whole number: 83.25 s gives 832. A standing bike keeps
// the score from the last call, and once FixScore has run the value no longer changes.
void GameManager::CalculateScore() {
    if (scoreFixed_) return;
    CarController* car = PlayerCar();
    if (car && car->CurrentSpeed() > 0.0f) score = static_cast<int>(timeElapsed * 10.0f);
}

void GameManager::FixScore() {
    // Must come before the flag is set, since CalculateScore returns at once when the score is
    // fixed.
    CalculateScore();
    scoreFixed_ = true;
}

// Splits the seconds into minutes, seconds and milliseconds, each rounded down: 83.25 becomes
// "01:23:250". Minutes are not wrapped into hours, so a long race shows 60 and more.
std::string GameManager::FormatPlayTime(float t) {
    const double s = t;
    const int minutes = static_cast<int>(std::floor(s / 60.0));
    const int seconds = static_cast<int>(std::floor(std::fmod(s, 60.0)));
    const int millis = static_cast<int>(std::floor(std::fmod(s * 1000.0, 1000.0)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%03d", minutes, seconds, millis);
    return buf;
}

// Gives the race its losing result. Later calls return at the latch, so the panel, the coins and
// the time stop are handled once.
void GameManager::GameOver() {
    if (raceOver_) return;
    raceOver_ = true;
    gameOver_ = true;
    ShowObject(gameOverPanel, true);
    // Needed before the score is shown. After a crossing the score is already fixed and this call
    // leaves it alone.
    CalculateScore();
    if (scoreText) scoreText->setText("Score: " + engine::ToText(score));
    PlayerPrefs::SetInt(PrefKeys::Coins, PlayerPrefs::GetInt(PrefKeys::Coins, 0) - score);
    if (playTimeText) playTimeText->setText("Play Time: " + FormatPlayTime(timeElapsed));
    // The race can end before the collection scheduled in Start has run, so the list is rebuilt
    // right before muting.
    GeTAudioSource();
    SetAudioSources(false);
    if (_mobileui) _mobileui->gameObject().SetActive(false);
    Invoke("waitTime", 1.5f);
}

// Sets raceOver_ but not gameOver_, so after a win HasResult is true and IsGameOver false. A
// caller must do the win's work only on true; false means a result already stands.
bool GameManager::ClaimWin() {
    if (raceOver_) return false;
    raceOver_ = true;
    return true;
}

void GameManager::waitTime() { engine::Time::setTimeScale(0.0f); }

void GameManager::GeTAudioSource() {
    audioSources.clear();
    // The race scene's own sources only: the sound service's music and jingles live on across
    // scenes and keep the player's volumes (a resume would otherwise put the music at full volume
    // and a result would cut its own jingle).
    const engine::Scene* race = &engine::SceneManager::GetActiveScene();
    for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>()) {
        if (s->gameObject().scene() == race) audioSources.emplace_back(s);
    }
}

// Switching on sets volume 1 whatever the source had before; an individual volume is not
// remembered. Empty entries are skipped.
void GameManager::SetAudioSources(bool on) {
    for (const auto& s : audioSources) {
        if (!s) continue;
        s->setMute(!on);
        s->setVolume(on ? 1.0f : 0.0f);
    }
}

void GameManager::ShowObject(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The strings are names looked up at run time. waitTime, False, GeTAudioSource and
// CheckButtonCOntrols are also passed to Invoke as text, so the compiler will not notice a rename
// that misses one of the places.
SKY_COMPONENT(GameManager, engine::Component) {
    t.Field("_racingStats", &GameManager::_racingStats);
    t.Field("aiPath", &GameManager::aiPath);
    t.Field("levels", &GameManager::levels);
    t.Field("StartingPoint", &GameManager::StartingPoint);
    t.Field("gameOverPanel", &GameManager::gameOverPanel);
    t.Field("levelCompletePanel", &GameManager::levelCompletePanel);
    t.Field("pausePanel", &GameManager::pausePanel);
    t.Field("BoostBtn", &GameManager::BoostBtn);
    t.Field("PauseBtn", &GameManager::PauseBtn);
    t.Field("SpawnBtn", &GameManager::SpawnBtn);
    t.Field("bikeFallPanel", &GameManager::bikeFallPanel);
    t.Field("currentbike", &GameManager::currentbike);
    t.Field("_currentPlayer", &GameManager::_currentPlayer);
    t.Field("bikes", &GameManager::bikes);
    t.Field("tick", &GameManager::tick);
    t.Field("checkpoint", &GameManager::checkpoint);
    t.Field("_cam", &GameManager::_cam);
    t.Field("scoreText", &GameManager::scoreText);
    t.Field("playTimeText", &GameManager::playTimeText);
    t.Field("audioSources", &GameManager::audioSources);
    t.Field("timeElapsed", &GameManager::timeElapsed);
    t.Field("score", &GameManager::score);
    t.Field("isBikeFallen", &GameManager::isBikeFallen);
    t.Field("respawnMethod", &GameManager::respawnMethod);
    t.Field("LastchekPoint", &GameManager::LastchekPoint);
    t.Field("playerChance", &GameManager::playerChance);
    t.Field("playerCoinsChance", &GameManager::playerCoinsChance);
    t.Field("_bikecontrols", &GameManager::_bikecontrols);
    t.Field("_mobileui", &GameManager::_mobileui);
    t.Field("_opponentsBike", &GameManager::_opponentsBike);
    t.Field("levelno", &GameManager::levelno);
    t.Field("distanceThreshold", &GameManager::distanceThreshold);
    t.Op("pause", &GameManager::pause);
    t.Op("Resume", &GameManager::Resume);
    t.Op("Restart", &GameManager::Restart);
    t.Op("Retry", &GameManager::Retry);
    t.Op("MainMenu", &GameManager::MainMenu);
    t.Op("NextLevel", &GameManager::NextLevel);
    t.Op("Respawn", &GameManager::Respawn);
    t.Op("ResetBike", &GameManager::ResetBike);
    t.Op("WatchAdAndRespawn", &GameManager::WatchAdAndRespawn);
    t.Op("DisableFallPanel", &GameManager::DisableFallPanel);
    t.Op("SpeedUp", &GameManager::SpeedUp);
    t.Op("Speeddown", &GameManager::Speeddown);
    t.Op("BikeBoostDown", &GameManager::BikeBoostDown);
    t.Op("BikeBoostup", &GameManager::BikeBoostup);
    t.Op("joystickTrue", &GameManager::joystickTrue);
    t.Op("joystickFalse", &GameManager::joystickFalse);
    t.Op("SelectBikeControls", &GameManager::SelectBikeControls);
    t.Op("SelectControls", &GameManager::SelectControls);
    t.Op("_buttonsound", &GameManager::_buttonsound);
    t.Op("SetLastPlayerTransform", &GameManager::SetLastPlayerTransform);
    t.Op("GameOver", &GameManager::GameOver);
    t.Op("CalculateScore", &GameManager::CalculateScore);
    t.Op("waitTime", &GameManager::waitTime);
    t.Op("False", &GameManager::False);
    t.Op("GeTAudioSource", &GameManager::GeTAudioSource);
    t.Op("CheckButtonCOntrols", &GameManager::CheckButtonCOntrols);
}

}  // namespace game
