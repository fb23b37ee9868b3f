"""The CarPark's vehicles for make_carpark_content.py: the pickup (engine, gearbox and steering
tuning, wheels, lamps, glass, damage, sound and effects) and its box trailer. Importing this module
does no work; pickup() and trailer() build the finished templates.
"""
import json

import vehicle_damage_parts
import vehicle_effects


mat = vehicle_damage_parts.mat


def part(name, mesh, materials, position=None, rotation=None, shadows=True, children=None, extra=None):
    return vehicle_damage_parts.part(name, mesh, materials, position, rotation, components=extra, children=children,
                                     shadows=shadows)


def box(size):
    return {"generator": "box", "size": size}


def loft(sections, sides=12, roundness=3.5):
    return {"generator": "loft", "sides": sides, "roundness": roundness, "sections": sections}


# --- the pickup ------------------------------------------------------------------------------
# A 4.9 m pickup with a 3 m wheelbase on 0.38 m wheels, 1600 kg, rear-wheel drive. Wheel objects
# sit at the axles; each collider's centre (full compression) is 0.12 m above, and half the
# 0.24 m travel is used at rest, so the root stands on the ground.
CAR_R = 0.38
CAR_TRAVEL = 0.24
CAR_FRONT_Z, CAR_REAR_Z, CAR_TRACK = 1.5, -1.45, 0.8
CAR_MASS = 1600
CAR_HITCH = [0, 0.62, -2.78]

CAR_ENGINE = {
    # 300 N m over two rear wheels: 12.2:1 in first gives about 4.8 kN, 0.3 g, brisk but
    # within the tyres' grip on asphalt.
    "MaxMotorTorque": 300,
    "MotorTorqueFromRpmCurve": [[0.8, 0.65], [2, 0.9], [3.5, 1.0], [5, 0.93], [6, 0.78]],
    "MaxRPM": 6000, "MinRPM": 800,
    "RPMEngineToRPMWheelsFast": 12, "RPMEngineToRPMWheelsSlow": 4,
    # Full torque to 25 m/s (90 km/h), none at 50 m/s.
    "SpeedLimit": 50,
    "CutOffRPM": 5800, "TargetCutOffRPM": 5400, "CutOffTime": 0.12,
    "EnableTurbo": True, "TurboIncreaseSpeed": 2, "TurboDecreaseSpeed": 8, "TurboAdditionalTorque": 0.15,
    "EnableBoost": False, "BoostAmount": 0, "BoostAdditionalPower": 0,
    "ProbabilityBackfire": 0.05,
    "RPMToNextGear": 5200, "RPMToPrevGearDiff": 700,
}

CAR_GEARBOX = {
    # Four gears, 12.2 down to 3.7 overall; reverse 12.6 for backing up to a trailer slowly.
    "ChangeUpGearTime": 0.35, "ChangeDownGearTime": 0.25, "AutomaticGearBox": True,
    "GearsRatio": [3.3, 2.0, 1.4, 1.0], "MainRatio": 3.7,
    "HasRGear": True, "ReversGearRatio": 3.4,
}

CAR_STEER = {
    "MaxSteerAngle": 36, "EnableSteerLimit": True,
    # Full lock when parking, a quarter of it at highway speed.
    "SteerLimitCurve": [[0, 1], [6, 0.8], [15, 0.45], [30, 0.25]],
    "SteerChangeSpeedToVelocity": [[0, 110], [30, 180]],
    "SteerChangeSpeedFromVelocity": [[0, 60], [30, 100]],
    "MaxVelocityAngleForHelp": 120, "MinSpeedForHelp": 2,
    # A car slides rarely; when it does, the wheels turn into the slide by half its angle.
    "HelpDriftIntensity": 0.5,
    "HandBrakeAngularHelpCurve": [[-4, -2], [0, 0], [4, 2]],
    "DriftResistanceCurve": [[-4, -1], [0, 0], [4, 1]],
    "MaxSpeedForMaxAngularHelp": 20, "DriftLimitAngle": 45,
    "ABS": 1, "TCS": 1,
}

CAR_FORWARD_FRICTION = {"extremumSlip": 0.3, "extremumValue": 1.25, "asymptoteSlip": 0.9, "asymptoteValue": 0.9, "stiffness": 1}
CAR_SIDEWAYS_FRICTION = {"extremumSlip": 0.25, "extremumValue": 1.15, "asymptoteSlip": 0.7, "asymptoteValue": 0.85, "stiffness": 1}

PAINT = mat("PickupPaint", "#2F7FD8", glossiness=0.75)
PAINT_DARK = mat("PickupTrim", "#20242C", glossiness=0.35)
CHROME = mat("PickupChrome", "#C3C9D1", metallic=0.9, glossiness=0.85)
TYRE = mat("PickupTyre", "#25262B", glossiness=0.15)
GLASS = {"shader": "Standard (Transparent)", "name": "PickupGlass", "color": [0.3, 0.38, 0.46, 0.4], "glossiness": 0.95}


def wheel_collider(radius, travel, spring, damper, mass):
    return {"type": "WheelCollider", "radius": radius, "mass": mass, "wheelDampingRate": 0.4,
            "suspensionDistance": travel, "forceAppPointDistance": 0.15, "center": [0, travel / 2, 0],
            "suspensionSpring": {"spring": spring, "damper": damper, "targetPosition": 0.5},
            "forwardFriction": CAR_FORWARD_FRICTION, "sidewaysFriction": CAR_SIDEWAYS_FRICTION}


def wheel_mesh(radius, width):
    return {"generator": "wheel", "radius": radius, "width": width, "lugs": 32, "spokes": 6}


def car_wheel(name, x, z, front):
    # Each wheel carries a quarter of the car: 400 kg at 1.6 Hz (k = w^2 m), damped at 0.8.
    return {"name": name, "position": [x, CAR_R, z], "layer": "Vehicle", "components": [
        wheel_collider(CAR_R, CAR_TRAVEL, 40000, 6400, 22),
        {"type": "Wheel", "SteerPercent": 1 if front else 0, "DriveWheel": not front,
         "MaxBrakeTorque": 2600 if front else 1600, "HandBrakeWheel": not front, "BrakeSpeed": 8,
         "AntiRollBar": 1.5, "AntiRollWheel": "../" + name.replace("Left", "Right") if "Left" in name
         else "../" + name.replace("Right", "Left"),
         "MaxSuspensionWheelAngle": 3, "WheelView": "./View"}],
        "children": [part("View", wheel_mesh(CAR_R, 0.26), [TYRE, CHROME])]}


def lamp(name, kind, position, size, off_color, on_color, light=None):
    """A lamp: its mesh shows the unlit glass until the lighting switches it on."""
    o = part(name, box(size), [mat(name + "Glass", off_color, glossiness=0.9)], position, shadows=False)
    o["lamp"] = {"kind": kind, "on": on_color}
    if light:
        o["children"] = [{"name": "Light", "active": False, "position": light["offset"], "components": [
            {"type": "Light", "lightType": "Point", "color": light["color"], "intensity": light["intensity"],
             "range": light["range"]}]}]
    return o


def car_lamps():
    head = {"offset": [0, 0.1, 3.2], "color": "#FFF1D6", "intensity": 2.2, "range": 12}
    brake = {"offset": [0, 0.1, -1.0], "color": "#FF2A1A", "intensity": 1.4, "range": 4}
    rev = {"offset": [0.86, 0.2, -2.0], "color": "#F4F6FF", "intensity": 1.6, "range": 7}
    lamps = []
    for side, x in (("Left", -1), ("Right", 1)):
        lamps += [
            lamp("HeadLamp" + side, "Main", [x * 0.64, 0.86, 2.46], [0.34, 0.14, 0.04], "#C9CCD2", "#FFF6DA", head),
            lamp("FrontTurn" + side, "Turn" + side, [x * 0.9, 0.86, 2.42], [0.12, 0.1, 0.04], "#B07A2A", "#FFA41C"),
            lamp("TailLamp" + side, "Brake", [x * 0.84, 1.0, -2.47], [0.16, 0.24, 0.04], "#6A1C1C", "#FF2A1A",
                 brake if x < 0 else None),
            lamp("ReverseLamp" + side, "Reverse", [x * 0.84, 0.8, -2.47], [0.16, 0.08, 0.04], "#A7A9AE", "#F4F6FF",
                 rev if x < 0 else None),
            lamp("RearTurn" + side, "Turn" + side, [x * 0.84, 1.18, -2.47], [0.16, 0.08, 0.04], "#8A5A22", "#FFA41C"),
        ]
    return lamps


def car_body():
    return [
        part("Lower", loft([[-2.47, 1.86, 0.5, 0.8], [-2.35, 1.9, 0.56, 0.79], [1.95, 1.9, 0.56, 0.79],
                            [2.38, 1.84, 0.44, 0.75], [2.48, 1.7, 0.3, 0.71]], 12, 4.5), [PAINT]),
        part("Cab", loft([[-0.42, 1.74, 0.72, 1.42], [0.86, 1.74, 0.72, 1.42], [1.32, 1.64, 0.46, 1.29]], 12, 4), [PAINT]),
        part("Windscreen", box([1.56, 0.5, 0.02]), [GLASS], [0, 1.46, 1.1], [-48, 0, 0], shadows=False),
        part("RearWindow", box([1.4, 0.38, 0.02]), [GLASS], [0, 1.5, -0.435], shadows=False),
        part("SideWindowLeft", box([0.02, 0.4, 1.2]), [GLASS], [-0.875, 1.5, 0.35], shadows=False),
        part("SideWindowRight", box([0.02, 0.4, 1.2]), [GLASS], [0.875, 1.5, 0.35], shadows=False),
        part("BedLeft", box([0.08, 0.4, 1.98]), [PAINT], [-0.91, 1.26, -1.46]),
        part("BedRight", box([0.08, 0.4, 1.98]), [PAINT], [0.91, 1.26, -1.46]),
        part("Tailgate", box([1.82, 0.4, 0.08]), [PAINT], [0, 1.26, -2.42]),
        part("BedFloor", box([1.74, 0.02, 1.94]), [PAINT_DARK], [0, 1.075, -1.46]),
        part("BumperFront", box([1.94, 0.22, 0.2]), [PAINT_DARK], [0, 0.56, 2.5]),
        part("BumperRear", box([1.94, 0.2, 0.18]), [PAINT_DARK], [0, 0.56, -2.5]),
        part("Grille", box([1.0, 0.22, 0.02]), [PAINT_DARK], [0, 0.84, 2.47]),
        part("MirrorLeft", box([0.2, 0.16, 0.08]), [PAINT_DARK], [-1.0, 1.44, 1.12]),
        part("MirrorRight", box([0.2, 0.16, 0.08]), [PAINT_DARK], [1.0, 1.44, 1.12]),
        part("Dashboard", box([1.6, 0.16, 0.4]), [PAINT_DARK], [0, 1.16, 1.02], shadows=False),
        part("TowBar", box([0.12, 0.1, 0.32]), [PAINT_DARK], [0, 0.55, -2.66]),
        part("TowBall", {"generator": "sphere", "radius": 0.05, "segments": 12, "rings": 8}, [CHROME], CAR_HITCH),
    ]


# Where the pickup's effects sit (car-local metres): the exhaust under the rear bumper, the smoke
# from under the bonnet.
CAR_EXHAUST = [0.62, 0.36, -2.56]
CAR_ENGINE_BAY = [0, 1.0, 1.9]


def with_car_effects(car):
    """The vehicle sound and effects set-up of the bikes, on the pickup: its engine note follows
    the pickup's own RPM band, and the exhaust and smoke sit where a pickup has them."""
    engine_only = {"components": [{"type": "BikeController", "Engine": CAR_ENGINE}]}
    sound = vehicle_effects._sound(engine_only)
    effects = vehicle_effects._effects()
    for child in effects["children"]:
        if child.get("position") == vehicle_effects.EXHAUST_TIP:
            child["position"] = CAR_EXHAUST
        elif child.get("position") == vehicle_effects.ENGINE_BLOCK:
            child["position"] = CAR_ENGINE_BAY
    car["children"] += [sound, effects]
    return car


def car_template():
    return {
        "name": "CarPickup", "layer": "Vehicle",
        "components": [
            {"type": "Rigidbody", "mass": CAR_MASS, "drag": 0.02, "angularDrag": 0.6,
             "collisionDetectionMode": "ContinuousDynamic"},
            {"type": "CarController", "VehicleName": "Pickup",
             "Wheels": ["./WheelFrontLeft", "./WheelFrontRight", "./WheelRearLeft", "./WheelRearRight"],
             "COM": "./COM", "FirstPersonCameraPos": "./DriverEyes",
             "TrailerConnectorMask": ["TrailerConnector"], "TrailerConnectorPosition": "./Hitch",
             "SteerWheel": "./SteeringWheel", "SteerWheelMaxAngle": 400,
             "StartEngineInAwake": False, "StartEngineDellay": 0.6,
             "Engine": CAR_ENGINE, "Gearbox": CAR_GEARBOX, "Steer": CAR_STEER},
            {"type": "CarLighting", "TurnsSwitchHalfRepeatTime": 0.4}],
        "children": [
            # Low and a little forward: the engine is in front, and a low centre keeps it on its wheels.
            {"name": "COM", "position": [0, 0.55, 0.2]},
            # The driver sits on the left; getting out puts the character on that side.
            {"name": "DriverEyes", "position": [-0.4, 1.5, 0.5]},
            {"name": "Hitch", "position": CAR_HITCH},
            {"name": "Body", "layer": "Vehicle", "components": [
                {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.9, 0.56, 4.96]},
                {"type": "BoxCollider", "center": [0, 1.42, 0.44], "size": [1.74, 0.72, 1.74]},
                {"type": "BoxCollider", "center": [-0.91, 1.26, -1.46], "size": [0.08, 0.4, 1.98]},
                {"type": "BoxCollider", "center": [0.91, 1.26, -1.46], "size": [0.08, 0.4, 1.98]},
                {"type": "BoxCollider", "center": [0, 1.26, -2.42], "size": [1.82, 0.4, 0.08]}],
             "children": car_body()},
            # Reaches a trailer's coupling within about a metre of the ball; hitching closes the gap.
            {"name": "HitchZone", "layer": "Vehicle", "position": CAR_HITCH, "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": 1.0}]},
            {"name": "SteeringWheel", "position": [-0.4, 1.2, 0.9], "rotation": [-62, 0, 0], "children": [
                part("Rim", {"generator": "cylinder", "radius": 0.16, "height": 0.03, "segments": 18}, [PAINT_DARK],
                     shadows=False)]},
            {"name": "Lamps", "children": car_lamps()},
            car_wheel("WheelFrontLeft", -CAR_TRACK, CAR_FRONT_Z, True),
            car_wheel("WheelFrontRight", CAR_TRACK, CAR_FRONT_Z, True),
            car_wheel("WheelRearLeft", -CAR_TRACK, CAR_REAR_Z, False),
            car_wheel("WheelRearRight", CAR_TRACK, CAR_REAR_Z, False),
        ],
    }


# --- the trailer ------------------------------------------------------------------------------
# A 2.7 m box trailer on one axle, 350 kg, its centre of mass a little ahead of the axle so the
# drawbar rests on the support leg (parked) or the car's ball (towed). The coupling stands at the
# ball's height.
TRAILER_R = 0.33
TRAILER_TRAVEL = 0.2
TRAILER_HITCH = [0, CAR_HITCH[1], 2.42]
LEG_DOWN = [0, 0.31, 2.05]
LEG_UP = [0, 0.62, 2.05]

TRAILER_PAINT = mat("TrailerPaint", "#D9DCE1", glossiness=0.45)
TRAILER_FRAME = mat("TrailerFrame", "#3A3F47", glossiness=0.35)


def trailer_wheel(name, x):
    # 175 kg a wheel at 1.8 Hz.
    return {"name": name, "position": [x, TRAILER_R, 0], "layer": "Vehicle", "components": [
        wheel_collider(TRAILER_R, TRAILER_TRAVEL, 22000, 2800, 14),
        {"type": "Wheel", "MaxBrakeTorque": 900, "BrakeSpeed": 8, "WheelView": "./View"}],
        "children": [part("View", wheel_mesh(TRAILER_R, 0.2), [TYRE, CHROME])]}


def trailer_lamps():
    brake = {"offset": [0, 0.1, -0.8], "color": "#FF2A1A", "intensity": 1.2, "range": 3.5}
    lamps = []
    for side, x in (("Left", -1), ("Right", 1)):
        lamps += [
            lamp("TailLamp" + side, "Brake", [x * 0.72, 0.62, -1.57], [0.2, 0.1, 0.04], "#6A1C1C", "#FF2A1A",
                 brake if x < 0 else None),
            lamp("Turn" + side, "Turn" + side, [x * 0.86, 0.62, -1.57], [0.08, 0.1, 0.04], "#8A5A22", "#FFA41C"),
        ]
    return lamps


def trailer_template():
    return {
        "name": "CarTrailer", "layer": "Vehicle",
        "components": [
            {"type": "Rigidbody", "mass": 350, "drag": 0.02, "angularDrag": 0.4,
             "collisionDetectionMode": "ContinuousDynamic"},
            {"type": "TrailerController", "VehicleName": "Trailer",
             "Wheels": ["./WheelLeft", "./WheelRight"], "COM": "./COM",
             "TrailerConnectorPosition": "./Hitch", "TrailerSupportObject": "./SupportLeg",
             "ConnectedSupportPosition": LEG_UP, "DisconnectedSupportPosition": LEG_DOWN,
             "ConnectSpeed": 2},
            {"type": "CarLighting", "TurnsSwitchHalfRepeatTime": 0.4}],
        "children": [
            {"name": "COM", "position": [0, 0.5, 0.2]},
            {"name": "Hitch", "position": TRAILER_HITCH},
            # What the car's hitch zone feels: a small ball at the coupling.
            {"name": "Connector", "layer": "TrailerConnector", "position": TRAILER_HITCH, "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.15}]},
            {"name": "Body", "layer": "Vehicle", "components": [
                {"type": "BoxCollider", "center": [0, 0.62, -0.2], "size": [1.72, 0.14, 2.7]},
                {"type": "BoxCollider", "center": [-0.84, 0.88, -0.2], "size": [0.05, 0.38, 2.7]},
                {"type": "BoxCollider", "center": [0.84, 0.88, -0.2], "size": [0.05, 0.38, 2.7]},
                {"type": "BoxCollider", "center": [0, 0.88, 1.13], "size": [1.72, 0.38, 0.05]},
                {"type": "BoxCollider", "center": [0, 0.88, -1.53], "size": [1.72, 0.38, 0.05]},
                {"type": "BoxCollider", "center": [0, 0.58, 1.8], "size": [0.12, 0.1, 1.3]}],
             "children": [
                 part("Floor", box([1.72, 0.14, 2.7]), [TRAILER_FRAME], [0, 0.62, -0.2]),
                 part("SideLeft", box([0.05, 0.38, 2.7]), [TRAILER_PAINT], [-0.84, 0.88, -0.2]),
                 part("SideRight", box([0.05, 0.38, 2.7]), [TRAILER_PAINT], [0.84, 0.88, -0.2]),
                 part("Front", box([1.72, 0.38, 0.05]), [TRAILER_PAINT], [0, 0.88, 1.13]),
                 part("Back", box([1.72, 0.38, 0.05]), [TRAILER_PAINT], [0, 0.88, -1.53]),
                 part("Drawbar", box([0.12, 0.1, 1.3]), [TRAILER_FRAME], [0, 0.58, 1.8]),
                 part("Coupling", box([0.14, 0.12, 0.22]), [CHROME], [0, TRAILER_HITCH[1] + 0.02, 2.34]),
                 part("GuardLeft", loft([[-0.45, 0.24, 0.08, 0.78], [0, 0.24, 0.1, 0.82], [0.45, 0.24, 0.08, 0.78]], 8, 3),
                      [TRAILER_FRAME], [-0.98, 0, 0]),
                 part("GuardRight", loft([[-0.45, 0.24, 0.08, 0.78], [0, 0.24, 0.1, 0.82], [0.45, 0.24, 0.08, 0.78]], 8, 3),
                      [TRAILER_FRAME], [0.98, 0, 0]),
                 part("LightBoard", box([1.8, 0.16, 0.04]), [TRAILER_FRAME], [0, 0.62, -1.55])]},
            # The support leg stands on the ground when parked and folds up 0.31 m when towed; its
            # foot is a small pad of the trailer's own shape.
            {"name": "SupportLeg", "layer": "Vehicle", "position": LEG_DOWN, "components": [
                {"type": "BoxCollider", "center": [0, -0.26, 0], "size": [0.16, 0.06, 0.16]}],
             "children": [
                 part("Post", {"generator": "cylinder", "radius": 0.035, "height": 0.5, "segments": 10}, [CHROME]),
                 part("Foot", box([0.16, 0.05, 0.16]), [TRAILER_FRAME], [0, -0.26, 0])]},
            {"name": "Lamps", "children": trailer_lamps()},
            trailer_wheel("WheelLeft", -0.98),
            trailer_wheel("WheelRight", 0.98),
        ],
    }


# --- lamps and glass ---------------------------------------------------------------------------
# Lamps are breakable glass parts that switch themselves; the lighting decides which are lit.
# Head, brake and reverse lamps fade in and out; indicators switch hard, so they blink crisply.
LAMP_BROKEN = mat("LampBroken", "#2E3034", glossiness=0.2,
                  texture={"generator": "noise", "size": 32, "scale": 16, "colors": ["#FFFFFF", "#707070"], "seed": 5})
CRACKED = {"shader": "Standard (Transparent)", "name": "CrackedGlass", "color": [0.85, 0.9, 0.95, 0.8],
           "glossiness": 0.6, "texture": {"generator": "noise", "size": 64, "scale": 24,
                                          "colors": ["#FFFFFF", "#8A939C"], "seed": 9}}
LAMP_SETTINGS = {
    # kind: (soft switch, emission strength, sound of its breaking)
    "Main": (True, 2.0, "Medium"),
    "Brake": (True, 1.6, "Easy"),
    "Reverse": (True, 1.4, "Easy"),
    "TurnLeft": (False, 2.0, "Easy"),
    "TurnRight": (False, 2.0, "Easy"),
}


def finish_lamps(node):
    """Turns each lamp note into the lamp part: a LightObject with its lit material, broken glass,
    shards and, for some, a light source it switches."""
    note = node.pop("lamp", None)
    if note:
        soft, intensity, sound = LAMP_SETTINGS[note["kind"]]
        name = node["name"]
        lit = mat(name + "Lit", note["on"], emission=note["on"])
        lamp = {"type": "LightObject", "Health": 3, "CarLightType": note["kind"],
                "BrokenGlassMaterial": LAMP_BROKEN, "ShardsParticles": "./Shards", "SoundShardsType": sound,
                "OnLightMaterial": lit, "IsSoftSwitch": soft, "OnSwitchSpeed": 10, "OffSwitchSpeed": 4,
                "Intensity": intensity}
        if any(c["name"] == "Light" for c in node.get("children", [])):
            lamp["LightGO"] = "./Light"
        node["components"].append(lamp)
        node.setdefault("children", []).append(vehicle_damage_parts.shards("Shards", note["on"], count=16))
    for child in node.get("children", []):
        finish_lamps(child)
    return node


def with_glass_and_damage(car, ignore):
    """Windows become breakable glass and the vehicle takes damage: dents, broken lamps and glass,
    repaired with F2. `ignore` lists the children that are not bodywork (wheels, effects)."""
    controller = json.loads(json.dumps(vehicle_damage_parts.CONTROLLER))
    controller["IgnoreFindInChildsMeshesAndColliders"] = ["./" + n for n in ignore]
    car["components"].append(controller)

    def glaze(node):
        if node["name"].endswith("Window") or node["name"].startswith("SideWindow") or node["name"] == "Windscreen":
            node["components"].append({"type": "GlassDO", "Health": 4, "BrokenGlassMaterial": CRACKED,
                                       "ShardsParticles": "./Shards", "SoundShardsType": "Hard"})
            node["children"] = [vehicle_damage_parts.shards("Shards", count=30)]
        for child in node.get("children", []):
            glaze(child)
    glaze(car)
    return car


def pickup():
    """The finished pickup template."""
    parts = ["WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight", "Sound", "Effects",
             "SteeringWheel", "HitchZone"]
    return with_glass_and_damage(finish_lamps(with_car_effects(car_template())), parts)


def trailer():
    """The finished trailer template."""
    return with_glass_and_damage(finish_lamps(trailer_template()), ["WheelLeft", "WheelRight", "Connector", "SupportLeg"])
