#pragma once
// LevelComplete: the finish line. Its trigger counts bikes as they cross; the player's crossing
// decides the race: first over the line wins ("victory 1"), after an opponent loses
// ("Armature|lossing 3"). The rider strikes the pose at once; 3.5 s later the result opens:
// the win panel pays the race score into "Coins", a loss runs the race controller's game over.
//
// The score is fixed at the player's crossing (the bike is stopped there, so a score taken when
// the result opens would find it standing and pay nothing). Each bike counts once: a bike that
// rolls back over the line changes nothing.
//
// LevelCompleteUnlock, on the level-complete panel: opens the next level when the finished level
// is the highest open one (never past level 19).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class LevelComplete : public engine::Component {
public:
    int count = 0;                       // crossings counted (player and opponents)
    engine::Ref<engine::GameObject> _cha;  // the player's rider model, taken 4 s after creation

    // One bike over the line: its root and the race time (s) it crossed at.
    struct Crossing {
        engine::Ref<engine::GameObject> bike;
        float time = 0.0f;
        bool player = false;
    };

    static LevelComplete* Instance() { return instance_.get(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }
    void OnTriggerEnter(engine::Collider& other) override;

    // Delayed calls by name.
    void _player();
    void playerWin();
    void playerlose();
    void wait();
    void waitTime();

    const std::vector<Crossing>& Crossings() const { return crossings_; }
    // The player's place over the line: 0 not yet, 1 first, 2 and more behind opponents.
    int PlayerPlace() const { return playerPlace_; }

private:
    bool Counted(engine::GameObject* bike) const;
    void FinishPose(const char* state);
    float RaceTime() const;

    inline static engine::Ref<LevelComplete> instance_;
    std::vector<Crossing> crossings_;
    int playerPlace_ = 0;
    float playerTime_ = 0.0f;
};

class LevelCompleteUnlock : public engine::Component {
public:
    static constexpr int LastLevel = 19;

    bool WantsUpdates() const override { return false; }
    void Start() override;
};

}  // namespace game
