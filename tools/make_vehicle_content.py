#!/usr/bin/env python3
"""Writes the bike template, the player rig, the ground registry and the TestTrack scene.

The numbers live here, with their reasons; the JSON in content/ is what this prints. Run it
after changing a value: python3 tools/make_vehicle_content.py
"""
import json
import math
import os

import player_rigs
import rider_rig
import vehicle_damage_parts
import vehicle_effects
from dashboard_rig import with_dashboard
from make_carpark_content import with_vehicle_camera

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")


# --- the bike -------------------------------------------------------------------------------
# Wheelbase 1.4 m, wheels of 0.32 m radius. Wheel objects sit at the axle; the collider's centre
# (full compression) is 0.1 m above it, so with half the 0.2 m travel used at rest the root stands
# on the ground.
WHEEL_R = 0.32
AXLE_Z = 0.7
TRAVEL = 0.2

FORWARD_FRICTION = {"extremumSlip": 0.25, "extremumValue": 2.0, "asymptoteSlip": 0.8, "asymptoteValue": 1.7, "stiffness": 1}
SIDEWAYS_FRICTION = {"extremumSlip": 0.3, "extremumValue": 1.3, "asymptoteSlip": 0.7, "asymptoteValue": 1.0, "stiffness": 1}


def wheel_collider(forward_friction=FORWARD_FRICTION, sideways_friction=SIDEWAYS_FRICTION):
    return {"type": "WheelCollider", "radius": WHEEL_R, "mass": 15, "wheelDampingRate": 0.25,
            "suspensionDistance": TRAVEL, "forceAppPointDistance": 0.5, "center": [0, 0.1, 0],
            # Soft enough for landings (2.5 Hz on the ~110 kg each wheel carries), damped near critical.
            "suspensionSpring": {"spring": 15000, "damper": 2200, "targetPosition": 0.5},
            "forwardFriction": forward_friction, "sidewaysFriction": sideways_friction}


ENGINE = {
    "MaxMotorTorque": 78,  # N m at the rear wheel before the gear: 13.3:1 in first gives ~1900 N at idle revs
    "MotorTorqueFromRpmCurve": [[0.7, 0.6], [2, 0.75], [4, 0.92], [6, 1.0], [7, 0.85]],
    "MaxRPM": 7000, "MinRPM": 1000,
    "RPMEngineToRPMWheelsFast": 15, "RPMEngineToRPMWheelsSlow": 4,
    "SpeedLimit": 0,
    "CutOffRPM": 6900, "TargetCutOffRPM": 6500, "CutOffTime": 0.1,
    "EnableTurbo": False,
    "EnableBoost": True, "BoostAmount": 6, "BoostAdditionalPower": 0.8,
    "ProbabilityBackfire": 0.25,
    "RPMToNextGear": 6600, "RPMToPrevGearDiff": 600,
}

GEARBOX = {
    # Quick arcade shifts; five gears, 13.3 (short of wheelspin) down to 4.4 overall. Top speed is
    # where the air drag takes all the drive, about 164 km/h at 6100 rpm in top; the top gear would
    # only run out of revs near 185 km/h, so boost's extra torque is real extra speed there too.
    "ChangeUpGearTime": 0.12, "ChangeDownGearTime": 0.1, "AutomaticGearBox": True,
    "GearsRatio": [2.55, 1.82, 1.38, 1.1, 0.85], "MainRatio": 5.2,
    "HasRGear": True, "ReversGearRatio": 2.5,
}

STEER = {
    "MaxSteerAngle": 30, "EnableSteerLimit": True,
    # Full lock when walking pace, a few degrees at speed: a bike turns with little steer.
    "SteerLimitCurve": [[0, 1], [5, 0.7], [15, 0.3], [30, 0.18], [50, 0.1]],
    "SteerChangeSpeedToVelocity": [[0, 150], [30, 250]],
    "SteerChangeSpeedFromVelocity": [[0, 80], [30, 120]],
    "MaxVelocityAngleForHelp": 120, "MinSpeedForHelp": 1.5,
    # A bike's slide angle is its rear tyre's slip in every turn: a strong counter-steer would
    # straighten every turn, so the help is a hint only.
    "HelpDriftIntensity": 0.05,
    # Yaw help, rad/s^2 per unit of steering: with the hand brake (read at minus the yaw rate) it
    # swings the tail into the turn; in a standstill burnout (read at the yaw rate, times 5) it
    # pivots the bike, fading out near 4 rad/s.
    "HandBrakeAngularHelpCurve": [[-6, 0.5], [-2, 2], [0, 2], [2, 1.2], [4, 0]],
    "DriftResistanceCurve": [[-5, 0], [0, 0], [5, 0]],
    "MaxSpeedForMaxAngularHelp": 20, "DriftLimitAngle": 0,
    "ABS": 1, "TCS": 0,
}

BIKE = {
    # Lean magnitude by speed: a visible lean from walking pace, ~42 degrees in fast turns.
    "SpeedRollAngle": [[0, 0], [3, 6], [10, 30], [20, 42], [40, 40], [60, 35]],
    # Roll rate by lean error: zero at zero so the bike stands still; quick for large errors.
    "RollAngualrLimit": [[0, 0], [1, 0.4], [5, 1.8], [15, 4], [45, 6], [90, 8]],
    "WheelOffsetInMaxRoll": 0.1, "MaxHeightDiffWheelsForChangeCom": 1, "TargetReverseSpeed": 3,
    # The rider's weight comes back as the nose dives, so the bike balances on its front wheel
    # near 38 degrees; easing the front brake from 15 degrees keeps a stoppie well short of that.
    "StoppieLimitAngle": 30,
}


# Half the air density times the drag area of bike and rider (about 0.5 m^2), kg/m: 640 N at
# 164 km/h, a quarter of that at 80 km/h.
AIR_DRAG = {"DragCoefficient": 0.31}


def mat(name, color, **extra):
    m = {"shader": "Standard", "name": name, "color": color}
    m.update(extra)
    return m


CHROME = mat("BikeChrome", "#C3C9D1", metallic=0.9, glossiness=0.85)
TYRE = mat("BikeTyre", "#25262B", glossiness=0.15)
BLACK = mat("BikeSeat", "#1E1F24", glossiness=0.25)
ENGINE_GREY = mat("BikeEngine", "#3E434B", metallic=0.5, glossiness=0.5)


def part(name, mesh, materials, position=None, rotation=None, shadows=True, children=None):
    o = {"name": name, "components": [
        {"type": "MeshFilter", "mesh": mesh},
        {"type": "MeshRenderer", "materials": materials, **({} if shadows else {"shadowCastingMode": "Off"})}]}
    if position:
        o["position"] = position
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    return o


def loft(sections, sides=12, roundness=2.5):
    return {"generator": "loft", "sides": sides, "roundness": roundness, "sections": sections}


def wheel_mesh(width):
    return {"generator": "wheel", "radius": WHEEL_R, "width": width, "lugs": 28, "spokes": 5}


def body_parts(body, second):
    """The frame and bodywork, fixed to the bike (bike-local metres, ground at y = 0)."""
    paint = mat("BikeBody", body, glossiness=0.75)
    trim = mat("BikeTrim", second, glossiness=0.7)
    return [
        part("SparLeft", {"generator": "box", "size": [0.05, 0.14, 0.84]}, [CHROME], [-0.12, 0.74, 0.12], [-30, 0, 0]),
        part("SparRight", {"generator": "box", "size": [0.05, 0.14, 0.84]}, [CHROME], [0.12, 0.74, 0.12], [-30, 0, 0]),
        part("Engine", loft([[-0.22, 0.30, 0.30, 0.02], [0.0, 0.34, 0.36, 0], [0.22, 0.30, 0.32, 0.03]], 8, 4), [ENGINE_GREY], [0, 0.47, 0.08]),
        part("Shock", {"generator": "cylinder", "radius": 0.035, "height": 0.3, "segments": 10},
             [mat("BikeSpring", "#F2C230", glossiness=0.6)], [0, 0.62, -0.32], [-35, 0, 0]),
        part("Exhaust", {"generator": "cylinder", "axis": "z", "radius": 0.055, "radiusTop": 0.07, "height": 0.46, "segments": 14},
             [CHROME], [0.17, 0.5, -0.58], [-14, 0, 0]),
        part("Tank", loft([[-0.2, 0.26, 0.16, 0.95], [0.0, 0.38, 0.24, 0.98], [0.25, 0.36, 0.24, 1.0], [0.44, 0.3, 0.2, 1.0]], 12, 2.4), [paint]),
        part("Fairing", loft([[0.2, 0.40, 0.44, 0.70], [0.45, 0.44, 0.46, 0.80], [0.72, 0.34, 0.34, 0.87], [0.95, 0.12, 0.12, 0.90]], 12, 2.6), [paint]),
        part("BellyPan", loft([[-0.2, 0.32, 0.14, 0.32], [0.1, 0.40, 0.20, 0.34], [0.32, 0.42, 0.30, 0.46]], 10, 3), [trim]),
        part("Windscreen", loft([[0.54, 0.34, 0.10, 1.03], [0.76, 0.24, 0.06, 1.13]], 10, 2),
             [{"shader": "Standard (Transparent)", "name": "BikeScreen", "color": [0.28, 0.36, 0.46, 0.55], "glossiness": 0.95}]),
        part("Seat", loft([[-0.62, 0.16, 0.06, 1.04], [-0.42, 0.24, 0.08, 1.0], [-0.18, 0.28, 0.08, 0.96]], 10, 3), [BLACK]),
        part("Tail", loft([[-0.9, 0.06, 0.06, 1.06], [-0.7, 0.2, 0.16, 0.98], [-0.4, 0.26, 0.2, 0.9], [-0.18, 0.28, 0.2, 0.86]], 10, 2.6), [paint]),
        part("Headlight", {"generator": "box", "size": [0.2, 0.07, 0.06]},
             [mat("BikeLamp", "#FFF6D8", emission="#FFF2C0")], [0, 0.86, 0.93], shadows=False),
        part("TailLight", {"generator": "box", "size": [0.1, 0.04, 0.04]},
             [mat("BikeBrakeLamp", "#FF3030", emission="#E01010")], [0, 1.02, -0.86], shadows=False),
    ]


TUNING_KEYS = ("ENGINE", "GEARBOX", "STEER", "BIKE", "FORWARD_FRICTION", "SIDEWAYS_FRICTION", "AIR_DRAG")


def tuned(tuning):
    """The default tuning records with `tuning`'s sub-dicts laid over them key by key."""
    base = {"ENGINE": ENGINE, "GEARBOX": GEARBOX, "STEER": STEER, "BIKE": BIKE,
            "FORWARD_FRICTION": FORWARD_FRICTION, "SIDEWAYS_FRICTION": SIDEWAYS_FRICTION, "AIR_DRAG": AIR_DRAG}
    tuning = tuning or {}
    unknown = sorted(set(tuning) - set(TUNING_KEYS))
    if unknown:
        raise ValueError("bike_template: unknown tuning record(s) %s (known: %s)" % (", ".join(unknown), ", ".join(TUNING_KEYS)))
    # A field the defaults leave out (a turbo rate, say) may be given too; the scene loader
    # names any that the record does not have.
    return {key: {**record, **(tuning.get(key) or {})} for key, record in base.items()}


@vehicle_damage_parts.with_damage_parts
@vehicle_effects.with_bike_effects
def bike_template(name, body_color, second_color="#F1F2F4", tuning=None):
    """The sport bike, named `name`, painted `body_color` and `second_color`. `tuning` may hold
    ENGINE, GEARBOX, STEER, BIKE, FORWARD_FRICTION, SIDEWAYS_FRICTION and AIR_DRAG dicts whose
    keys override the defaults one by one."""
    t = tuned(tuning)
    wheel = lambda wname, z, front: {
        "name": wname, "position": [0, WHEEL_R, z], "layer": "Vehicle",
        "components": [
            wheel_collider(t["FORWARD_FRICTION"], t["SIDEWAYS_FRICTION"]),
            {"type": "BikeWheel", "SteerPercent": 1 if front else 0, "DriveWheel": not front,
             # Most braking is at the front; the rear alone would lock early.
             "MaxBrakeTorque": 1300 if front else 200, "HandBrakeWheel": not front,
             "BrakeSpeed": 20, "Health": 100,
             "WheelView": ("../FrontFork/FrontWheelView" if front else "../SwingArmPivot/SwingArm/RearWheelView")}]}
    return {
        "name": name, "layer": "Vehicle", "tag": "PlayerBike",
        "components": [
            {"type": "Rigidbody", "mass": 220, "drag": 0.015, "angularDrag": 0.3,
             "collisionDetectionMode": "ContinuousDynamic"},
            {"type": "BikeController", "VehicleName": name,
             "Wheels": ["./FrontWheel", "./RearWheel"], "COM": "./COM",
             "FirstPersonCameraPos": "./FirstPersonCamera",
             "StartEngineInAwake": True, "StartEngineDellay": 0.5,
             "Engine": t["ENGINE"], "Gearbox": t["GEARBOX"], "Steer": t["STEER"], "Bike": t["BIKE"],
             "Handlebar": "./Handlebar", "FrontFork": "./FrontFork",
             "RearForkParent": "./SwingArmPivot", "RearFork": "./SwingArmPivot/SwingArm",
             "FrontComPosition": "./FrontCom", "RearComPosition": "./RearCom"},
            {"type": "AirDrag", **t["AIR_DRAG"]}],
        # Child order is the race scene's contract: 0 celebration, 1 and 2 rider models (one is
        # removed at spawn), then the intro camera's point, ..., and the boost effect last (child
        # 12 once a rider model is gone).
        "children": [
            {"name": "Celebration", "active": False},
            {"name": "RiderModelA"},
            {"name": "RiderModelB"},
            {"name": "CameraPoint", "position": [0, 1.3, -0.4]},
            {"name": "COM", "position": [0, 0.55, -0.08]},
            {"name": "FrontCom", "position": [0, 0.8, 0.4]},
            {"name": "RearCom", "position": [0, 0.85, -0.5]},
            {"name": "Body", "layer": "Vehicle", "components": [
                {"type": "BoxCollider", "center": [0, 0.62, 0.05], "size": [0.34, 0.5, 1.45]},
                {"type": "BoxCollider", "center": [0, 1.12, -0.2], "size": [0.4, 0.55, 0.45]}],
             "children": body_parts(body_color, second_color)},
            {"name": "Handlebar", "position": [0, 1.02, 0.48], "children": [
                part("Bars", {"generator": "cylinder", "axis": "x", "radius": 0.018, "height": 0.62, "segments": 8}, [BLACK], [0, 0.02, -0.02]),
                part("Clamp", {"generator": "box", "size": [0.24, 0.05, 0.08]}, [CHROME], [0, -0.03, 0.02])]},
            wheel("FrontWheel", AXLE_Z, True),
            wheel("RearWheel", -AXLE_Z, False),
            # The front fork's origin follows the front axle; the wheel view spins inside it.
            {"name": "FrontFork", "position": [0, WHEEL_R, AXLE_Z], "children": [
                part("FrontWheelView", wheel_mesh(0.15), [TYRE, CHROME]),
                part("ForkLeft", {"generator": "cylinder", "radius": 0.03, "height": 0.74, "segments": 10}, [CHROME], [-0.1, 0.34, -0.09], [-18, 0, 0]),
                part("ForkRight", {"generator": "cylinder", "radius": 0.03, "height": 0.74, "segments": 10}, [CHROME], [0.1, 0.34, -0.09], [-18, 0, 0]),
                part("Mudguard", loft([[-0.2, 0.16, 0.03, 0.0], [0.0, 0.18, 0.04, 0.05], [0.2, 0.14, 0.03, 0.0]], 8, 3),
                     [mat("BikeBody", body_color, glossiness=0.75)], [0, 0.26, 0.04], [10, 0, 0])]},
            # The swing-arm turns about its pivot to follow the rear axle; the rear wheel rides on it.
            {"name": "SwingArmPivot", "position": [0, 0.42, -0.1], "children": [
                {"name": "SwingArm", "children": [
                    part("Arm", {"generator": "box", "size": [0.26, 0.08, 0.62]}, [CHROME], [0, -0.05, -0.3], [-9.5, 0, 0]),
                    part("RearWheelView", wheel_mesh(0.2), [TYRE, CHROME], [0, WHEEL_R - 0.42, -AXLE_Z + 0.1])]}]},
            {"name": "FirstPersonCamera", "position": [0, 1.45, 0.05]},
            {"name": "BoostEffect", "active": False, "position": [0, 0.55, -0.95]},
        ],
    }


# --- the player's rig -------------------------------------------------------------------------
PLAYER_RIG = with_vehicle_camera(with_dashboard({
    "name": "PlayerController",
    "components": [{"type": "PlayerController", "InitializeObjects": ["./Input"], "NeedAddAudiolistinerToCar": True}],
    "children": [
        # The input-manager bindings read the keyboard (arrows or WASD, keypad 8 and 2 to lean)
        # and a game controller (left stick, triggers, buttons) alike.
        {"name": "Input", "components": [{"type": "CarControllerInput", "UseBindingsFromInputManager": True}]}],
}))

# --- the ground registry ----------------------------------------------------------------------
GROUNDS = [
    ("Asphalt", "Asphalt", 1.0),
    ("Ground", "Ground", 0.8),
    ("Sand", "Sand", 0.55),
    ("Gravel", "Gravel", 0.7),
    ("Dirt", "Dirt", 0.75),
    ("Desert", "Desert", 0.6),
]
GROUND_REGISTRY = vehicle_effects.add_ground_effects({
    "name": "GroundDetection",
    "components": [{"type": "GroundDetection", "DefaultGroundType": "Asphalt",
                    "Configs": [{"Caption": c, "GroundType": t, "WheelStiffness": s,
                                 "TemperatureDependent": t == "Asphalt", "SpeedDependent": t != "Asphalt"}
                                for c, t, s in GROUNDS]}],
})

# --- the test track ---------------------------------------------------------------------------
# A 400 m x 4000 m asphalt plane from z = -1000 to 3000, top at y = 0: 3 km of straight ahead
# of the Straight spawn, room to reach top speed and then boost past it.


SURFACE = {
    "Asphalt": mat("TrackAsphalt", "#6B7078", glossiness=0.1),
    "Sand": mat("TrackSand", "#E2C98A", glossiness=0.02),
    "Gravel": mat("TrackGravel", "#9A9088", glossiness=0.05),
    "Ramp": mat("TrackRamp", "#F2C230", glossiness=0.3),
}


def box(name, center, size, rotation=None, ground=None, layer="Track", look=None, visible=True):
    look = look or ground or "Asphalt"
    o = {"name": name, "layer": layer, "position": center, "components": [{"type": "BoxCollider", "size": size}]}
    if visible:
        o["components"] += [{"type": "MeshFilter", "mesh": {"generator": "box", "size": size}},
                            {"type": "MeshRenderer", "materials": [SURFACE[look]], "shadowCastingMode": "Off"}]
    if rotation:
        o["rotation"] = rotation
    if ground:
        o["components"].append({"type": "ObjectGroundEntity", "GroundType": ground})
    return o


def slab(name, z0, y0, z1, y1, width, x, thickness=0.4):
    """A plank whose top runs from (z0, y0) to (z1, y1)."""
    length = math.hypot(z1 - z0, y1 - y0)
    angle = math.degrees(math.atan2(y1 - y0, z1 - z0))
    nz, ny = -math.sin(math.radians(angle)), math.cos(math.radians(angle))
    cz, cy = (z0 + z1) / 2 - nz * thickness / 2, (y0 + y1) / 2 - ny * thickness / 2
    return box(name, [x, round(cy, 4), round(cz, 4)], [width, thickness, round(length, 4)], [round(-angle, 4), 0, 0],
               ground="Asphalt", look="Ramp")


def spawn(name, pos, heading=0):
    return {"name": name, "tag": "Respawn", "position": pos, "rotation": [0, heading, 0]}


RAMP_X, RAMP_Z, RAMP_H, RAMP_DEG, GAP = 100.0, 150.0, 2.0, 15.0, 10.0
ramp_run = RAMP_H / math.tan(math.radians(RAMP_DEG))
lip = RAMP_Z + ramp_run
landing_deg = 6.0
landing_run = RAMP_H / math.tan(math.radians(landing_deg))

def marking(name, mesh, position, rotation=None):
    o = {"name": name, "position": position, "components": [
        {"type": "MeshFilter", "mesh": mesh},
        {"type": "MeshRenderer", "materials": [mat("TrackMarking", "#FFFFFF", glossiness=0.1)], "shadowCastingMode": "Off"}]}
    if rotation:
        o["rotation"] = rotation
    return o


def test_track():
    return {"objects": [
        # Escape goes back to the main menu.
        {"name": "Back", "components": [{"type": "SceneLink", "escapeTo": "MainMenu"}]},
        {"name": "RenderSettings", "components": [
            {"type": "SceneRenderSettings", "ambientMode": "Trilight",
             "ambientSkyColor": "#8AA6CC", "ambientEquatorColor": "#767E88", "ambientGroundColor": "#4A4940",
             "fog": True, "fogMode": "Linear", "fogColor": "#C9DDF0", "fogStartDistance": 120, "fogEndDistance": 700,
             "skybox": {"shader": "Skybox/Procedural", "name": "TestTrackSky",
                        "properties": {"_SkyTint": "#3F7FD6", "_HorizonColor": "#CFE2F5", "_GroundColor": "#8E9AA6",
                                       "_CloudCover": 0.4, "_Exposure": 1.0}},
             "sun": "Sun"}]},
        {"name": "Sun", "rotation": [48, 35, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": "#FFF1DC", "intensity": 1.3, "shadows": "Soft", "shadowStrength": 0.8}]},
        # A plain chase view; the game's camera rig replaces it in the race scenes.
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": 900},
            {"type": "AudioListener"},
            {"type": "SimpleChaseView"}]},
        spawn("Straight", [0, 0.05, 0]),
        spawn("Curve", [-130, 0.05, 120]),
        spawn("Ramp", [RAMP_X, 0.05, 0]),
        spawn("Sand", [-100, 0.05, -340]),
        spawn("Gravel", [100, 0.05, -340]),
        # Crash tests: one in the gap after the ramp facing the hollow under its plank, one facing
        # the landing deck's front face.
        spawn("UnderRamp", [RAMP_X, 0.05, lip + 7.5], 180),
        spawn("DeckWall", [RAMP_X, 0.05, lip + 1.5]),
        {"template": "GroundDetection"},
        {"name": "GameController", "components": [{"type": "GameController"}, {"type": "BindPlayerAtStart"}]},
        # Seen as a finely divided plane: fog and light are worked per vertex, so one huge face would
        # wash out as if it were all far away.
        {**box("Asphalt", [0, -0.5, 1000], [400, 1, 4000], ground="Asphalt", visible=False), "children": [
            {"name": "Surface", "position": [0, 0.5, 0], "components": [
                {"type": "MeshFilter", "mesh": {"generator": "plane", "width": 400, "depth": 4000, "subdivisions": 120}},
                {"type": "MeshRenderer", "materials": [SURFACE["Asphalt"]], "shadowCastingMode": "Off"}]}]},
        # The curve: a flat ring of 30 m radius around (-100, 0, 200), entered heading +z at x = -130
        # after an 80 m run-up from its spawn point; its marking is a thin asphalt annulus.
        {"name": "CurveCentre", "position": [-100, 0, 200]},
        # Painted guides: the straight lane, the curve's ring and its run-up.
        marking("StraightLine", {"generator": "box", "size": [0.25, 0.01, 3000]}, [0, 0.006, 1500]),
        marking("CurveRunUp", {"generator": "box", "size": [0.25, 0.01, 80]}, [-130, 0.006, 160]),
        {"name": "CurveRing", "position": [-130, 0.012, 200], "components": [
            {"type": "MeshFilter", "mesh": {"generator": "trackCurve", "radius": 30, "angle": 360, "width": 6,
                                            "thickness": 0.01, "kerbWidth": 0.5, "segments": 96}},
            {"type": "MeshRenderer", "materials": [mat("TrackDeck", "#FFFFFF", glossiness=0.1)], "shadowCastingMode": "Off"}]},
        marking("RampLine", {"generator": "box", "size": [0.25, 0.01, 150]}, [RAMP_X, 0.006, 75]),
        slab("RampUp", RAMP_Z, 0.0, lip, RAMP_H, 8, RAMP_X),
        # The landing: a 12 m deck level with the lip, then a long gentle slope back to the ground.
        box("LandingDeck", [RAMP_X, RAMP_H / 2, lip + GAP + 6], [10, RAMP_H, 12], ground="Asphalt", look="Ramp"),
        slab("Landing", lip + GAP + 12, RAMP_H, lip + GAP + 12 + landing_run, 0.0, 10, RAMP_X),
        # Loose surfaces: a 5 mm step above the asphalt, marked by their ground type.
        box("SandPatch", [-100, -0.195, -300], [60, 0.4, 120], ground="Sand"),
        box("GravelPatch", [100, -0.195, -300], [60, 0.4, 120], ground="Gravel"),
    ]}


if __name__ == "__main__":
    write("templates/BikeSport.json", rider_rig.seat_rider(bike_template("BikeSport", "#E23B2E"), CHROME))
    write("templates/PlayerController.json", PLAYER_RIG)
    write("templates/GroundDetection.json", GROUND_REGISTRY)
    scene = test_track()
    player_rigs.add_touch_content(write, scene)
    vehicle_damage_parts.add_crash_area(scene)
    write("scenes/TestTrack.json", scene)
    print("ramp lip at z = %.2f, landing from z = %.2f to %.2f" % (lip, lip + GAP, lip + GAP + 12 + landing_run))
