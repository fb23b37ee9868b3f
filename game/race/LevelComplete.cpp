/*
 * Decides the race by the order in which bikes enter the finish trigger. OnTriggerEnter records
 * each bike once, and for the player it fixes the score, starts the finish pose and schedules
 * playerWin or playerlose. Those run 3.5 s later and go through GameManager, whose single result
 * keeps a win and a game over from both taking effect. The level-complete panel's own component
 * then opens the next level in PlayerPrefs.
 */
#include "game/race/LevelComplete.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/camera/CameraMovement.h"
#include "game/common/PrefKeys.h"
#include "game/common/SoundManager.h"
#include "game/race/GameManager.h"
#include "game/race/Rider.h"

namespace game {

using engine::PlayerPrefs;

namespace {

// The bike a collider belongs to: the root of the body it is part of.
engine::GameObject* BikeOf(engine::Collider& c) {
    // The bike is the object with the body: the opponents share a parent, so the hierarchy's
    // root would count them all as one.
    if (engine::Rigidbody* rb = c.attachedRigidbody()) return &rb->gameObject();
    // Without a body the hierarchy's root is the best identity left.
    return &c.transform().root().gameObject();
}

}  // namespace

void LevelComplete::Awake() {
    instance_ = this;
    // GameManager picks the rider in its Awake, so it is there by the time _player runs. A
    // crossing before that finds _cha empty, and FinishPose skips the rider.
    Invoke("_player", 4.0f);
}

void LevelComplete::OnDestroy() {
    if (instance_.get() == this) instance_ = nullptr;
}

void LevelComplete::_player() {
    if (GameManager* gm = GameManager::Instance()) _cha = gm->_currentPlayer;
}

// Without a race controller the time since the level was loaded stands in.
float LevelComplete::RaceTime() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->timeElapsed : engine::Time::timeSinceLevelLoad();
}

bool LevelComplete::Counted(engine::GameObject* bike) const {
    for (const Crossing& c : crossings_) {
        if (c.bike.get() == bike) return true;
    }
    return false;
}

// The place is the count after adding the player: first over gives c = 0 and place 1, so the win
// branch runs; behind two opponents c = 2 and the place is 3, so the loss branch runs. The two
// conditions exclude each other.
void LevelComplete::OnTriggerEnter(engine::Collider& other) {
    const bool isPlayer = other.CompareTag("Player");
    const bool isOpponent = other.CompareTag("AIBike");
    if (!isPlayer && !isOpponent) return;
    engine::GameObject* bike = BikeOf(other);
    // A bike may enter with several colliders or come back over the line; only its first entry
    // goes further.
    if (Counted(bike)) return;
    crossings_.push_back({bike, RaceTime(), isPlayer});
    if (isPlayer) {
        const int c = count;
        count = c + 1;
        playerPlace_ = count;
        playerTime_ = RaceTime();
        // Must happen before FinishPose, which sets the velocity to zero: CalculateScore takes a
        // new score only from a moving bike.
        if (GameManager* gm = GameManager::Instance()) gm->FixScore();
        if (c == 0) {
            FinishPose("victory 1");
            Invoke("playerWin", 3.5f);
        }
        if (count > 1) {
            FinishPose("Armature|lossing 3");
            Invoke("playerlose", 3.5f);
        }
        Invoke("wait", 0.5f);
    } else {
        count += 1;
        Invoke("wait", 1.0f);
    }
}

// Stops the bike, hides the touch HUD and the intro camera, and puts the rider into the given
// animator state. Each part is optional and is skipped if its object is missing.
void LevelComplete::FinishPose(const char* state) {
    if (_cha) {
        if (auto* anim = _cha->GetComponent<BikeAnimation>()) anim->setEnabled(false);
    }
    GameManager* gm = GameManager::Instance();
    engine::GameObject* bike = gm ? gm->currentbike.get() : nullptr;
    if (auto* rb = bike ? bike->GetComponent<engine::Rigidbody>() : nullptr) rb->setVelocity(engine::Vector3::zero);
    if (gm && gm->_mobileui) gm->_mobileui->gameObject().SetActive(false);
    if (CameraMovement* intro = CameraMovement::Instance(); intro && intro->_cam) intro->_cam->gameObject().SetActive(false);
    if (bike && bike->transform().childCount() > 0) bike->transform().GetChild(0)->gameObject().SetActive(true);
    if (_cha) {
        if (auto* animator = _cha->GetComponent<engine::Animator>()) animator->Play(state);
    }
}

void LevelComplete::wait() {
    // This is the finish object's own body, not the bike's.
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->setIsKinematic(true);
}

void LevelComplete::playerWin() {
    GameManager* gm = GameManager::Instance();
    // In the 3.5 s since the crossing a fall may already have ended the race; then no panel opens
    // and no coins are paid.
    if (!gm || !gm->ClaimWin()) return;
    if (SoundManager* sm = SoundManager::instance()) sm->playGameWin();
    if (gm->levelCompletePanel) gm->levelCompletePanel->SetActive(true);
    // Keeps the score fixed at the crossing, which is the amount shown and paid below.
    gm->CalculateScore();
    if (gm->scoreText) gm->scoreText->setText("Coins:" + engine::ToText(gm->score));
    PlayerPrefs::SetInt(PrefKeys::Coins, PlayerPrefs::GetInt(PrefKeys::Coins, 0) + gm->score);
    gm->GeTAudioSource();
    // Shows the time of the crossing, since timeElapsed has run on since then.
    if (gm->playTimeText) gm->playTimeText->setText("Play Time: " + GameManager::FormatPlayTime(playerTime_));
    for (const auto& s : gm->audioSources) {
        if (!s) continue;
        s->setMute(true);
        s->setVolume(0.0f);
    }
    Invoke("waitTime", 1.5f);
}

void LevelComplete::playerlose() {
    if (SoundManager* sm = SoundManager::instance()) sm->playGameLose();
    // Changes nothing if the race already has a result.
    if (GameManager* gm = GameManager::Instance()) gm->GameOver();
}

void LevelComplete::waitTime() { engine::Time::setTimeScale(0.0f); }

// With levels 0 to 4 open, finishing 4 opens 5, while replaying 2 opens nothing. It relies on
// SelectedLevel still naming the finished level, which NextLevel changes only when called.
void LevelCompleteUnlock::Start() {
    const int s = PlayerPrefs::GetInt(PrefKeys::SelectedLevel, 0);
    const int u = PlayerPrefs::GetInt(PrefKeys::UnlockedLevel, 0);
    if (s <= LastLevel - 1 && s == u) PlayerPrefs::SetInt(PrefKeys::UnlockedLevel, s + 1);
}

// The five operations are the ones Invoke calls by name, so a rename has to reach those strings
// too.
SKY_COMPONENT(LevelComplete, engine::Component) {
    t.Field("count", &LevelComplete::count);
    t.Field("_cha", &LevelComplete::_cha);
    t.Op("_player", &LevelComplete::_player);
    t.Op("playerWin", &LevelComplete::playerWin);
    t.Op("playerlose", &LevelComplete::playerlose);
    t.Op("wait", &LevelComplete::wait);
    t.Op("waitTime", &LevelComplete::waitTime);
}

SKY_COMPONENT(LevelCompleteUnlock, engine::Component) {}

}  // namespace game
