#pragma once
// AIRespawn: puts an AI rider that fell off the track, or lost its way, back on its route, as
// the race's checkpoints do for the player. Without it a rider that dropped off a deck rode the
// far ground below for the rest of the race.
//
// Physics step, once the rider's driver has started and until its path ends:
//   1. on deck (grounded, near the height of its progress point): remember the progress;
//   2. fallen (airborne, FallDepth below the last good point's height): count a fall, and
//      RespawnDelay later put the rider back;
//   3. lost (less than NoProgressDistance of progress in NoProgressTime, on deck or not): put
//      the rider back;
//   4. putting back: BackOff behind the last good progress, on the route's line, heading along
//      it, at rest; past the gap when a jump lies within JumpRunUp ahead (from rest a rider could
//      not clear it, and would fall there again and again); further back while another vehicle
//      stands there; repaired when a wheel is lost or worn; the driver's progress and back-up
//      state start again from there.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "game/ai/RaceAIControl.h"

namespace game {

class AIRespawn : public engine::Component {
public:
    float FallDepth = 6.0f;            // m below the last good route height that counts as fallen
    float RespawnDelay = 1.0f;         // s from a fall to the rider's return
    float NoProgressTime = 10.0f;      // s in which a rider must make NoProgressDistance of progress
    float NoProgressDistance = 8.0f;   // m
    float BackOff = 6.0f;              // m behind the last good progress where the rider comes back
    float ClearRadius = 2.0f;          // m around the spot that must be free of other vehicles
    float WornWheel = 0.5f;            // wheel health (0..1) below which the rider comes back repaired
    float JumpRunUp = 150.0f;          // m of route ahead that must hold no gap for a start from rest
    engine::LayerMask DeckLayers;      // layers of the decks under the route ("Track" when empty)

    engine::Ref<RaceAIControl> Driver;  // the rider's driver (the racing driver on the same object when empty)

    int Falls() const { return falls_; }
    int Respawns() const { return respawns_; }

    void Start() override;
    void FixedUpdate() override;

    // Puts the rider back on its route now (BackOff behind the last good progress).
    void Respawn();

private:
    bool Fallen() const;
    bool DeckUnder(float distance) const;
    // `distance`, or the first deck past a gap that starts within JumpRunUp of it.
    float PastJumpAhead(float distance) const;

    bool watching_ = false;
    int falls_ = 0;
    int respawns_ = 0;
    float lastGood_ = 0.0f;       // m along the route, the last progress on deck
    float fellAt_ = -1.0f;        // s of game time of the fall being handled, -1 for none
    float checkAt_ = 0.0f;        // s of game time of the last progress check
    float checkDistance_ = 0.0f;  // m of progress at that check
};

}  // namespace game
