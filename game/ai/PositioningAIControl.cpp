/*
 * Tracks a vehicle's place on its path as a distance that UpdateProgress moves forward and
 * RestartAt can set back. Start searches the whole path for it once; later steps walk on from the
 * stored value, so they cannot jump to another stretch that happens to pass close by.
 */
#include "game/ai/PositioningAIControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "game/vehicle/CarController.h"

namespace game {

using engine::Vector3;

bool PositioningAIControl::Finished() const {
    if (!AIPath || AIPath->LoopedPath) return false;
    return ProgressDistance_ >= AIPath->Length();
}

float PositioningAIControl::NearestDistance(game::AIPath& path, const Vector3& position) {
    float d = 0.0f;
    float best = Vector3::SqrMagnitude(path.GetRoutePoint(0.0f).Position - position);
    float bestD = 0.0f;
    // The last sample can lie past the end: a 10.2 m path is sampled up to 10.5. On a tie the
    // earlier sample stays.
    while (d < path.Length()) {
        d += 0.5f;
        const float gap = Vector3::SqrMagnitude(path.GetRoutePoint(d).Position - position);
        if (gap < best) {
            best = gap;
            bestD = d;
        }
    }
    return bestD;
}

void PositioningAIControl::Start() {
    if (!AIPath) AIPath = game::AIPath::FirstPath();
    if (!AIPath) {
        engine::Debug::LogError("AIPath not found");
        setEnabled(false);
        return;
    }
    if (!AIConfigAsset && !AIPath->AIConfigAsset) {
        engine::Debug::LogError("AIConfig not found");
        setEnabled(false);
        return;
    }
    // Must come before the base start step, which copies the tuning out of AIConfigAsset.
    if (!AIConfigAsset) AIConfigAsset = AIPath->AIConfigAsset.get();
    BaseAIControl::Start();
    ProgressPoint_ = AIPath->GetRoutePoint(0.0f);
    ProgressDistance_ = NearestDistance(*AIPath, transform().position());
    ProgressPoint_ = AIPath->GetRoutePoint(ProgressDistance_);
}

void PositioningAIControl::RestartAt(float distance) {
    if (!AIPath) return;
    ProgressDistance_ = distance;
    // The point has to move with the distance, because UpdateProgress tests the stored point
    // before it samples a new one.
    ProgressPoint_ = AIPath->GetRoutePoint(distance);
    SpeedLimit_ = ProgressPoint_.SpeedLimit;
}

void PositioningAIControl::UpdateProgress() {
    if (!AIPath) return;
    const Vector3 at = transform().position();
    const float speed = Car() ? Car()->CurrentSpeed() : 0.0f;
    // Speed 30 with a 0.02 s step gives 0.6; the 0.5 floor keeps the loop below advancing when the
    // vehicle is slow or at rest.
    const float stride = std::max(speed * engine::Time::fixedDeltaTime(), 0.5f);
    while (Vector3::Dot(ProgressPoint_.Direction, ProgressPoint_.Position - at) < 0.0f) {
        // Not wrapped on a loop, so the distance keeps growing from lap to lap.
        ProgressDistance_ += stride;
        ProgressPoint_ = AIPath->GetRoutePoint(ProgressDistance_);
    }
    SpeedLimit_ = ProgressPoint_.SpeedLimit;
}

void PositioningAIControl::FixedUpdate() { UpdateProgress(); }

SKY_COMPONENT(PositioningAIControl, game::BaseAIControl) { t.Field("AIPath", &PositioningAIControl::AIPath); }

}  // namespace game
