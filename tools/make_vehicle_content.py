#!/usr/bin/env python3
"""Writes the bike template, the player rig, the ground registry and the TestTrack scene.

The numbers live here, with their reasons; the JSON in content/ is what this prints. Run it
from the repository root after changing a value: python3 tools/make_vehicle_content.py
"""
import json
import math
import os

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

FORWARD_FRICTION = {"extremumSlip": 0.25, "extremumValue": 2.0, "asymptoteSlip": 0.7, "asymptoteValue": 1.3, "stiffness": 1}
SIDEWAYS_FRICTION = {"extremumSlip": 0.3, "extremumValue": 1.3, "asymptoteSlip": 0.7, "asymptoteValue": 1.0, "stiffness": 1}


def wheel_collider():
    return {"type": "WheelCollider", "radius": WHEEL_R, "mass": 15, "wheelDampingRate": 0.25,
            "suspensionDistance": TRAVEL, "forceAppPointDistance": 0.5, "center": [0, 0.1, 0],
            # Soft enough for landings (2.5 Hz on the ~110 kg each wheel carries), damped near critical.
            "suspensionSpring": {"spring": 15000, "damper": 2200, "targetPosition": 0.5},
            "forwardFriction": FORWARD_FRICTION, "sidewaysFriction": SIDEWAYS_FRICTION}


ENGINE = {
    "MaxMotorTorque": 70,  # N m at the rear wheel before the gear: 14:1 in first gives ~2100 N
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
    # Quick arcade shifts; five gears, 14.0 down to 5.2 overall. Top speed is where the top gear
    # runs out of revs: (7000 + 400) / 5.2 wheel rpm at 0.32 m, about 165 km/h.
    "ChangeUpGearTime": 0.12, "ChangeDownGearTime": 0.1, "AutomaticGearBox": True,
    "GearsRatio": [2.7, 1.85, 1.4, 1.17, 1.0], "MainRatio": 5.2,
    "HasRGear": True, "ReversGearRatio": 2.5,
}

STEER = {
    "MaxSteerAngle": 30, "EnableSteerLimit": True,
    # Full lock when walking pace, a few degrees at speed: a bike turns with little steer.
    "SteerLimitCurve": [[0, 1], [5, 0.7], [15, 0.4], [30, 0.18], [50, 0.1]],
    "SteerChangeSpeedToVelocity": [[0, 150], [30, 250]],
    "SteerChangeSpeedFromVelocity": [[0, 80], [30, 120]],
    "MaxVelocityAngleForHelp": 120, "MinSpeedForHelp": 1.5,
    # A bike's slide angle is its rear tyre's slip in every turn: a strong counter-steer would
    # straighten every turn, so the help is a hint only.
    "HelpDriftIntensity": 0.05,
    "HandBrakeAngularHelpCurve": [[-5, -4], [0, 0], [5, 4]],
    "DriftResistanceCurve": [[-5, 0], [0, 0], [5, 0]],
    "MaxSpeedForMaxAngularHelp": 20, "DriftLimitAngle": 0,
    "ABS": 1, "TCS": 0.2,
}

BIKE = {
    # Lean magnitude by speed: a visible lean from walking pace, ~42 degrees in fast turns.
    "SpeedRollAngle": [[0, 0], [3, 6], [10, 30], [20, 42], [40, 40], [60, 35]],
    # Roll rate by lean error: zero at zero so the bike stands still; quick for large errors.
    "RollAngualrLimit": [[0, 0], [1, 0.4], [5, 1.8], [15, 4], [45, 6], [90, 8]],
    "WheelOffsetInMaxRoll": 0.1, "MaxHeightDiffWheelsForChangeCom": 1, "TargetReverseSpeed": 3,
}


def bike_template(name, body_color):
    wheel = lambda wname, z, front: {
        "name": wname, "position": [0, WHEEL_R, z], "layer": "Vehicle",
        "components": [
            wheel_collider(),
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
             "Engine": ENGINE, "Gearbox": GEARBOX, "Steer": STEER, "Bike": BIKE,
             "Handlebar": "./Handlebar", "FrontFork": "./FrontFork",
             "RearForkParent": "./SwingArmPivot", "RearFork": "./SwingArmPivot/SwingArm",
             "FrontComPosition": "./FrontCom", "RearComPosition": "./RearCom"}],
        # Child order is the race scene's contract: 0 celebration, 1 and 2 rider models (one is
        # removed at spawn), then the intro camera's point, ..., and the boost effect last (child
        # 12 once a rider model is gone).
        "children": [
            {"name": "Celebration", "active": False},
            {"name": "RiderModelA"},
            {"name": "RiderModelB"},
            {"name": "CameraPoint", "position": [0, 1.3, -0.4]},
            {"name": "COM", "position": [0, 0.55, -0.08]},
            {"name": "FrontCom", "position": [0, 0.5, 0.38]},
            {"name": "RearCom", "position": [0, 0.6, -0.42]},
            {"name": "Body", "layer": "Vehicle", "components": [
                {"type": "BoxCollider", "center": [0, 0.62, 0.05], "size": [0.34, 0.5, 1.45]},
                {"type": "BoxCollider", "center": [0, 1.12, -0.2], "size": [0.4, 0.55, 0.45]}]},
            {"name": "Handlebar", "position": [0, 1.02, 0.48]},
            wheel("FrontWheel", AXLE_Z, True),
            wheel("RearWheel", -AXLE_Z, False),
            {"name": "FrontFork", "position": [0, WHEEL_R, AXLE_Z], "children": [
                {"name": "FrontWheelView"}]},
            {"name": "SwingArmPivot", "position": [0, 0.42, -0.1], "children": [
                {"name": "SwingArm", "children": [
                    {"name": "RearWheelView", "position": [0, WHEEL_R - 0.42, -AXLE_Z + 0.1]}]}]},
            {"name": "FirstPersonCamera", "position": [0, 1.45, 0.05]},
            {"name": "BoostEffect", "active": False, "position": [0, 0.55, -0.95]},
        ],
    }


write("templates/BikeSport.json", bike_template("BikeSport", "#E23B2E"))

# --- the player's rig -------------------------------------------------------------------------
write("templates/PlayerController.json", {
    "name": "PlayerController",
    "components": [{"type": "PlayerController", "InitializeObjects": ["./Input"], "NeedAddAudiolistinerToCar": True}],
    "children": [
        # The input-manager bindings read the keyboard (arrows or WASD, keypad 8 and 2 to lean)
        # and a game controller (left stick, triggers, buttons) alike.
        {"name": "Input", "components": [{"type": "CarControllerInput", "UseBindingsFromInputManager": True}]}],
})

# --- the ground registry ----------------------------------------------------------------------
GROUNDS = [
    ("Asphalt", "Asphalt", 1.0),
    ("Ground", "Ground", 0.8),
    ("Sand", "Sand", 0.55),
    ("Gravel", "Gravel", 0.7),
    ("Dirt", "Dirt", 0.75),
    ("Desert", "Desert", 0.6),
]
write("templates/GroundDetection.json", {
    "name": "GroundDetection",
    "components": [{"type": "GroundDetection", "DefaultGroundType": "Asphalt",
                    "Configs": [{"Caption": c, "GroundType": t, "WheelStiffness": s,
                                 "TemperatureDependent": t == "Asphalt", "SpeedDependent": t != "Asphalt"}
                                for c, t, s in GROUNDS]}],
})

# --- the test track ---------------------------------------------------------------------------
# A 400 m x 2000 m asphalt plane centred on the origin, top at y = 0.


def box(name, center, size, rotation=None, ground=None, layer="Track"):
    o = {"name": name, "layer": layer, "position": center,
         "components": [{"type": "BoxCollider", "size": size}]}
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
               ground="Asphalt")


def spawn(name, pos, heading=0):
    return {"name": name, "tag": "Respawn", "position": pos, "rotation": [0, heading, 0]}


RAMP_X, RAMP_Z, RAMP_H, RAMP_DEG, GAP = 100.0, 150.0, 2.0, 15.0, 10.0
ramp_run = RAMP_H / math.tan(math.radians(RAMP_DEG))
lip = RAMP_Z + ramp_run
landing_deg = 6.0
landing_run = RAMP_H / math.tan(math.radians(landing_deg))

scene = {"objects": [
    spawn("Straight", [0, 0.05, 0]),
    spawn("Curve", [-130, 0.05, 120]),
    spawn("Ramp", [RAMP_X, 0.05, 0]),
    spawn("Sand", [-100, 0.05, -340]),
    spawn("Gravel", [100, 0.05, -340]),
    {"template": "GroundDetection"},
    {"name": "GameController", "components": [{"type": "GameController"}, {"type": "BindPlayerAtStart"}]},
    box("Asphalt", [0, -0.5, 0], [400, 1, 2000], ground="Asphalt"),
    # The curve: a flat ring of 30 m radius around (-100, 0, 200), entered heading +z at x = -130
    # after an 80 m run-up from its spawn point; its marking is a thin asphalt annulus.
    {"name": "CurveCentre", "position": [-100, 0, 200]},
    slab("RampUp", RAMP_Z, 0.0, lip, RAMP_H, 8, RAMP_X),
    # The landing: a 12 m deck level with the lip, then a long gentle slope back to the ground.
    box("LandingDeck", [RAMP_X, RAMP_H / 2, lip + GAP + 6], [10, RAMP_H, 12], ground="Asphalt"),
    slab("Landing", lip + GAP + 12, RAMP_H, lip + GAP + 12 + landing_run, 0.0, 10, RAMP_X),
    # Loose surfaces: a 5 mm step above the asphalt, marked by their ground type.
    box("SandPatch", [-100, -0.195, -300], [60, 0.4, 120], ground="Sand"),
    box("GravelPatch", [100, -0.195, -300], [60, 0.4, 120], ground="Gravel"),
]}
write("scenes/TestTrack.json", scene)

print("ramp lip at z = %.2f, landing from z = %.2f to %.2f" % (lip, lip + GAP, lip + GAP + 12 + landing_run))
