#pragma once
// ParticleSystem: CPU-simulated particles drawn as camera-facing billboards, one batch per
// system. The modules are public records (ps.main.startLifetime = 2). The render
// system steps every enabled system once per frame, after LateUpdate, with the scaled frame time.
//   emission: rate over time, rate over distance moved, bursts at times within the duration
//   shape:    where particles start and which way they fly (cone, sphere, hemisphere, box, circle)
//   per particle: lifetime, speed, size, colour, gravity; colour and size over lifetime
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/RenderCurves.h"
#include "engine/render/RenderTypes.h"

namespace engine {

struct ParticleMainModule {
    float duration = 5.0f;            // seconds of one emission cycle
    bool loop = true;
    MinMaxCurve startDelay{0.0f};     // seconds before emission starts
    MinMaxCurve startLifetime{5.0f};  // seconds
    MinMaxCurve startSpeed{5.0f};     // metres per second along the shape's direction
    MinMaxCurve startSize{1.0f};      // metres
    MinMaxCurve startRotation{0.0f};  // degrees, around the view axis
    MinMaxGradient startColor;
    float gravityModifier = 0.0f;     // share of 9.81 m/s^2 downwards
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    int maxParticles = 1000;
};

struct ParticleBurst {
    float time = 0.0f;   // seconds into the cycle
    int count = 30;
    int cycleCount = 1;  // 0 repeats for ever
    float repeatInterval = 0.01f;
};

struct ParticleEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};     // particles per second
    MinMaxCurve rateOverDistance{0.0f};  // particles per metre moved (world space)
    std::vector<ParticleBurst> bursts;
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;   // cone half-angle, degrees
    float radius = 1.0f;   // metres
    Vector3 scale = Vector3::one;  // box size
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size;  // multiplier over normalised age
};

struct Particle {
    Vector3 position;  // system space (local or world)
    Vector3 velocity;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    float startSize = 1.0f;
    float rotation = 0.0f;
    Color startColor = Color::white;
};

class ParticleSystem : public Component {
public:
    // Each value that is set replaces the system's own start value for the emitted particles.
    struct EmitParams {
        std::optional<Vector3> position;  // in the simulation space; the shape is skipped
        std::optional<Vector3> velocity;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color> startColor;
    };

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    std::shared_ptr<Material> material;  // null: soft dots, alpha-blended
    uint32_t randomSeed = 0;             // 0: seeded from the object's creation order

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Scene-bindable forms: with children, default stop behaviour.
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void ClearAll() { Clear(true); }
    // Advances by t seconds as if that much time had passed (tests, prewarming).
    void Simulate(float t);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    int maxParticlesNow() const;

    // Per-frame step (the render system calls it).
    void Step(float dt);
    // World-space box around the particles.
    Bounds bounds() const;
    // Colour and size of a particle now, with the lifetime modules applied.
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    Vector3 WorldPosition(const Particle& p) const;

    int registryIndex = -1;

private:
    float Random01();
    void EmitOne(const EmitParams* params);
    void ShapePoint(Vector3& position, Vector3& direction);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool startedOnce_ = false;
    float time_ = 0.0f;
    float delay_ = 0.0f;
    float rateAccumulator_ = 0.0f;
    float distanceAccumulator_ = 0.0f;
    std::vector<int> burstsDone_;
    std::optional<Vector3> lastWorldPosition_;
    uint32_t rng_ = 0;
};

}  // namespace engine
