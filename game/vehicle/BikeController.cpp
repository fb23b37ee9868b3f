#include "game/vehicle/BikeController.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

Wheel* BikeController::FrontWheel() const { return Wheels.size() > 0 ? Wheels[0].get() : nullptr; }
Wheel* BikeController::RearWheel() const { return Wheels.size() > 1 ? Wheels[1].get() : nullptr; }

bool BikeController::AwakeVehicle() {
    if (!CarController::AwakeVehicle()) return false;
    const std::string& name = gameObject().name();
    if (Wheels.size() != 2 || !FrontWheel() || !RearWheel()) {
        engine::Debug::LogError(engine::Format("[{0}] Bike needs exactly two wheels, front first", name));
        return false;
    }
    if (!FrontComPosition || !RearComPosition) {
        engine::Debug::LogError(engine::Format("[{0}] Bike without FrontComPosition or RearComPosition", name));
        return false;
    }
    if (!Handlebar || !FrontFork || !RearFork) {
        // The bike still rides; it just does not animate its steering and suspension.
        engine::Debug::LogError(engine::Format("[{0}] Bike without Handlebar, FrontFork or RearFork", name));
        return true;
    }
    if (!RearForkParent) {
        engine::GameObject* pivot = engine::GameObject::Create(RearFork->gameObject().name() + "_Parent");
        pivot->transform().SetParent(RearFork->parent(), false);
        pivot->transform().SetLocalPositionAndRotation(RearFork->localPosition(), Quaternion::identity);
        RearFork->SetParent(&pivot->transform(), true);
        RearForkParent = &pivot->transform();
    }
    HandlebarAwakeRotation = Handlebar->localRotation();
    FrontForkAwakePosition = FrontFork->localPosition();
    const Vector3 p = RearFork->InverseTransformPoint(RearWheel()->transform().position());
    const Vector3 e = Quaternion::LookRotation(-p, Vector3::up).eulerAngles();
    RearForkAwakeLockRotation = Quaternion::Euler(-e.x, e.y, e.z);
    visualsReady_ = true;
    return true;
}

float BikeController::LeanAngle(const Vector3& groundNormal, const Vector3& up, const Vector3& forward) {
    // Only the roll counts: the normal is taken in the bike's roll plane, so a bike pitched nose
    // up (in the air, or landing on a slope) does not read its pitch as a lean of random sign.
    const Vector3 n = groundNormal - forward * Vector3::Dot(groundNormal, forward);
    if (n.magnitude() * up.magnitude() < 1e-15f) return 0.0f;
    const float angle = Vector3::Angle(n, up);
    return Vector3::Dot(Vector3::Cross(n, up), forward) >= 0.0f ? angle : -angle;
}

float BikeController::MeasureLean() const {
    Vector3 n = Vector3::zero;
    if (VehicleIsGrounded) {
        for (const auto& w : Wheels) {
            if (w && w->IsGrounded()) n += w->GetHit().normal;
        }
    } else {
        n = Vector3::up;
    }
    const Quaternion rotation = transform().rotation();
    return LeanAngle(n, rotation * Vector3::up, rotation * Vector3::forward);
}

namespace {
constexpr float kMaxPivotLean = 60.0f;  // degrees of lean beyond which the bike is down, not riding
}  // namespace

void BikeController::MeasureRollLine() {
    // The tyres are round: a leaning bike rolls about the line through its wheel centres, which
    // stay level over their contact points.
    // The ball centre of the last ground hit; but where the wheel is now if the vehicle has
    // since been moved (a respawn, a teleport), far from that hit.
    RollLine& line = rollLine_;
    line = RollLine();
    auto centre = [&line](const Wheel* w) {
        const engine::WheelHit& hit = w->GetHit();
        const Vector3 atHit = hit.point + hit.normal * w->Radius();
        // The strut's mount is within its travel of the hub: near enough to tell a move of metres.
        const Vector3 mount = w->WheelCollider()->transform().position();
        if ((mount - atHit).sqrMagnitude() <= 9.0f) return atHit;  // 3 m: more than a step of travel
        Vector3 hub;
        Quaternion rotation;
        w->WheelCollider()->GetWorldPose(hub, rotation);
        line.fromPose = true;
        return hub;
    };
    Wheel* front = FrontWheel();
    Wheel* rear = RearWheel();
    const bool f = front->IsGrounded(), r = rear->IsGrounded();
    // A bike down on its side is not standing on its tyres: it turns about its centre of mass.
    if ((!f && !r) || std::fabs(lean_) > kMaxPivotLean) return;
    if (f != r) {
        line.wheels = 1;
        line.a = centre(f ? front : rear);
        return;
    }
    line.wheels = 2;
    line.a = centre(rear);
    line.ab = centre(front) - line.a;
}

bool BikeController::RollPivot(Vector3& pivot) const {
    const RollLine& line = rollLine_;
    if (line.wheels == 0) return false;
    if (line.wheels == 1) {
        pivot = line.a;
        return true;
    }
    const Vector3& a = line.a;
    const Vector3& ab = line.ab;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 1e-8f ? Mathf::Clamp01(Vector3::Dot(RB()->worldCenterOfMass() - a, ab) / len2) : 0.0f;
    pivot = a + ab * t;
    return true;
}

float BikeController::ContactVelocityAngle() const {
    Vector3 pivot;
    engine::Rigidbody* rb = RB();
    const Vector3 v = RollPivot(pivot) ? rb->GetPointVelocity(pivot) : rb->velocity();
    return VelocityAngleOf(transform().InverseTransformDirection(v));
}

float BikeController::ComputeTargetLean() const {
    const float r = Bike.SpeedRollAngle.Evaluate(CurrentSpeed());
    // On the front wheel alone (a stoppie) there is no rear tyre to read the turn from: rolling
    // about the pitched axis would itself swing the velocity angle and feed the lean. The bars
    // lean the bike, as in the air.
    if (!FrontWheel()->IsGrounded() || !RearWheel()->IsGrounded()) return -r * HorizontalControl();
    float angle = ContactVelocityAngle();
    // Rolling backwards the angle is read against the line of travel, with the turn's sign.
    if (std::fabs(angle) > 90.0f) angle = angle > 0.0f ? 180.0f - angle : -180.0f - angle;
    return r * Mathf::Clamp(angle / 5.0f, -1.0f, 1.0f);
}

void BikeController::ShiftCentreOfMass() {
    ICarControl* driver = CarControl();
    if (!driver || !VehicleIsGrounded || !COM) return;
    const float span = Bike.MaxHeightDiffWheelsForChangeCom;
    const float d = span != 0.0f
                        ? (FrontWheel()->transform().position().y - RearWheel()->transform().position().y) / span
                        : 0.0f;
    // In a burnout the rider leans over the bars, so the front brake holds the bike while the
    // unloaded rear tyre spins.
    const float pitch = InBurnout() ? 1.0f : driver->Pitch();
    Vector3 com = COM->localPosition();
    if (pitch > 0.0f) {
        com = Vector3::Lerp(FrontComPosition->localPosition(), COM->localPosition(), Mathf::Clamp01(-d));
    } else if (pitch < 0.0f) {
        com = Vector3::Lerp(RearComPosition->localPosition(), COM->localPosition(), Mathf::Clamp01(d));
    }
    // Setting the same centre again would still make the body refresh its mass properties.
    if ((RB()->centerOfMass() - com).sqrMagnitude() > 1e-12f) RB()->setCenterOfMass(com);
}

void BikeController::DriveReverse(Vector3 v, float dt) {
    if (CurrentGear() != -1) return;
    engine::WheelCollider* rear = RearWheel()->WheelCollider();
    if (rear) rear->setMotorTorque(RearWheel()->RPM() == 0.0f ? -0.001f : 0.0f);
    ICarControl* driver = CarControl();
    const float request = driver && !BlockControl ? driver->BrakeReverse() : 0.0f;
    v.z = Mathf::MoveTowards(v.z, -(request * Bike.TargetReverseSpeed), 5.0f * dt);
    RB()->setVelocity(transform().TransformDirection(v));
}

void BikeController::Balance(float lean, float target) {
    engine::Rigidbody* rb = RB();
    engine::Transform& t = transform();
    const float error = target - lean;
    Vector3 w = t.InverseTransformDirection(rb->angularVelocity());
    w.z = (error >= 0.0f ? 1.0f : -1.0f) * Bike.RollAngualrLimit.Evaluate(std::fabs(error));

    const float offset = -Bike.WheelOffsetInMaxRoll * Mathf::Clamp(lean / 90.0f, -1.0f, 1.0f);
    for (const auto& wheel : Wheels) {
        engine::Transform& wt = wheel->transform();
        Vector3 p = wt.localPosition();
        // Sub-millimetre changes are left out: each move makes the wheel re-read its mount.
        if (std::fabs(p.x - offset) > 5e-4f || (offset == 0.0f && p.x != 0.0f)) {
            p.x = offset;
            wt.setLocalPosition(p);
        }
    }
    // A centre read from a wheel's pose follows the wheel, which has just moved.
    if (rollLine_.fromPose) MeasureRollLine();
    rb->setAngularVelocity(t.TransformDirection(w));
    // On the ground the bike rolls about its contact line, not its centre of mass: the tyres stay
    // where they are and the body swings over them. Only the change of the roll rate this model
    // sets moves the body; what the physics did to the roll in between is simply overruled.
    Vector3 pivot;
    if (RollPivot(pivot)) {
        const float change = rolledOnGround_ ? w.z - commandedRoll_ : 0.0f;
        rb->setVelocity(rb->velocity() + Vector3::Cross(t.forward() * change, rb->worldCenterOfMass() - pivot));
        rolledOnGround_ = true;
    } else {
        rolledOnGround_ = false;
    }
    commandedRoll_ = w.z;
}

void BikeController::LimitStoppie(float dt) {
    Wheel* front = FrontWheel();
    if (Bike.StoppieLimitAngle <= 0.0f || !front->IsGrounded() || RearWheel()->IsGrounded() || dt <= 0.0f) {
        diving_ = false;
        return;
    }
    // Nose-down pitch against the ground under the front wheel, and where it is heading.
    const float along = Vector3::Dot(transform().forward(), front->GetHit().normal);
    const float dive = std::asin(Mathf::Clamp(-along, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const float rate = diving_ ? (dive - lastDive_) / dt : 0.0f;
    lastDive_ = dive;
    diving_ = true;
    constexpr float kLookAhead = 0.15f;  // s
    const float limit = Bike.StoppieLimitAngle;
    const float ease = Mathf::Clamp01((limit - (dive + rate * kLookAhead)) / (0.5f * limit));
    // The rear is lifting toward a loop-over: the front brake lets go until the nose settles.
    front->CurrentBrakeTorque *= ease;

    // A lone front tyre ahead of the centre of mass pushes the bike further into any slide, so
    // the rear would swing round. The rider holds the line: the heading turns toward the way the
    // front wheel travels.
    constexpr float kFollowRate = 5.0f;   // 1/s, yaw rate per radian of slide
    constexpr float kFollowGain = 10.0f;  // 1/s, how fast the yaw rate takes that value
    engine::Rigidbody* rb = RB();
    const Vector3 n = front->GetHit().normal;
    Vector3 w = rb->angularVelocity();
    const float yaw = Vector3::Dot(w, n);
    const float target = ContactVelocityAngle() * Mathf::Deg2Rad * kFollowRate;
    w += n * ((target - yaw) * Mathf::Clamp01(kFollowGain * dt));
    rb->setAngularVelocity(w);
}

void BikeController::FixedUpdateVehicle() {
    CarController::FixedUpdateVehicle();
    const float dt = engine::Time::deltaTime();
    // Read before the step moves the centre of mass; only reversing uses it.
    const Vector3 v = CurrentGear() == -1 ? transform().InverseTransformDirection(RB()->velocity()) : Vector3::zero;
    if (FrontWheel()->IsDead || RearWheel()->IsDead) return;
    lean_ = MeasureLean();
    MeasureRollLine();
    targetLean_ = ComputeTargetLean();
    ShiftCentreOfMass();
    DriveReverse(v, dt);
    Balance(lean_, targetLean_);
    LimitStoppie(dt);
}

void BikeController::LateUpdateVehicle() {
    if (!visualsReady_ || !VehicleIsVisible()) return;
    Handlebar->setLocalRotation(HandlebarAwakeRotation * Quaternion::AngleAxis(CurrentSteerAngle, Vector3::up));
    // The wheels' poses as they are now: the ones kept from the physics step were taken before
    // the body moved, a whole step's travel behind (metres at speed, or falling).
    for (const auto& wheel : Wheels) {
        if (engine::WheelCollider* c = wheel->WheelCollider()) c->GetWorldPose(wheel->Position, wheel->Rotation);
    }
    Wheel* front = FrontWheel();
    if (!front->IsDead) {
        const Vector3 p = front->transform().InverseTransformPoint(front->Position);
        FrontFork->setLocalPosition(Vector3::Lerp(FrontFork->localPosition(), FrontForkAwakePosition + p, 0.5f));
    }
    Wheel* rear = RearWheel();
    if (!rear->IsDead && RearForkParent) {
        const Vector3 q = RearForkParent->InverseTransformPoint(rear->Position);
        const Quaternion look = Quaternion::LookRotation(Vector3(0.0f, -q.y, -q.z), Vector3::up);
        RearFork->setLocalRotation(Quaternion::Lerp(RearFork->localRotation(), RearForkAwakeLockRotation * look, 0.5f));
    }
}

void BikeController::ResetVehicle() {
    CarController::ResetVehicle();
    BlockControl = false;
    rolledOnGround_ = false;
    diving_ = false;
}

SKY_COMPONENT(BikeController, game::CarController) {
    t.Field("Bike", &BikeController::Bike);
    t.Field("Handlebar", &BikeController::Handlebar);
    t.Field("FrontFork", &BikeController::FrontFork);
    t.Field("RearForkParent", &BikeController::RearForkParent);
    t.Field("RearFork", &BikeController::RearFork);
    t.Field("FrontComPosition", &BikeController::FrontComPosition);
    t.Field("RearComPosition", &BikeController::RearComPosition);
}

}  // namespace game
