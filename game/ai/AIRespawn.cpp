/*
 * Puts a computer rider back on its route after a fall or when it stops getting ahead. FixedUpdate
 * remembers the last distance ridden on the deck, waits RespawnDelay after a fall, and separately
 * measures progress over windows of NoProgressTime. Both cases end in Respawn, which picks a free
 * spot, places the body, repairs it if needed and then restarts the driver and this component's
 * own records at the same distance.
 */
#include "game/ai/AIRespawn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/common/ActionExtentions.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Vector3;

void AIRespawn::Start() {
    if (!Driver) Driver = GetComponent<RaceAIControl>();
    // An empty mask in the data means the "Track" layer.
    if (DeckLayers.value == 0) DeckLayers = engine::LayerMask::GetMask({"Track"});
}

// The ray starts 2 m above the line and is 4 m long, so it finds deck from 2 m above to 2 m below
// the line.
bool AIRespawn::DeckUnder(float distance) const {
    const Vector3 p = Driver->AIPath->GetRoutePoint(distance).Position;
    return engine::Physics::Raycast(p + Vector3::up * 2.0f, Vector3::down, 4.0f, DeckLayers,
                                    engine::QueryTriggerInteraction::Ignore);
}

// Moves a restart point that lies too close before a gap to its far side, as the run-up would be
// too short. With JumpRunUp 20 and a gap from 111 to 118 m, a start at 100 finds no deck at 112,
// finds it again at 118 and returns 123.
float AIRespawn::PastJumpAhead(float distance) const {
    const float length = Driver->AIPath->Length();
    float s = distance;
    while (s < distance + JumpRunUp && s < length && DeckUnder(s)) s += 2.0f;
    if (s >= distance + JumpRunUp || s >= length) return distance;  // deck all the way
    if (s == distance) return distance;                               // no deck here at all: nothing to go by
    while (s < length && !DeckUnder(s)) s += 1.0f;
    return s < length ? std::min(s + 5.0f, length) : distance;
}

// A grounded vehicle never counts as fallen, however low it is; the progress check in FixedUpdate
// covers that case.
bool AIRespawn::Fallen() const {
    const VehicleController* car = Driver->Car();
    if (car->VehicleIsGrounded) return false;
    const float deck = Driver->AIPath->GetRoutePoint(lastGood_).Position.y;
    return transform().position().y < deck - FallDepth;
}

void AIRespawn::FixedUpdate() {
    if (!Driver || !Driver->Car() || !Driver->AIPath || !Driver->farward || Driver->Finished()) return;
    const float now = engine::Time::time();
    const float progress = Driver->ProgressDistance();
    const VehicleController* car = Driver->Car();
    if (!watching_) {
        watching_ = true;
        lastGood_ = checkDistance_ = progress;
        checkAt_ = now;
    }
    // A value of 0 or more means a fall is waiting out its delay. Returning here keeps the same
    // fall from being counted again and pauses the progress check.
    if (fellAt_ >= 0.0f) {
        if (now - fellAt_ >= RespawnDelay) Respawn();
        return;
    }
    if (Fallen()) {
        ++falls_;
        fellAt_ = now;
        // Where riders fall tells which bend or jump a tuning or a level gets wrong.
        engine::Debug::Write(engine::LogLevel::Debug,
                             engine::Format("{0} fell {1} m along its route at {2}, last on the deck at {3} m",
                                            gameObject().name(), progress, transform().position().ToString(), lastGood_));
        return;
    }
    const float deck = Driver->ProgressPoint().Position.y;
    // Being grounded is not enough: ground far below the line must not become the place to return
    // to.
    if (car->VehicleIsGrounded && std::fabs(transform().position().y - deck) < FallDepth) lastGood_ = progress;
    if (now - checkAt_ >= NoProgressTime) {
        // With NoProgressTime 5 and NoProgressDistance 3, going from 200 to 202 m in 5 s is lost,
        // while 204 m starts a new window there. Riding backwards counts as lost too.
        const bool lost = progress - checkDistance_ < NoProgressDistance;
        checkAt_ = now;
        checkDistance_ = progress;
        if (lost) {
            engine::Debug::Write(engine::LogLevel::Debug,
                                 engine::Format("{0} made no progress at {1} m along its route", gameObject().name(), progress));
            Respawn();
        }
    }
}

void AIRespawn::Respawn() {
    // Respawn is also registered as an operation, so it can't rely on the checks in FixedUpdate.
    if (!Driver || !Driver->Car() || !Driver->AIPath) return;
    VehicleController* car = Driver->Car();
    engine::Rigidbody* body = car->RB();
    const uint32_t vehicles = 1u << static_cast<unsigned>(gameObject().layer());
    float d = PastJumpAhead(std::max(lastGood_ - BackOff, 0.0f));
    RoutePoint p = Driver->AIPath->GetRoutePoint(d);
    // Clear of the others: step back while another vehicle's collider is near the spot.
    for (int tries = 0; tries < 10 && d > 0.0f; ++tries) {
        bool taken = false;
        for (engine::Collider* c : engine::Physics::OverlapSphere(p.Position + Vector3::up, ClearRadius, vehicles,
                                                                  engine::QueryTriggerInteraction::Ignore)) {
            const engine::Rigidbody* other = c->attachedRigidbody();
            // The vehicle's own colliders don't block its spot, nor do those without a rigidbody.
            taken = taken || (other && other != body);
        }
        if (!taken) break;
        // Ten tries of 4 m go back at most 40 m; after that the last spot is used even if taken.
        d = std::max(d - 4.0f, 0.0f);
        p = Driver->AIPath->GetRoutePoint(d);
    }
    ActionExtentions::SafeInvoke(car->BeforeResetVehicleAction);
    // Dropping the slope sets the bike down level. Where the route has no measurable direction,
    // the present rotation stays.
    const Vector3 flat(p.Direction.x, 0.0f, p.Direction.z);
    const engine::Quaternion heading =
        flat.sqrMagnitude() > 1e-6f ? engine::Quaternion::LookRotation(flat, Vector3::up) : transform().rotation();
    auto place = [&] {
        if (!body) return;
        body->setVelocity(Vector3::zero);
        body->setAngularVelocity(Vector3::zero);
        body->setPosition(p.Position + Vector3::up * 0.05f);
        body->setRotation(heading);
    };
    place();
    // A wheel lost or worn through would leave it stranded: then it is repaired (the repair
    // lifts the bike and puts its parts back before it rides on).
    bool worn = false;
    // Empty wheel slots are skipped, a disabled wheel counts as lost, and one worn wheel is
    // enough.
    for (const auto& w : car->Wheels) worn = worn || (w && (!w->enabled() || w->HealthPercent() < WornWheel));
    if (worn && FindLink<IVehicleDamage>(car->gameObject())) car->RestoreVehicle();
    ActionExtentions::SafeInvoke(car->AfterResetVehicleAction);
    Driver->RestartAt(d);
    Driver->Reverse = false;
    Driver->ReverseTimer = 0.0f;
    // The records restart at d with the driver. With the old checkDistance_ the step back would
    // read as lost progress, and with fellAt_ still set the next physics step would respawn again.
    lastGood_ = d;
    fellAt_ = -1.0f;
    checkAt_ = engine::Time::time();
    checkDistance_ = d;
    ++respawns_;
}

SKY_COMPONENT(AIRespawn, engine::Component) {
    t.Field("FallDepth", &AIRespawn::FallDepth);
    t.Field("RespawnDelay", &AIRespawn::RespawnDelay);
    t.Field("NoProgressTime", &AIRespawn::NoProgressTime);
    t.Field("NoProgressDistance", &AIRespawn::NoProgressDistance);
    t.Field("BackOff", &AIRespawn::BackOff);
    t.Field("ClearRadius", &AIRespawn::ClearRadius);
    t.Field("WornWheel", &AIRespawn::WornWheel);
    t.Field("JumpRunUp", &AIRespawn::JumpRunUp);
    t.Field("DeckLayers", &AIRespawn::DeckLayers);
    t.Field("Driver", &AIRespawn::Driver);
    t.Op("Respawn", &AIRespawn::Respawn);
}

}  // namespace game
