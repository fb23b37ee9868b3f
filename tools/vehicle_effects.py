"""The sound and visual effects of the bikes and the ground registry, for the vehicle generator.

make_vehicle_content.py decorates bike_template() with with_bike_effects (so every bike derived
from it, the race bikes too, carries them) and passes the ground registry through
add_ground_effects().
Importing this module does no work.

Loudness, by design: the engine layers sit at -25 dBFS RMS in their clips, under the music's -18;
tyres and wind sit lower still and grow with speed; impacts run from -18 to -10; UI sounds at -10
cut through. Every bike source is fully 3D with a 3 m full-volume radius, so the player (whose
listener rides on the bike) hears his own bike at full level and the others fade with distance.
"""

# Layers of the bike's ground loops, by ground type: rolling clip, skidding clip. The first entry
# stands in for any ground type without one of its own.
GROUND_SOUNDS = [
    ("Asphalt", "TyreRoll", "TyreSkid"),
    ("Sand", "SandRoll", "LooseSkid"),
    ("Gravel", "GravelRoll", "LooseSkid"),
    ("Ground", "SandRoll", "LooseSkid"),
    ("Dirt", "GravelRoll", "LooseSkid"),
    ("Desert", "SandRoll", "LooseSkid"),
]

# Impacts by speed against the track and props: soft below 5 m/s, hard from 15 m/s.
NO_UPPER_BOUND = 3.4028235e38  # the largest float: JSON has no infinity
IMPACTS = [("ImpactSoft", 0, 5), ("ImpactMedium", 5, 15), ("ImpactHard", 15, NO_UPPER_BOUND)]
SOLID_LAYERS = ["Track", "Props", "Vehicle"]

# Where the effects sit on the bike (bike-local metres, ground at y = 0).
EXHAUST_TIP = [0.17, 0.47, -0.82]
ENGINE_BLOCK = [0, 0.62, 0.08]


def _source(name, clip, loop=True, play=True, volume=1.0, priority=128):
    return {"name": name, "components": [
        {"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": play, "volume": volume,
         "spatialBlend": 1.0, "minDistance": 3, "maxDistance": 250, "priority": priority}]}


def _engine_pitch(bike):
    """Pitch range of the engine layers: the pitch follows the RPM in proportion, so the note of
    the engine is the same fraction of the RPM over the whole band (1.5 at the top of the band)."""
    engine = next(c for c in bike["components"] if c["type"] == "BikeController")["Engine"]
    top = 1.5
    return round(top * engine["MinRPM"] / engine["MaxRPM"], 4), top


def _sound(bike):
    low, high = _engine_pitch(bike)
    return {"name": "Sound", "components": [{
        "type": "CarSFX",
        "LowSuspensionClip": "SuspensionLow", "MediumSuspensionClip": "SuspensionMedium",
        "HighSuspensionClip": "SuspensionHigh",
        "WheelsEffectSourceRef": "./Wheels",
        "GroundSounds": [{"GroundType": g, "IdleGroundClip": idle, "SlipGroundClip": slip}
                         for g, idle, slip in GROUND_SOUNDS],
        "DefaultCollisionClip": "ImpactMedium",
        "CollisionEvents": [{"AudioClip": clip, "CollisionMask": SOLID_LAYERS,
                             "MinMagnitudeCollision": lo, "MaxMagnitudeCollision": hi} for clip, lo, hi in IMPACTS],
        "FrictionEffectSourceRef": "./Friction", "DefaultFrictionClip": "Scrape",
        "EasyShardsClip": "GlassEasy", "MediumShardsClip": "GlassMedium", "HardShardsClip": "GlassHard",
        "OtherEffectsSource": "./OneShots",
        "EngineSourceRef": "./Engine",
        "StartEngineClip": "EngineStart", "StopEngineClip": "EngineStop",
        "LowEngineClip": "BikeEngineLow", "MediumEngineClip": "BikeEngineMid", "HighEngineClip": "BikeEngineHigh",
        "MinEnginePitch": low, "MaxEnginePitch": high,
        "TurboSource": "./Turbo", "TurboBlowOffClip": "TurboBlowOff",
        "BoostSource": "./Boost", "BackFireClips": ["Backfire1", "Backfire2"],
        "SpeedWindSource": "./Wind",
        # A bike is fast at 20 m/s and flat out near 45: the wind rises over that band.
        "WindSoundStartSpeed": 12, "WindSoundMaxSpeed": 48, "WindSoundStartPitch": 0.6, "WindSoundMaxPitch": 1.4,
    }], "children": [
        # The engine keeps its voice before anything else when voices run short.
        _source("Engine", "BikeEngineMid", priority=0),
        _source("Wheels", "TyreRoll", play=False, volume=0, priority=64),
        _source("Friction", "Scrape", play=False, priority=96),
        _source("OneShots", None, loop=False, play=False, priority=32),
        _source("Turbo", "TurboWhine", play=False, volume=0),
        _source("Boost", "Boost", play=False, priority=64),
        _source("Wind", "Wind", play=False, volume=0),
    ]}


def _particles(name, position, main, rotation=None, emission=None, shape=None, color=None, size=None,
               active=True):
    o = {"name": name, "position": position, "components": [{
        "type": "ParticleSystem",
        "main": {"simulationSpace": "World", **main},
        "emission": emission or {"rateOverTime": 0},
        "shape": shape or {"shapeType": "Cone", "angle": 12, "radius": 0.03},
        "colorOverLifetime": {"enabled": True, "color": color or {"alphas": [[0, 0.0], [0.1, 0.5], [1, 0.0]]}},
        "sizeOverLifetime": {"enabled": True, "size": size or [[0, 0.5], [1, 1.6]]}}]}
    if rotation:
        o["rotation"] = rotation
    if not active:
        o["active"] = False
    return o


def _smoke(name, color, rate, size):
    return _particles(name, ENGINE_BLOCK, {"startLifetime": [1.2, 2.0], "startSpeed": [0.4, 1.0], "startSize": size,
                                           "startColor": color, "gravityModifier": -0.05, "maxParticles": 200},
                      rotation=[-90, 0, 0], emission={"rateOverTime": rate},
                      shape={"shapeType": "Cone", "angle": 20, "radius": 0.12})


def _effects():
    backwards = [0, 180, 0]
    return {"name": "Effects", "components": [{
        "type": "CarVFX",
        "DefaultCollisionParticles": "./Sparks",
        "TrailRef": "./SkidMark",
        "ExhaustParticles": ["./Exhaust"],
        "BackFireParticles": ["./BackfireFlame"],
        "BoostParticles": ["./BoostFlame", "./BoostGlow"],
        "EngineHealth75Particles": "./SmokeLight",
        "EngineHealth50Particles": "./SmokeDark",
        "EngineHealth25Particles": "./SmokeBlack",
    }], "children": [
        # A dark rubber strip 18 cm wide lying on the ground, a little wider than the tyre so it
        # reads on grey asphalt from the chase view; it fades over 20 s, so a stop's whole mark
        # still shows when the rider turns round to look at it.
        {"name": "SkidMark", "components": [
            {"type": "TrailRenderer", "time": 20, "minVertexDistance": 0.05, "startWidth": 0.18, "endWidth": 0.18,
             "startColor": [0.05, 0.05, 0.06, 0.9], "endColor": [0.05, 0.05, 0.06, 0.0], "alignment": "TransformZ",
             "shadowCastingMode": "Off", "materials": [{"shader": "Particles/Alpha", "name": "SkidMark"}]}]},
        # A puff of blue-grey exhaust per frame under load, drifting back and up.
        _particles("Exhaust", EXHAUST_TIP, {"startLifetime": [0.4, 0.8], "startSpeed": [1.0, 2.0],
                                            "startSize": [0.08, 0.16], "startColor": "#C9CED8",
                                            "gravityModifier": -0.03, "maxParticles": 150},
                   rotation=backwards, color={"alphas": [[0, 0.0], [0.1, 0.35], [1, 0.0]]}),
        _particles("BackfireFlame", EXHAUST_TIP, {"startLifetime": [0.08, 0.16], "startSpeed": [3, 5],
                                                  "startSize": [0.12, 0.22], "startColor": "#FF9A2E", "maxParticles": 30},
                   rotation=backwards, color={"colors": [[0, "#FFE27A"], [1, "#FF4A10"]], "alphas": [[0, 1.0], [1, 0.0]]},
                   size=[[0, 1.0], [1, 0.4]]),
        # The boost flame: a hot core and a wider blue glow out of the exhaust.
        _particles("BoostFlame", EXHAUST_TIP, {"startLifetime": [0.1, 0.18], "startSpeed": [4, 7], "startSize": [0.3, 0.45],
                                        "startColor": "#FFB347", "maxParticles": 60},
                   rotation=backwards, color={"colors": [[0, "#FFF2B0"], [1, "#FF5A1E"]], "alphas": [[0, 1.0], [1, 0.0]]},
                   size=[[0, 1.0], [1, 0.3]]),
        _particles("BoostGlow", EXHAUST_TIP, {"startLifetime": [0.15, 0.25], "startSpeed": [2, 4], "startSize": [0.5, 0.8],
                                       "startColor": "#5FB8FF", "maxParticles": 60},
                   rotation=backwards, color={"alphas": [[0, 0.6], [1, 0.0]]}, size=[[0, 1.0], [1, 0.5]]),
        # Sparks at a contact: one burst, flung out and falling.
        _particles("Sparks", [0, 0.3, 0], {"duration": 0.1, "loop": False, "playOnAwake": False,
                                           "startLifetime": [0.25, 0.5], "startSpeed": [3, 7], "startSize": [0.04, 0.08],
                                           "startColor": "#FFD070", "gravityModifier": 1.0, "maxParticles": 80},
                   emission={"rateOverTime": 0, "bursts": [{"time": 0, "count": 24}]},
                   shape={"shapeType": "Hemisphere", "radius": 0.05}, rotation=[-90, 0, 0],
                   color={"alphas": [[0, 1.0], [1, 0.0]]}, size=[[0, 1.0], [1, 0.5]]),
        _smoke("SmokeLight", "#D8D8D8", 10, [0.2, 0.35]),
        _smoke("SmokeDark", "#707070", 18, [0.3, 0.5]),
        _smoke("SmokeBlack", "#202020", 26, [0.4, 0.7]),
    ]}


def with_bike_effects(make_bike):
    """Decorates a bike-template function so that every bike it makes has its effects."""
    import functools

    @functools.wraps(make_bike)
    def make(*args, **kwargs):
        return add_bike_effects(make_bike(*args, **kwargs))
    return make


def add_bike_effects(bike):
    """Appends the bike's sound and effects objects (after every child the race relies on by
    index) and returns the bike."""
    bike["children"] += [_sound(bike), _effects()]
    return bike


# Ground particles: what a wheel throws up on each surface. One particle per wheel per frame,
# sized and lived by the vehicle's effects (a size of at least 1 m, so these start small).
def _ground_system(name, color, lifetime, size, alpha, rise):
    return _particles(name, [0, 0, 0], {"startLifetime": lifetime, "startSpeed": 0, "startSize": size,
                                         "startColor": color, "gravityModifier": rise, "maxParticles": 600},
                      color={"alphas": [[0, 0.0], [0.15, alpha], [1, 0.0]]}, size=[[0, 0.4], [1, 1.3]])


GROUND_PARTICLES = {
    # type: (rolling system, slipping system)
    "Asphalt": (None, "TyreSmoke"),
    "Sand": ("SandDust", "SandSpray"),
    "Gravel": ("GravelDust", "GravelSpray"),
    "Ground": ("SandDust", "SandSpray"),
    "Dirt": ("GravelDust", "GravelSpray"),
    "Desert": ("SandDust", "SandSpray"),
}


def add_ground_effects(registry):
    """Adds the ground particle systems to the ground registry template and points every ground
    configuration at its own; returns the registry."""
    registry["children"] = registry.get("children", []) + [
        # Tyre smoke only shows on a hot tyre (asphalt is temperature dependent).
        _ground_system("TyreSmoke", "#E8E8EA", 2.5, 2.2, 0.35, -0.02),
        _ground_system("SandDust", "#B8955A", 1.2, 1.6, 0.55, -0.01),
        _ground_system("SandSpray", "#A9844C", 1.6, 2.2, 0.65, -0.02),
        _ground_system("GravelDust", "#8A8178", 1.0, 1.4, 0.5, -0.01),
        _ground_system("GravelSpray", "#766D62", 1.4, 1.8, 0.6, 0.05),
    ]
    config = next(c for c in registry["components"] if c["type"] == "GroundDetection")
    for record in config["Configs"]:
        idle, slip = GROUND_PARTICLES.get(record["GroundType"], (None, None))
        record["IdleParticles"] = "./" + idle if idle else None
        record["SlipParticles"] = "./" + slip if slip else None
    return registry
