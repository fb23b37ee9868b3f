#pragma once
// GameManager: the controller of the race scene ("GamePlay"), reached through Instance().
//
// At creation: time scale 1; levelno from "SelectedLevel"; spawn a copy of the bike at
// "Unlockedbike" at StartingPoint (it joins GameController's cars and the chase camera's target);
// start the sound manager; wake the opponents the level calls for; keep the selected rider model.
// On first activation: reset the clock and the respawn chances, activate the level's geometry,
// give the position display the level's route, and schedule the HUD refresh (5 s) and the
// audio-source collection (7 s).
// Each frame: count play time, then watch for a fall (airborne inside the fall band): without a
// checkpoint it is a game over, with one the fall panel offers a respawn (two free, two at 500
// coins, then free for good).
//
// The race has one result: after a game over or a win, falls are no longer watched and a second
// game over or win changes nothing.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraFollow.h"
#include "game/common/IRaceSession.h"
#include "game/hud/ButtonControls.h"
#include "game/hud/MobileUI.h"

namespace game {

class CarController;
class RacingStats;

class GameManager : public engine::Component, public IRaceSession {
public:
    // Coins a paid respawn costs.
    static constexpr int RespawnPrice = 500;

    engine::Ref<RacingStats> _racingStats;                // race position display
    engine::Ref<engine::Transform> aiPath;                // child i: the AI route of level i
    engine::Ref<engine::Transform> levels;                // child i: the geometry of level i, inactive until chosen
    engine::Ref<engine::Transform> StartingPoint;         // spawn pose of the player's bike
    engine::Ref<engine::GameObject> gameOverPanel, levelCompletePanel, pausePanel;
    engine::Ref<engine::GameObject> BoostBtn, PauseBtn, SpawnBtn;
    engine::Ref<engine::GameObject> bikeFallPanel;        // offered after a fall past a checkpoint
    engine::Ref<engine::GameObject> currentbike;          // the spawned copy of the selected bike
    engine::Ref<engine::GameObject> _currentPlayer;       // the rider model kept on it
    std::vector<engine::Ref<engine::GameObject>> bikes;   // bike templates in garage order
    std::vector<engine::Ref<engine::GameObject>> tick;    // one tick mark per touch-control scheme
    engine::Ref<engine::Image> checkpoint;                // flashed when a gate is passed
    engine::Ref<CameraFollow> _cam;                       // the chase camera
    engine::Ref<engine::Text> scoreText, playTimeText;    // result lines of the result panels
    std::vector<engine::Ref<engine::AudioSource>> audioSources;  // muted by pause, falls and results
    float timeElapsed = 0.0f;                             // s of scaled game time since first activation
    int score = 0;                                        // tenths of a second of play
    bool isBikeFallen = false;                            // a fall awaits its respawn
    int respawnMethod = 0;                                // 0 free, 1 paid, 2 unlimited
    engine::Ref<engine::Transform> LastchekPoint;         // respawn pose of the last gate passed
    int playerChance = 2;                                 // free respawns left
    int playerCoinsChance = 2;                            // paid respawns left
    // The touch HUD's button scheme and scheme selector, found in the scene 5 s after the start
    // (the player's rig carries them on a phone); empty without a touch HUD.
    engine::Ref<ButtonControls> _bikecontrols;
    engine::Ref<MobileUI> _mobileui;
    std::vector<engine::Ref<engine::GameObject>> _opponentsBike;  // opponent bikes, inactive until chosen
    int levelno = 0;                                      // the level raced
    float distanceThreshold = 10.0f;                      // m, reference height of the fall band (+-80)

    static GameManager* Instance() { return instance_.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- bound to the race scene's UI ---
    void pause();
    void Resume();
    void Restart();
    void Retry();
    void MainMenu();
    void NextLevel();
    void Respawn();
    void ResetBike();
    void WatchAdAndRespawn() {}  // what an ad should grant in a race is not settled: nothing yet
    void DisableFallPanel();
    void SpeedUp();
    void Speeddown();
    void BikeBoostDown();
    void BikeBoostup();
    void joystickTrue() override;
    void joystickFalse() override;
    void SelectBikeControls(int no);
    void SelectControls();
    void _buttonsound();
    void SetLastPlayerTransform(engine::Transform* t);

    // --- used by the finish and the props ---
    void GameOver();
    void CalculateScore();
    // Computes the score now and keeps it for the rest of the race (the finish fixes it at the
    // crossing, so the result pays the time the bike crossed in, not the time the panel opened).
    void FixScore();
    static std::string FormatPlayTime(float t);

    // --- delayed calls by name ---
    void waitTime();            // stops time (after pause, after a game over)
    void False();               // releases the bike 1 s after a respawn
    void GeTAudioSource();      // collects every active audio source of the scene
    void CheckButtonCOntrols();  // finds the touch HUD and starts the position display

    // --- IRaceSession ---
    engine::GameObject* CurrentBike() const override { return currentbike.get(); }

    // The player's car (the spawned bike's CarController), or null.
    CarController* PlayerCar() const;
    // How the race went so far: falls detected, respawns granted, whether it has a result.
    int Falls() const { return falls_; }
    int Respawns() const { return respawns_; }
    bool IsGameOver() const { return gameOver_; }
    bool HasResult() const { return raceOver_; }
    // Marks the race as won (the finish, when the win result opens); false if it already has a result.
    bool ClaimWin();

private:
    void unlockBikeCheck();
    void _ActiveBike();
    void KeepRider();
    void RespawnPlayer();
    void SetAudioSources(bool on);
    void ShowObject(engine::GameObject* go, bool on);
    int LastLevel() const;

    inline static engine::Ref<GameManager> instance_;
    int falls_ = 0;
    int respawns_ = 0;
    bool gameOver_ = false;
    bool raceOver_ = false;
    bool scoreFixed_ = false;
};

}  // namespace game
