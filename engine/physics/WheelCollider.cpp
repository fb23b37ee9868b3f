#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kMinSlipSpeed = 2.0f;    // m/s floor of the forward-slip denominator
constexpr float kSideSlipSpeed = 1.0f;   // m/s added to the sideways-slip denominator
constexpr float kHoldSpeed = 0.5f;       // m/s below which the standstill constraint blends in
constexpr float kAnchorSpeed = 0.05f;    // m/s below which a held wheel anchors to the ground
constexpr float kAnchorSlip = 0.05f;     // m: an anchor further than this has slipped
constexpr float kAnchorGain = 0.2f;      // fraction of the anchor error removed per step
constexpr float kMaxGroundTilt = 0.5f;   // cos 60 degrees: steeper faces of a body under a wheel are not ground
// Tyre sub-steps per settling time of the slips (1 / their settling rate), at most the
// configured count. The stiff part of the step is implicit, so two are enough.
constexpr float kSubstepsPerSettle = 2.0f;
constexpr float kCachedSteps = 15.0f;  // steps of travel the ground kept round a wheel reaches ahead
constexpr float kStickSlipShare = 0.3f;  // share of the extremum slip past which a wheel takes every sub-step

// atan within 0.0015 rad, without the library call (the sub-step loop is hot).
inline float FastAtan(float x) {
    const float ax = std::fabs(x);
    auto core = [](float t) { return t * (0.7853982f - (t - 1.0f) * (0.2447f + 0.0663f * t)); };
    const float r = ax <= 1.0f ? core(ax) : 1.5707964f - core(1.0f / ax);
    return std::copysign(r, x);
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    const float exS = std::max(1e-4f, extremumSlip);
    if (s < exS) {
        const float t = s / exS;
        return extremumValue * t * (2.0f - t);
    }
    const float asS = std::max(exS + 1e-4f, asymptoteSlip);
    if (s < asS) {
        const float t = (s - exS) / (asS - exS);
        return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    }
    return asymptoteValue;
}

std::unique_ptr<detail::ShapeBundle> WheelCollider::BuildShape(const Vector3&) const {
    auto b = std::make_unique<detail::ShapeBundle>();
    b->shape = std::make_unique<btSphereShape>(std::max(0.01f, radius_ * kBumpStopShare));
    b->shape->setUserIndex(kBumpStopShape);
    return b;
}

void WheelCollider::setRadius(float m) {
    radius_ = m;
    ShapeChanged();
}

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    PhysicsWorld::Get().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->RemoveWheel(*this);
    Collider::OnDisable();
    grounded_ = false;
    compression_ = 0.0f;
    pending_ = false;
    anchored_ = false;
    hit_ = WheelHit();
}

void WheelCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
    if (auto* w = PhysicsWorld::Find()) w->WheelsChanged(body_);
}

void WheelCollider::WakeBody() {
    if (body_ && body_->IsSleeping()) body_->WakeUp();
}

void WheelCollider::setMotorTorque(float t) {
    if (t != motorTorque_) WakeBody();
    motorTorque_ = t;
}

void WheelCollider::setBrakeTorque(float t) {
    t = std::max(0.0f, t);
    if (t != brakeTorque_) WakeBody();
    brakeTorque_ = t;
}

void WheelCollider::setSteerAngle(float deg) {
    if (deg == steerAngle_) return;
    WakeBody();
    steerAngle_ = deg;
    steerRotation_ = Quaternion::AngleAxis(deg, Vector3::up);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold) {
    speedThreshold_ = speedThreshold;
    stepsBelow_ = std::max(1, stepsBelowThreshold);
    stepsAbove_ = std::max(1, stepsAboveThreshold);
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    position = GetWorldPosition();
    rotation = transform().rotation() * steerRotation_ * Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

Vector3 WheelCollider::GetWorldPosition() const {
    const Transform& t = transform();
    const Vector3 up = t.rotation() * Vector3::up;
    return t.TransformPoint(center_) - up * (std::max(0.0f, suspensionDistance_) - compression_);
}

void WheelCollider::SweepCacheDeleter::operator()(detail::SweepCache* cache) const { delete cache; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::Simulate(float dt) { Simulate(PhysicsWorld::Get(), dt); }

void WheelCollider::Simulate(PhysicsWorld& world, float dt) {
    pending_ = false;
    groundBody_ = nullptr;
    if (dt <= 0.0f) return;
    Rigidbody* body = body_;
    if (body && body->IsSleeping()) return;  // nothing changes until something wakes it

    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    const Vector3 up = rot * Vector3::up;
    const Vector3 top = t.TransformPoint(center_);
    const float travel = std::max(0.0f, suspensionDistance_);
    const float r = std::max(0.01f, radius_);
    const float inertia = std::max(1e-3f, 0.5f * mass_ * r * r);

    // 2. Cast a sphere down the strut, starting one radius above it so a compressed wheel
    // still finds the ground.
    detail::QueryFilter filter;
    filter.mask = static_cast<uint32_t>(PhysicsWorld::FilterMask(gameObject().layer()));
    filter.triggers = false;
    filter.excludeBody = body;
    const float lift = r;
    const float length = travel + lift;
    RaycastHit ground;
    float fraction = 1.0f;
    const float before = grounded_ ? compression_ : -1.0f;  // m, the strut's travel a step ago
    // The ground's triangles are kept for the sweeps of the next few steps, as far as the wheel
    // will travel in them.
    if (!sweepCache_) sweepCache_.reset(new detail::SweepCache());
    const Vector3 travelAhead = body ? body->GetPointVelocity(top) * (dt * kCachedSteps) : Vector3::zero;
    sweepCache_->Prepare(PhysicsWorld::shapeEpoch(), bt::ToBt(travelAhead));
    grounded_ = length > 0.0f && detail::SweepSphereFirst(world.bullet(), r, bt::ToBt(top + up * lift),
                                                          bt::ToBt(top - up * travel), filter, ground, fraction,
                                                          sweepCache_.get());
    // A tyre does not stand on the side of another body (a bike alongside): that contact is the
    // bodies' business, and a strut pushing along its steep normal would kick the bike sideways
    // with the full suspension force. The ground under the wheel's centre, if any, is the contact
    // then.
    if (grounded_ && ground.rigidbody && Vector3::Dot(ground.normal, up) < kMaxGroundTilt) {
        RaycastHit below;
        grounded_ = detail::RayFirst(world.bullet(), bt::ToBt(top + up * lift), bt::ToBt(top - up * (travel + r)), filter,
                                     below) &&
                    Vector3::Dot(below.normal, up) >= kMaxGroundTilt;
        if (grounded_) {
            ground = below;
            fraction = std::clamp((below.distance - r) / length, 0.0f, 1.0f);
        }
    }

    if (!grounded_) {
        compression_ = 0.0f;
        anchored_ = false;
        hit_ = WheelHit();
        lastSlipX_ = lastSlipY_ = 0.0f;
        // Free spin: motor, then brake and damping toward zero.
        omega_ += motorTorque_ / inertia * dt;
        const float dec = (brakeTorque_ + wheelDampingRate_ * std::fabs(omega_)) / inertia * dt;
        omega_ = std::fabs(omega_) <= dec ? 0.0f : omega_ - std::copysign(dec, omega_);
        spinAngle_ = std::fmod(spinAngle_ + omega_ * dt * Mathf::Rad2Deg, 360.0f);
        return;
    }

    compression_ = std::clamp(travel - (fraction * length - lift), 0.0f, travel);
    const Vector3 hubPoint = top + up * lift - up * (fraction * length);  // the swept ball's centre at the hit
    const Vector3 n = ground.normal;
    Rigidbody* groundBody = ground.rigidbody;
    const Vector3 groundVel = groundBody ? groundBody->GetPointVelocity(ground.point) : Vector3::zero;

    // Tyre directions on the ground plane.
    const Vector3 steered = rot * (steerRotation_ * Vector3::forward);
    Vector3 f = steered - n * Vector3::Dot(steered, n);
    f = f.sqrMagnitude() > 1e-8f ? f.normalized() : Vector3::Cross(rot * Vector3::right, n).normalized();
    const Vector3 s = Vector3::Cross(n, f);

    float load = 0.0f, fx = 0.0f, fy = 0.0f;
    const bool simulated = body && !body->isKinematic();
    if (simulated) {
        // 3. Suspension.
        const Vector3 g = world.gravity();
        const float gAlong = std::max(0.0f, -Vector3::Dot(g, up));
        const float target = std::clamp(suspensionSpring_.targetPosition, 0.0f, 1.0f) * travel;
        // The tyre moves with the hub: a body that rolls or pitches about the axle turns the
        // wheel in its mount, it does not drag the contact patch sideways or along.
        const Vector3& hub = hubPoint;
        const Vector3 vAtWheel = body->GetPointVelocity(hub) - groundVel;
        // Compression rate: the strut's own speed once it is on the ground. An edge met at speed
        // turns the contact normal against the motion, but can only push the strut as far as it
        // actually moves. Touching down, the approach toward the ground plane.
        const float approach = -Vector3::Dot(vAtWheel, n) / std::max(0.2f, Vector3::Dot(up, n));
        const float rate = before >= 0.0f ? (compression_ - before) / dt : approach;
        const float spring = std::max(0.0f, sprungMass_ * gAlong + suspensionSpring_.spring * (compression_ - target));
        load = std::max(0.0f, spring + suspensionSpring_.damper * rate);

        // 4. and 5. Tyre.
        const float vx = Vector3::Dot(vAtWheel, f);
        const float vy = Vector3::Dot(vAtWheel, s);
        ContactMasses(ground.point, f, s);
        SolveTyre(dt, load, vx, vy, fx, fy);
        const float speed = std::sqrt(vx * vx + vy * vy);
        hit_.point = ground.point;
        hit_.normal = n;
        hit_.forwardDir = f;
        hit_.sidewaysDir = s;
        if (groundBody) {
            // On something that moves there is no fixed spot to hold: keep the anchor under the wheel.
            anchored_ = true;
            anchor_ = ground.point;
        }
        HoldStill(dt, load, vx, vy, speed, fx, fy);
    } else {
        // A kinematic or missing body: the wheel rolls with the ground, nothing is pushed.
        const Vector3 v = (body ? body->GetPointVelocity(ground.point) : Vector3::zero) - groundVel;
        omega_ = Vector3::Dot(v, f) / r;
        lastSlipX_ = lastSlipY_ = 0.0f;
        anchored_ = false;
    }
    spinAngle_ = std::fmod(spinAngle_ + omega_ * dt * Mathf::Rad2Deg, 360.0f);

    hit_.point = ground.point;
    hit_.normal = n;
    hit_.forwardDir = f;
    hit_.sidewaysDir = s;
    hit_.force = load;
    hit_.forwardSlip = lastSlipX_;
    hit_.sidewaysSlip = lastSlipY_;
    hit_.collider = ground.collider;
    if (!simulated) return;

    // 6. Impulses, applied once every wheel has computed.
    loadImpulse_ = n * (load * dt);
    tyreImpulse_ = (f * fx + s * fy) * dt;
    // Measured from the base of the wheel (below the hub along the strut), not from the contact:
    // a leaning wheel touches the ground off its own plane, and forces put there would swing the
    // vehicle round under braking or drive.
    applyPoint_ = hubPoint + up * (forceAppPointDistance_ - r);
    groundBody_ = groundBody && !groundBody->isKinematic() ? groundBody : nullptr;
    pending_ = true;
}

void WheelCollider::ContactMasses(const Vector3& point, const Vector3& forward, const Vector3& sideways) {
    const btRigidBody* rigid = body_ ? body_->bulletBody() : nullptr;
    const float sprung = std::max(1e-3f, sprungMass_);
    if (!rigid || rigid->getInvMass() <= 0.0f) {
        massX_ = massY_ = sprung;
        return;
    }
    const btVector3 r = bt::ToBt(point) - rigid->getWorldTransform().getOrigin();
    const btMatrix3x3& invI = rigid->getInvInertiaTensorWorld();
    const float invMass = rigid->getInvMass();
    auto along = [&](const Vector3& dir) {
        const btVector3 rd = r.cross(bt::ToBt(dir));
        return std::max(1e-3f, sprung * invMass / (invMass + rd.dot(invI * rd)));
    };
    massX_ = along(forward);
    massY_ = along(sideways);
}

namespace {

// A friction curve with its divisions done once per step.
struct FastCurve {
    float exS, invExS, exV, asS, invSpan, dV, asV;
    float slope0;  // the curve's slope at zero slip
    explicit FastCurve(const WheelFrictionCurve& c) {
        exS = std::max(1e-4f, c.extremumSlip);
        invExS = 1.0f / exS;
        exV = c.extremumValue;
        slope0 = std::fabs(2.0f * exV * invExS);
        asS = std::max(exS + 1e-4f, c.asymptoteSlip);
        invSpan = 1.0f / (asS - exS);
        dV = c.asymptoteValue - c.extremumValue;
        asV = c.asymptoteValue;
    }
    float operator()(float s) const {
        if (s < exS) {
            const float t = s * invExS;
            return exV * t * (2.0f - t);
        }
        if (s < asS) {
            const float t = (s - exS) * invSpan;
            return exV + dV * t * t * (3.0f - 2.0f * t);
        }
        return asV;
    }
    // The value and, where it rises (up to the extremum), its slope; 0 slope where it falls or
    // is flat, so the step there stays as explicit as the sliding it describes.
    float ValueAndSlope(float s, float& slope) const {
        if (s < exS) {
            const float t = s * invExS;
            slope = 2.0f * exV * invExS * (1.0f - t);
            return exV * t * (2.0f - t);
        }
        slope = 0.0f;
        if (s < asS) {
            const float t = (s - exS) * invSpan;
            return exV + dV * t * t * (3.0f - 2.0f * t);
        }
        return asV;
    }
};

}  // namespace

// The hot loop: no allocation, no library calls, one square root only when the friction
// ellipse caps the force. The slip denominators use the step's starting speed (the speed
// changes little within one step).
void WheelCollider::SolveTyre(float dt, float load, float vx, float vy, float& fx, float& fy) {
    const float r = std::max(0.01f, radius_);
    const float invI = 1.0f / std::max(1e-3f, 0.5f * mass_ * r * r);
    const float invMX = 1.0f / massX_, invMY = 1.0f / massY_;
    const float slipMass = 1.0f / (invMX + r * r * invI);  // effective mass of the slip velocity
    const FastCurve curveX(forwardFriction_), curveY(sidewaysFriction_);
    const float peakX = load * forwardFriction_.stiffness;
    const float peakY = load * sidewaysFriction_.stiffness;
    const float invDenX = 1.0f / std::max(std::fabs(vx), kMinSlipSpeed);
    const float invDenY = 1.0f / (std::fabs(vx) + kSideSlipSpeed);
    // Sub-steps: the configured count is the most a step takes. The slips settle at a rate set
    // by the curves' slope at zero slip over the mass they move; sub-steps shorter than a
    // fraction of that settling time change nothing, so a step takes only as many as it needs.
    const int most = std::fabs(vx) < speedThreshold_ ? stepsBelow_ : stepsAbove_;
    const float rateX = peakX * curveX.slope0 * invDenX / slipMass;
    const float rateY = peakY * curveY.slope0 * invDenY * invMY;
    const int needed = static_cast<int>(std::ceil(dt * std::max(rateX, rateY) * kSubstepsPerSettle));
    // A braked wheel, or one slipping toward the peak of its curve, sticks and slips from
    // sub-step to sub-step (the anti-lock's cycles, wheelspin), which only short sub-steps
    // follow: it takes the configured count.
    const bool stickSlip = brakeTorque_ > 0.0f || std::fabs(lastSlipX_) > kStickSlipShare * forwardFriction_.extremumSlip;
    const int steps = stickSlip ? most : std::clamp(needed, 1, most);
    const float h = dt / static_cast<float>(steps);
    const float ellipseX = std::max(1e-6f, peakX * std::max(forwardFriction_.extremumValue, forwardFriction_.asymptoteValue));
    const float ellipseY = std::max(1e-6f, peakY * std::max(sidewaysFriction_.extremumValue, sidewaysFriction_.asymptoteValue));
    const float invEllipseX = 1.0f / ellipseX, invEllipseY = 1.0f / ellipseY;
    const float slipLimitX = slipMass / h, slipLimitY = massY_ / h;
    const float motorStep = motorTorque_ * invI * h;
    const float brakeStep = brakeTorque_ * invI * h;
    const float dampStep = wheelDampingRate_ * invI * h;
    const float spinPerForce = r * invI * h;
    const float hX = invMX * h, hY = invMY * h;
    float w = omega_;
    float sumX = 0.0f, sumY = 0.0f, kappa = 0.0f, alpha = 0.0f;
    const float motorSlip = motorTorque_ * invI * r * h;  // m/s of slip the motor adds per sub-step
    const float hOverSlipMass = h / slipMass, hOverMY = h * invMY;
    for (int i = 0; i < steps; ++i) {
        const float u = w * r - vx;
        kappa = u * invDenX;
        const float ay = vy * invDenY;
        alpha = FastAtan(ay);
        // Each force is taken where its own slip will be at the end of the sub-step (linearised
        // on the rising part of its curve): the stiff slip settles without overshoot however
        // long the sub-step.
        float slopeX = 0.0f, slopeY = 0.0f;
        float Fx = std::copysign(curveX.ValueAndSlope(std::fabs(kappa), slopeX) * peakX, kappa);
        float Fy = -std::copysign(curveY.ValueAndSlope(std::fabs(alpha), slopeY) * peakY, alpha);
        const float kx = slopeX * peakX * invDenX;                       // N per m/s of slip
        const float ky = slopeY * peakY * invDenY / (1.0f + ay * ay);    // N per m/s sideways
        Fx = (Fx + kx * motorSlip) / (1.0f + kx * hOverSlipMass);
        Fy = Fy / (1.0f + ky * hOverMY);
        const float ex = Fx * invEllipseX, ey = Fy * invEllipseY;
        const float q = ex * ex + ey * ey;
        if (q > 1.0f) {
            const float k = 1.0f / std::sqrt(q);
            Fx *= k;
            Fy *= k;
        }
        // Never more than what reverses the slip within this sub-step.
        const float limX = std::fabs(u) * slipLimitX;
        const float limY = std::fabs(vy) * slipLimitY;
        Fx = std::clamp(Fx, -limX, limX);
        Fy = std::clamp(Fy, -limY, limY);
        w += motorStep - Fx * spinPerForce;
        const float dec = brakeStep + dampStep * std::fabs(w);
        w = std::fabs(w) <= dec ? 0.0f : w - std::copysign(dec, w);
        vx += Fx * hX;
        vy += Fy * hY;
        sumX += Fx;
        sumY += Fy;
    }
    omega_ = w;
    const float inv = 1.0f / static_cast<float>(steps);
    fx = sumX * inv;
    fy = sumY * inv;
    lastSlipX_ = kappa;
    lastSlipY_ = alpha;
}

void WheelCollider::HoldStill(float dt, float load, float vx, float vy, float speed, float& fx, float& fy) {
    if (speed >= kHoldSpeed) {
        anchored_ = false;
        return;
    }
    const float w = 1.0f - speed / kHoldSpeed;
    const float m = std::max(1e-3f, sprungMass_);
    const float r = std::max(0.01f, radius_);
    const Vector3& n = hit_.normal;
    const Vector3& f = hit_.forwardDir;
    const Vector3& s = hit_.sidewaysDir;
    const Vector3 g = PhysicsWorld::Get().gravity();
    const Vector3 gt = g - n * Vector3::Dot(g, n);
    // Cancel the contact velocity and what gravity adds along the ground during this step.
    float reqX = -massX_ * vx / dt - m * Vector3::Dot(gt, f);
    float reqY = -massY_ * vy / dt - m * Vector3::Dot(gt, s);
    bool holdX = brakeTorque_ > 0.0f && std::fabs(motorTorque_) < 1e-3f;
    if (holdX && std::fabs(reqX) * r > brakeTorque_) holdX = false;  // the brake cannot hold it: it rolls

    if (!anchored_ && speed < kAnchorSpeed) {
        anchored_ = true;
        anchor_ = hit_.point;
    }
    if (anchored_) {
        Vector3 d = anchor_ - hit_.point;
        d -= n * Vector3::Dot(d, n);
        if (!holdX) {
            // Rolling freely: only the sideways anchor holds.
            anchor_ -= f * Vector3::Dot(d, f);
            d -= f * Vector3::Dot(d, f);
        }
        if (d.magnitude() > kAnchorSlip) {
            anchor_ = hit_.point;
        } else {
            const float gain = kAnchorGain / (dt * dt);
            reqY += Vector3::Dot(d, s) * gain * massY_;
            if (holdX) reqX += Vector3::Dot(d, f) * gain * massX_;
        }
    }
    // The grip limit still applies: beyond it the tyre slides.
    const float ellipseX = std::max(1e-6f, load * forwardFriction_.stiffness *
                                               std::max(forwardFriction_.extremumValue, forwardFriction_.asymptoteValue));
    const float ellipseY = std::max(1e-6f, load * sidewaysFriction_.stiffness *
                                               std::max(sidewaysFriction_.extremumValue, sidewaysFriction_.asymptoteValue));
    const float ex = holdX ? reqX / ellipseX : 0.0f, ey = reqY / ellipseY;
    const float q = ex * ex + ey * ey;
    if (q > 1.0f) {
        const float k = 1.0f / std::sqrt(q);
        reqX *= k;
        reqY *= k;
    }
    fy = fy + (reqY - fy) * w;
    if (holdX) {
        fx = fx + (reqX - fx) * w;
        omega_ *= 1.0f - w;
    }
}

void WheelCollider::ApplyImpulses() {
    if (!pending_ || !body_) return;
    pending_ = false;
    btRigidBody* rigid = body_->bulletBody();
    if (!rigid) return;
    const Vector3 impulse = loadImpulse_ + tyreImpulse_;
    rigid->applyImpulse(bt::ToBt(impulse), bt::ToBt(applyPoint_) - rigid->getWorldTransform().getOrigin());
    if (groundBody_) {
        if (btRigidBody* g = groundBody_->bulletBody()) {
            g->applyImpulse(bt::ToBt(-impulse), bt::ToBt(applyPoint_) - g->getWorldTransform().getOrigin());
            g->activate(true);
        }
    }
}

// Lever rule: masses affine in the wheels' ground-plane positions, summing to the body's mass
// and centred on its centre of mass (in the directions the wheels span).
void WheelCollider::ComputeSprungMasses(Rigidbody& body) {
    // Reused lists: bikes move their centre of mass every step, which lands here.
    static std::vector<WheelCollider*> wheels;
    static std::vector<Vector2> p;
    static std::vector<float> masses;
    wheels.clear();
    for (WheelCollider* w : body.wheels()) {
        if (w->isActiveAndEnabled()) wheels.push_back(w);
    }
    if (wheels.empty()) return;
    const float mass = body.mass();
    const size_t count = wheels.size();
    const Transform& bt = body.transform();
    p.resize(count);
    masses.resize(count);
    Vector2 mean(0.0f, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const Vector3 local = bt.InverseTransformPoint(wheels[i]->transform().TransformPoint(wheels[i]->center_));
        p[i] = Vector2(local.x, local.z);
        mean += p[i];
    }
    mean = mean / static_cast<float>(count);
    const Vector3 com = body.centerOfMass();
    const Vector2 d(com.x - mean.x, com.z - mean.y);
    float sxx = 0.0f, sxz = 0.0f, szz = 0.0f;
    for (const Vector2& pi : p) {
        const Vector2 q = pi - mean;
        sxx += q.x * q.x;
        sxz += q.x * q.y;
        szz += q.y * q.y;
    }
    // Pseudo-inverse of the 2x2 spread, so wheels in a line ignore the offset across it.
    const float tr = sxx + szz;
    const float det = sxx * szz - sxz * sxz;
    const float disc = std::sqrt(std::max(0.0f, tr * tr * 0.25f - det));
    const float eps = 1e-6f * tr + 1e-9f;
    Vector2 solved(0.0f, 0.0f);
    for (int k = 0; k < 2; ++k) {
        const float lambda = tr * 0.5f + (k == 0 ? disc : -disc);
        if (lambda <= eps) continue;
        Vector2 e = std::fabs(sxz) > 1e-12f ? Vector2(lambda - szz, sxz) : (k == 0) == (sxx >= szz) ? Vector2(1, 0) : Vector2(0, 1);
        e = e.normalized();
        solved += e * ((e.x * d.x + e.y * d.y) / lambda);
    }
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Vector2 q = p[i] - mean;
        masses[i] = std::max(0.0f, mass / static_cast<float>(count) + mass * (solved.x * q.x + solved.y * q.y));
        total += masses[i];
    }
    for (size_t i = 0; i < count; ++i) {
        wheels[i]->sprungMass_ = total > 0.0f ? masses[i] * mass / total : mass / static_cast<float>(count);
    }
}

}  // namespace engine
