/*
 * Simulates particles on the CPU and answers questions about their position, colour, size and
 * bounds. Simulate cuts time into short calls of Step, which first ages and moves the living
 * particles and then emits new ones from bursts, rate and distance travelled. Every emission ends
 * in EmitOne, which takes a start point from ShapePoint and applies the particle limit. Positions
 * are kept in the chosen simulation space and converted by WorldPosition when read. All random
 * choices draw from one generator state, so adding or removing a draw changes everything after it.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::OnEnable() {
    // Seeded once, before Play draws its delay. A non-zero randomSeed gives a repeatable sequence;
    // otherwise the instance id sets systems apart. Disabling and enabling again continues the
    // sequence.
    if (rng_ == 0) rng_ = randomSeed != 0 ? randomSeed : 0x9E3779B9u ^ (static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
    // The generator can never leave 0, so the state must not start there.
    if (rng_ == 0) rng_ = 1;
    RenderSystem::Get().Add(this);
    // Once the system has been played, enabling it again does not restart it.
    if (main.playOnAwake && !startedOnce_) Play(false);
}

void ParticleSystem::OnDisable() { RenderSystem::Get().Remove(this); }

// Xorshift step. The low 24 bits fit a float exactly, and dividing by their maximum makes both 0
// and 1 possible results.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::Play(bool withChildren) {
    startedOnce_ = true;
    // Resuming keeps the time, the delay and the bursts already done; only a fresh start resets
    // them. A system that is already emitting is left alone.
    if (paused_) {
        paused_ = false;
    } else if (!playing_ || !emitting_) {
        playing_ = true;
        emitting_ = true;
        time_ = 0.0f;
        delay_ = main.startDelay.Evaluate(Random01());
        rateAccumulator_ = distanceAccumulator_ = 0.0f;
        burstsDone_.assign(emission.bursts.size(), 0);
        // Without this, the distance moved while stopped would count towards rateOverDistance.
        lastWorldPosition_.reset();
    }
    if (withChildren) {
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>()) {
            // Passing false keeps the children from walking their own children again, as this loop
            // covers them.
            if (c != this) c->Play(false);
        }
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    emitting_ = false;
    // Cleared so that Step goes on ageing the remaining particles. playing_ then stays true until
    // the last one is gone.
    paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        playing_ = false;
    } else if (particles_.empty()) {
        playing_ = false;
    }
    if (withChildren) {
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>(true)) {
            if (c != this) c->Stop(false, behavior);
        }
    }
}

void ParticleSystem::Pause(bool withChildren) {
    // Only a playing system may be paused; otherwise the next Play would take the resume branch
    // and start nothing.
    if (playing_) paused_ = true;
    if (withChildren) {
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>()) {
            if (c != this) c->Pause(false);
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    // Emission is not affected, so a playing system fills up again.
    particles_.clear();
    if (withChildren) {
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>(true)) {
            if (c != this) c->Clear(false);
        }
    }
}

int ParticleSystem::maxParticlesNow() const {
    const float limit = QualitySettings::current().particleLimit;
    // Rounded up and at least 1: 50 particles with a limit of 0.25 gives 12.5, so 13. A lower
    // limit blocks new particles but removes none that are alive.
    return Mathf::Max(1, static_cast<int>(std::ceil(static_cast<float>(main.maxParticles) * limit)));
}

// Works on a stopped system too, because Step moves particles before it looks at playing_.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

// Results are in the system's local space; EmitOne converts them when the simulation runs in world
// space.
void ParticleSystem::ShapePoint(Vector3& position, Vector3& direction) {
    position = Vector3::zero;
    direction = Vector3::forward;
    if (!shape.enabled) return;
    const float a = Random01() * 6.2831853f;
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Cone: {
            // The square root spreads points evenly over the disc: a draw of 0.25 gives r = 0.5,
            // the circle that holds a quarter of the area.
            const float r = std::sqrt(Random01());
            const Vector3 onDisc{std::cos(a) * r, std::sin(a) * r, 0.0f};
            position = onDisc * shape.radius;
            // The tilt grows from none at the centre to the full angle at the rim. It uses the
            // unit disc, so a cone of radius 0 still spreads. The clamp stays clear of 90 degrees,
            // where the tangent has no limit.
            const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            direction = (Vector3::forward + onDisc * spread).normalized();
            break;
        }
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            // An even z together with an even angle covers the sphere's surface evenly, without
            // crowding at the poles.
            const float z = Random01() * 2.0f - 1.0f, s = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
            direction = {std::cos(a) * s, std::sin(a) * s, z};
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) direction.z = Mathf::Abs(direction.z);
            // The cube root does for volume what the square root does for a disc: a draw of 0.125
            // gives half the radius.
            position = direction * (shape.radius * std::cbrt(Random01()));
            break;
        }
        case ParticleSystemShapeType::Box:
            // scale is the full edge length, so x runs from -scale.x / 2 to +scale.x / 2. The
            // direction stays forward.
            position = {(Random01() - 0.5f) * shape.scale.x, (Random01() - 0.5f) * shape.scale.y, (Random01() - 0.5f) * shape.scale.z};
            break;
        case ParticleSystemShapeType::Circle:
            direction = {std::cos(a), std::sin(a), 0.0f};
            position = direction * (shape.radius * std::sqrt(Random01()));
            break;
    }
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    // At the limit the request is dropped without notice, and no random numbers are drawn.
    if (static_cast<int>(particles_.size()) >= maxParticlesNow()) return;
    Particle p;
    Vector3 pos, dir;
    ShapePoint(pos, dir);
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    if (world) {
        pos = transform().TransformPoint(pos);
        dir = transform().TransformDirection(dir);
    }
    // A position or velocity given in params is used as it is, so it must already be in simulation
    // space. A given value also skips its own random draw, except for the shape, which is sampled
    // regardless.
    p.position = params && params->position ? *params->position : pos;
    p.velocity = params && params->velocity ? *params->velocity : dir * main.startSpeed.Evaluate(Random01());
    p.startLifetime = params && params->startLifetime ? *params->startLifetime : main.startLifetime.Evaluate(Random01());
    p.remainingLifetime = p.startLifetime;
    p.startSize = params && params->startSize ? *params->startSize : main.startSize.Evaluate(Random01());
    p.startColor = params && params->startColor ? *params->startColor : main.startColor.Evaluate(Random01());
    p.rotation = main.startRotation.Evaluate(Random01());
    // Keeps startLifetime above 0 for stored particles, as CurrentColor and CurrentSize divide by
    // it.
    if (p.startLifetime <= 0.0f) return;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float t) {
    const float step = 0.02f;
    // 0.05 seconds becomes steps of 0.02, 0.02 and 0.01. The small threshold ignores what float
    // rounding leaves over.
    while (t > 1e-6f) {
        const float dt = Mathf::Min(step, t);
        Step(dt);
        t -= dt;
    }
}

void ParticleSystem::Step(float dt) {
    if (paused_ || dt <= 0.0f) return;
    dt *= main.simulationSpeed;
    // Age and move what is alive.
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    Vector3 gravity = Vector3::down * (kGravity * main.gravityModifier);
    // Local particles move in the system's own axes, so world down has to be turned into them.
    if (!world && gravity.sqrMagnitude() > 0.0f) gravity = transform().InverseTransformDirection(gravity);
    size_t alive = 0;
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) continue;
        // Velocity changes before position, so the new speed already counts for this step's move.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Survivors move down over the dead in the same array. alive never passes the read
        // position, so nothing unread is overwritten, and order is kept.
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    // Comes after the ageing so that particles of a stopped system still live out their time.
    if (!playing_) return;
    if (emitting_ && emission.enabled) {
        // The step that uses up the delay emits nothing: 0.03 with steps of 0.02 goes to 0.01,
        // then to -0.01, and emission begins in the third step.
        if (delay_ > 0.0f) {
            delay_ -= dt;
        } else {
            time_ += dt;
            // Bursts due by now in this cycle, repeated ones included (bursts may be set while playing).
            if (burstsDone_.size() != emission.bursts.size()) burstsDone_.resize(emission.bursts.size(), 0);
            for (size_t i = 0; i < emission.bursts.size() && i < burstsDone_.size(); ++i) {
                const ParticleBurst& b = emission.bursts[i];
                // A cycleCount of 0 repeats until the duration ends. With time 0.5, interval 0.2
                // and count 3, the burst falls due at 0.5, 0.7 and 0.9.
                while (b.cycleCount == 0 || burstsDone_[i] < b.cycleCount) {
                    // The minimum interval makes the due time advance, so an endless burst with
                    // interval 0 still leaves the loop.
                    const float at = b.time + static_cast<float>(burstsDone_[i]) * Mathf::Max(b.repeatInterval, 0.0001f);
                    if (at > time_ || at > main.duration) break;
                    Emit(b.count);
                    ++burstsDone_[i];
                }
            }
            // Fractions carry over between steps: 30 per second at 0.02 adds 0.6, so the first
            // step emits none and the second reaches 1.2, emits one and keeps 0.2.
            rateAccumulator_ += emission.rateOverTime.Evaluate(Random01()) * dt;
            const Vector3 here = transform().position();
            if (lastWorldPosition_) distanceAccumulator_ += (here - *lastWorldPosition_).magnitude() * emission.rateOverDistance.Evaluate(Random01());
            lastWorldPosition_ = here;
            const int n = static_cast<int>(rateAccumulator_) + static_cast<int>(distanceAccumulator_);
            rateAccumulator_ -= std::floor(rateAccumulator_);
            distanceAccumulator_ -= std::floor(distanceAccumulator_);
            Emit(n);
            if (time_ >= main.duration) {
                if (main.loop) {
                    // Subtracting keeps the overshoot, so loops don't drift: 5.01 with a duration
                    // of 5 continues at 0.01. Clearing the counts lets the bursts fire again.
                    time_ -= main.duration;
                    burstsDone_.assign(emission.bursts.size(), 0);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // Playing ends only when emission is over and the last particle has died.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    Color c = p.startColor;
    if (colorOverLifetime.enabled) {
        // Age runs from 0 at birth to 1 at death. The gradient tints the start colour and doesn't
        // replace it.
        const float age = 1.0f - p.remainingLifetime / p.startLifetime;
        c = c * colorOverLifetime.color.Evaluate(age);
    }
    return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float s = p.startSize;
    // A curve of length 0 is skipped, which leaves the start size as it is.
    if (sizeOverLifetime.enabled && sizeOverLifetime.size.length() > 0) {
        s *= sizeOverLifetime.size.Evaluate(1.0f - p.remainingLifetime / p.startLifetime);
    }
    return s;
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return Bounds(transform().position(), Vector3::zero);
    // Starts from a real particle so that the world origin isn't pulled into the box.
    Vector3 lo = WorldPosition(particles_[0]), hi = lo;
    float big = 0.0f;
    for (const auto& p : particles_) {
        const Vector3 w = WorldPosition(p);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
        big = Mathf::Max(big, p.startSize);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    // Up to here the box spans only the particles' centres; the largest start size then widens it.
    b.Expand(big);
    return b;
}

// This record and those below tie a text name to each setting, apart from the C++ member name, so
// renaming a member need not change the name used in data.
SKY_RECORD(ParticleMainModule) {
    t.Field("duration", &ParticleMainModule::duration);
    t.Field("loop", &ParticleMainModule::loop);
    t.Field("startDelay", &ParticleMainModule::startDelay);
    t.Field("startLifetime", &ParticleMainModule::startLifetime);
    t.Field("startSpeed", &ParticleMainModule::startSpeed);
    t.Field("startSize", &ParticleMainModule::startSize);
    t.Field("startRotation", &ParticleMainModule::startRotation);
    t.Field("startColor", &ParticleMainModule::startColor);
    t.Field("gravityModifier", &ParticleMainModule::gravityModifier);
    t.Field("simulationSpace", &ParticleMainModule::simulationSpace);
    t.Field("simulationSpeed", &ParticleMainModule::simulationSpeed);
    t.Field("playOnAwake", &ParticleMainModule::playOnAwake);
    t.Field("maxParticles", &ParticleMainModule::maxParticles);
}
SKY_RECORD(ParticleBurst) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
    t.Field("cycleCount", &ParticleBurst::cycleCount);
    t.Field("repeatInterval", &ParticleBurst::repeatInterval);
}
SKY_RECORD(ParticleEmissionModule) {
    t.Field("enabled", &ParticleEmissionModule::enabled);
    t.Field("rateOverTime", &ParticleEmissionModule::rateOverTime);
    t.Field("rateOverDistance", &ParticleEmissionModule::rateOverDistance);
    t.Field("bursts", &ParticleEmissionModule::bursts);
}
SKY_RECORD(ParticleShapeModule) {
    t.Field("enabled", &ParticleShapeModule::enabled);
    t.Field("shapeType", &ParticleShapeModule::shapeType);
    t.Field("angle", &ParticleShapeModule::angle);
    t.Field("radius", &ParticleShapeModule::radius);
    t.Field("scale", &ParticleShapeModule::scale);
}
SKY_RECORD(ParticleColorOverLifetimeModule) {
    t.Field("enabled", &ParticleColorOverLifetimeModule::enabled);
    t.Field("color", &ParticleColorOverLifetimeModule::color);
}
SKY_RECORD(ParticleSizeOverLifetimeModule) {
    t.Field("enabled", &ParticleSizeOverLifetimeModule::enabled);
    t.Field("size", &ParticleSizeOverLifetimeModule::size);
}
// Only settings are listed. Running state such as the particles, the time and the generator is
// left out.
SKY_COMPONENT(ParticleSystem, Component) {
    t.Field("main", &ParticleSystem::main);
    t.Field("emission", &ParticleSystem::emission);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.Field("material", &ParticleSystem::material);
    t.Field("randomSeed", &ParticleSystem::randomSeed);
    // The operations bind to PlayAll, StopAll and ClearAll, not to the methods with parameters.
    t.Op("Play", &ParticleSystem::PlayAll);
    t.Op("Stop", &ParticleSystem::StopAll);
    t.Op("Clear", &ParticleSystem::ClearAll);
}

}  // namespace engine
