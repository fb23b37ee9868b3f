"""The six race bikes, the second rider build, the ten riders' colours and the garage's bike list.

Every race bike is the stunt bike of make_vehicle_content.bike_template with its tuning scaled:
the variants are ratios of the template's own values, so a fix to the template carries over.
The garage's stat bars are worked out here from the tuning, by the formulas in bike_stats().
"""
import copy
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_vehicle_content as vehicle  # noqa: E402  (the stunt bike's template and parts)
import rider_rig  # noqa: E402  (where riders sit on a bike, their components and colours)

G = 9.81

# --- the six bikes ----------------------------------------------------------------------------
# Ratios against the template (1.0 is the stunt bike as the ride engineer tuned it):
#   torque    engine torque (MaxMotorTorque): pull in every gear
#   gearing   final drive (MainRatio) divided by this: the air holds the bikes below their limiters,
#             so longer gearing only pays with the torque to pull it; shorter pulls harder per gear
#   brakes    brake torque of both wheels; the rear wheel is torque-limited, the front grip-limited
#   grip      forward tyre grip (extremum and asymptote of the forward friction curve): braking
#             and traction
#   handling  steering angle at speed (MaxSteerAngle and the speed limit curve, capped at full
#             lock), side grip by half as much, and the roll rate, so the bike leans in sooner
#   mass      the body's mass: a lighter bike accelerates and turns in more readily
#   boost     seconds of boost
# Changes stay within about a third of the template, where the balance model keeps every bike
# as steady as the stunt bike (the race tests ride each one through the test track's runs).
BIKES = [
    # The starter: the stunt bike as it is.
    {"name": "Comet", "body": "#E23B2E", "second": "#F1F2F4",
     "torque": 1.0, "gearing": 1.0, "brakes": 1.0, "grip": 1.0, "handling": 1.0, "mass": 1.0, "boost": 1.0},
    # Short gearing and more torque: first off the line, the lowest top speed.
    {"name": "Viper", "body": "#2FBF4A", "second": "#1E1F24",
     "torque": 1.12, "gearing": 0.94, "brakes": 1.0, "grip": 1.02, "handling": 1.06, "mass": 0.95, "boost": 1.0},
    # More pull at the top of the revs: the fastest of the first three, a little lazy to turn in.
    {"name": "Falcon", "body": "#2E6BE2", "second": "#F1F2F4",
     "torque": 1.14, "gearing": 1.0, "brakes": 0.95, "grip": 1.0, "handling": 0.92, "mass": 1.04, "boost": 1.0},
    # Light, sharp and the best brakes: for the tight late levels.
    {"name": "Hornet", "body": "#F2C230", "second": "#1E1F24",
     "torque": 1.0, "gearing": 1.0, "brakes": 1.25, "grip": 1.1, "handling": 1.18, "mass": 0.9, "boost": 1.0},
    # A step up in everything.
    {"name": "Storm", "body": "#8E44D8", "second": "#F1F2F4",
     "torque": 1.2, "gearing": 1.03, "brakes": 1.12, "grip": 1.05, "handling": 1.08, "mass": 1.0, "boost": 1.15},
    # The best bike in the garage.
    {"name": "Blaze", "body": "#FF7A1A", "second": "#1E1F24",
     "torque": 1.32, "gearing": 1.05, "brakes": 1.2, "grip": 1.08, "handling": 1.12, "mass": 0.97, "boost": 1.3},
]

PRICES = [0, 1500, 3000, 5000, 8000, 12000]


def _component(obj, type_name):
    return next(c for c in obj["components"] if c["type"] == type_name)


def _child(obj, name):
    return next(c for c in obj["children"] if c["name"] == name)


def _scale_curve(curve, k, cap=None):
    out = []
    for key in curve:
        v = key[1] * k
        out.append([key[0], min(v, cap) if cap is not None else v] + list(key[2:]))
    return out


def tuning_for(spec):
    """The bike's tuning records for bike_template: the template's defaults scaled by its ratios."""
    base = vehicle.tuned(None)
    engine, gearbox, steer, balance = base["ENGINE"], base["GEARBOX"], base["STEER"], base["BIKE"]
    fwd, side = base["FORWARD_FRICTION"], base["SIDEWAYS_FRICTION"]
    side_grip = 1.0 + (spec["handling"] - 1.0) * 0.5
    return {
        "ENGINE": {"MaxMotorTorque": round(engine["MaxMotorTorque"] * spec["torque"], 3),
                   "BoostAmount": round(engine["BoostAmount"] * spec["boost"], 3)},
        "GEARBOX": {"MainRatio": round(gearbox["MainRatio"] / spec["gearing"], 4)},
        "STEER": {"MaxSteerAngle": round(steer["MaxSteerAngle"] * spec["handling"], 3),
                  "SteerLimitCurve": _scale_curve(steer["SteerLimitCurve"], spec["handling"], cap=1.0)},
        "BIKE": {"RollAngualrLimit": _scale_curve(balance["RollAngualrLimit"], spec["handling"])},
        "FORWARD_FRICTION": {"extremumValue": round(fwd["extremumValue"] * spec["grip"], 4),
                             "asymptoteValue": round(fwd["asymptoteValue"] * spec["grip"], 4)},
        "SIDEWAYS_FRICTION": {"extremumValue": round(side["extremumValue"] * side_grip, 4),
                              "asymptoteValue": round(side["asymptoteValue"] * side_grip, 4)},
    }


def scale_body(bike, spec):
    """What the tuning records leave out: the body's mass and the wheels' brake torques."""
    body = _component(bike, "Rigidbody")
    body["mass"] = round(body["mass"] * spec["mass"], 3)
    for wheel_name in ("FrontWheel", "RearWheel"):
        brake = _component(_child(bike, wheel_name), "BikeWheel")
        brake["MaxBrakeTorque"] = round(brake["MaxBrakeTorque"] * spec["brakes"], 2)


def _curve_at(curve, x):
    """Piecewise-linear reading of a key list (enough for the stat bars)."""
    if x <= curve[0][0]:
        return curve[0][1]
    for a, b in zip(curve, curve[1:]):
        if x <= b[0]:
            return a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0])
    return curve[-1][1]


def _drive_force(engine, ratio, radius, v):
    """Drive at the wheel (N) in a gear of overall `ratio` at v m/s; 0 past the rev limiter."""
    rpm = max(engine["MinRPM"], v / (2 * math.pi * radius) * 60 * ratio)
    if rpm > engine["CutOffRPM"]:
        return 0.0
    return engine["MaxMotorTorque"] * _curve_at(engine["MotorTorqueFromRpmCurve"], rpm / 1000) * ratio / radius


# The drags a bike meets on the test track come to about 1.4 times its air drag alone (the tyres'
# rolling and slip take the rest): the top speed estimate uses that.
RESISTANCE = 1.4


def _top_speed(engine, gearbox, mass, drag, air, radius):
    v = 1.0
    while v < 120:
        ratios = [g * gearbox["MainRatio"] for g in gearbox["GearsRatio"]]
        force = max(_drive_force(engine, r, radius, v) for r in ratios)
        if force < RESISTANCE * air * v * v + mass * drag * v:
            return v
        v += 0.05
    return v


def _zero_to_100(engine, gearbox, mass, drag, air, radius, grip, dt=0.01):
    v = t = shift = 0.0
    gear = 0
    while v < 100 / 3.6 and t < 30:
        ratio = gearbox["GearsRatio"][gear] * gearbox["MainRatio"]
        rpm = max(engine["MinRPM"], v / (2 * math.pi * radius) * 60 * ratio)
        if rpm > engine["RPMToNextGear"] and gear < len(gearbox["GearsRatio"]) - 1 and shift <= 0:
            gear += 1
            shift = gearbox["ChangeUpGearTime"]
            continue
        if shift > 0:
            force = 0.0
            shift -= dt
        else:
            force = engine["MaxMotorTorque"] * _curve_at(engine["MotorTorqueFromRpmCurve"], rpm / 1000) * ratio / radius
        force = min(force, grip * 0.5 * mass * G)
        v += (force / mass - drag * v - RESISTANCE * air * v * v / mass) * dt
        t += dt
    return t


def bike_stats(bike):
    """Physical figures of a tuned bike and its four garage bars (0 to 1).

    top speed     where the drive in the best gear, below the rev limiter, no longer beats the drag
                  (RESISTANCE x DragCoefficient x v^2, and the body's); bar 0 at 150 km/h, full at 190
    acceleration  0 to 100 km/h (s) of a plain run through the gears: torque from the curve at the
                  engine's rpm, no drive while shifting, the rear tyre's grip under half the weight,
                  both drags; boost left out; bar 0 at 4 s, full at 2.8 s
    braking       front wheel: its brake torque or its grip under 60 % of the weight, whichever is
                  less; rear: the same under 40 %; over the mass (m/s^2); bar 0 at 10, full at 20
    handling      steering at 15 m/s (degrees) times the side grip; bar 0 at 6, full at 20
    """
    ctrl = _component(bike, "BikeController")
    engine, gearbox, steer = ctrl["Engine"], ctrl["Gearbox"], ctrl["Steer"]
    mass = _component(bike, "Rigidbody")["mass"]
    front, rear = _child(bike, "FrontWheel"), _child(bike, "RearWheel")
    radius = _component(rear, "WheelCollider")["radius"]
    drag = _component(bike, "Rigidbody")["drag"]
    air = _component(bike, "AirDrag")["DragCoefficient"]
    top_ms = _top_speed(engine, gearbox, mass, drag, air, radius)
    zero_to_100 = _zero_to_100(engine, gearbox, mass, drag, air, radius,
                               _component(rear, "WheelCollider")["forwardFriction"]["extremumValue"])
    grip = _component(front, "WheelCollider")["forwardFriction"]["extremumValue"]
    weight = mass * G
    f_front = min(_component(front, "BikeWheel")["MaxBrakeTorque"] / radius, grip * 0.6 * weight)
    f_rear = min(_component(rear, "BikeWheel")["MaxBrakeTorque"] / radius, grip * 0.4 * weight)
    braking = (f_front + f_rear) / mass
    side = _component(front, "WheelCollider")["sidewaysFriction"]["extremumValue"]
    handling = steer["MaxSteerAngle"] * _curve_at(steer["SteerLimitCurve"], 15.0) * side

    def bar(v, lo, hi):
        return round(min(1.0, max(0.0, (v - lo) / (hi - lo))), 3)

    return {
        "top_speed_kmh": round(top_ms * 3.6, 1),
        "zero_to_100_s": round(zero_to_100, 2),
        "braking_ms2": round(braking, 2),
        "handling_deg": round(handling, 2),
        "bars": {
            "top_speed": bar(top_ms * 3.6, 150, 190),
            "acceleration": bar(-zero_to_100, -4.0, -2.8),
            "braking": bar(braking, 10, 20),
            "handling": bar(handling, 6, 20),
        },
    }


# --- riders ------------------------------------------------------------------------------------
# Ten riders: 0 to 4 ride the first model, 5 to 9 the second. Suits one per rider; helmets five,
# riders 5 to 8 wearing those of 0 to 3 and rider 9 that of rider 4.
SUITS, HELMETS = rider_rig.SUITS, rider_rig.HELMETS
RIDER_NAMES = ["Rico", "Blu", "Verde", "Sunny", "Vi", "Shade", "Frost", "Reef", "Rosa", "Goldie"]
RIDER_PRICES = [0, 500, 900, 1400, 2000, 2800, 3600, 4500, 6000, 8000]


suit_material, helmet_material = rider_rig.suit_material, rider_rig.helmet_material


def _walk(obj, fn, path=""):
    p = path + "/" + obj["name"] if path else obj["name"]
    fn(obj, p)
    for c in obj.get("children", []):
        _walk(c, fn, p)


def second_rider(rider_a):
    """The second rider build: the same skeleton (so the avatar, clips and IK fit it), a broader
    back protector, a peaked off-road helmet with goggles, taller boots and a slimmer waist."""
    b = copy.deepcopy(rider_a)
    b["name"] = "RiderB"

    def change(o, path):
        mesh = next((c["mesh"] for c in o.get("components", []) if c["type"] == "MeshFilter"), None)
        if o["name"] == "Abdomen" and mesh:
            mesh["radius"] = round(mesh["radius"] * 0.88, 3)
        elif o["name"] == "Hump" and mesh:
            mesh["size"] = [0.34, 0.3, 0.1]
            o["position"] = [0, 0.1, -0.14]
        elif o["name"] == "Boot" and mesh:
            mesh["size"] = [mesh["size"][0] * 1.05, mesh["size"][1] * 1.6, mesh["size"][2]]
            o["position"] = [o["position"][0], o["position"][1] + 0.04, o["position"][2]]
        elif o["name"] == "Visor":
            # Goggles under a peak instead of a full visor.
            o["components"] = [
                {"type": "MeshFilter", "mesh": {"generator": "box", "size": [0.2, 0.055, 0.05]}},
                {"type": "MeshRenderer", "materials": [{"shader": "Standard", "name": "RiderGoggles", "color": "#3B4A5C",
                                                        "metallic": 0.6, "glossiness": 0.95}]}]
        elif o["name"] == "Head":
            o["children"].append({"name": "Peak", "position": [0, 0.175, 0.12], "rotation": [-12, 0, 0], "components": [
                {"type": "MeshFilter", "mesh": {"generator": "box", "size": [0.2, 0.02, 0.14]}},
                {"type": "MeshRenderer", "materials": [helmet_material(0)]}]})

    _walk(b, change)
    # The ragdoll's colliders follow the reshaped parts.
    return rider_rig.fit_colliders(b)


def rider_model(name, template, pos):
    """A rider model on a race bike (rider_rig.rider_model); the chin guard, and the second
    build's peak, wear the helmet's colour."""
    return rider_rig.rider_model(name, template, ["./ChinGuard"] + (["./Peak"] if template == "RiderB" else []), pos)


SEAT = rider_rig.SEAT


def race_bike(index, spec):
    name = "RaceBike%d" % index
    bike = copy.deepcopy(vehicle.bike_template(name, spec["body"], spec["second"], tuning=tuning_for(spec)))
    scale_body(bike, spec)
    ctrl = _component(bike, "BikeController")
    ctrl["VehicleName"] = spec["name"]
    kids = bike["children"]
    by_name = {c["name"]: c for c in kids}
    # The two rider models in the places the race controller expects (children 1 and 2).
    by_name["RiderModelA"].update(rider_model("RiderModelA", "Rider", SEAT))
    by_name["RiderModelB"].update(rider_model("RiderModelB", "RiderB", SEAT))
    # Grips and pegs for the rider's hands and feet; the grips turn with the bars.
    by_name["Handlebar"]["children"] += [
        {"name": "LeftGrip", "position": [-0.27, 0.02, -0.02], "rotation": [-90, 0, 0]},
        {"name": "RightGrip", "position": [0.27, 0.02, -0.02], "rotation": [-90, 0, 0]}]
    body = by_name["Body"]
    # One collider carries the bike's tag, so a finish line or a gate counts the bike once; the
    # rider's box moves to an untagged child.
    colliders = [c for c in body["components"] if c["type"] == "BoxCollider"]
    body["components"] = [c for c in body["components"] if c["type"] != "BoxCollider"] + colliders[:1]
    body["tag"] = "Player"
    body["children"] += [
        {"name": "RiderVolume", "layer": "Vehicle", "components": colliders[1:]},
        {"name": "LeftPeg", "position": [-0.17, 0.46, -0.02]},
        {"name": "RightPeg", "position": [0.17, 0.46, -0.02]},
    ] + _pegs()
    by_name["Celebration"].update(_celebration(spec))
    by_name["BoostEffect"].update(_boost_flame())
    # The boost effect is child 13 (12 once a rider model is removed), before the first-person point.
    boost = by_name["BoostEffect"]
    kids.remove(boost)
    kids.insert(13, boost)
    assert kids[13]["name"] == "BoostEffect" and kids[3]["name"] == "CameraPoint"
    return bike


def _pegs():
    peg = {"generator": "cylinder", "axis": "x", "radius": 0.016, "height": 0.1, "segments": 8}
    return [vehicle.part("PegLeftMesh", peg, [vehicle.CHROME], [-0.19, 0.44, -0.02]),
            vehicle.part("PegRightMesh", peg, [vehicle.CHROME], [0.19, 0.44, -0.02])]


def _celebration(spec):
    """What shows at the finish: a camera in front of the bike looking back at the rider, and
    streamers in the bike's colours."""
    return {"active": False, "children": [
        {"name": "FinishCamera", "position": [2.2, 1.7, 3.6], "rotation": [10, 211, 0], "components": [
            {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.2, "farClipPlane": 900}]},
        {"name": "Streamers", "position": [0, 2.6, 0.6], "components": [
            {"type": "ParticleSystem",
             "main": {"startLifetime": [1.6, 2.4], "startSpeed": [3.5, 5.5], "startSize": [0.06, 0.12],
                      "startColor": spec["body"], "gravityModifier": 0.35, "simulationSpace": "World", "maxParticles": 300},
             "emission": {"rateOverTime": 60}, "shape": {"shapeType": "Cone", "angle": 35, "radius": 0.3}}]},
    ]}


def _boost_flame():
    flame = {"shader": "Standard", "name": "BoostFlame", "color": "#FF9A2E", "emission": "#FF7A10"}
    return {"active": False, "children": [
        vehicle.part("Flame", {"generator": "cylinder", "axis": "z", "radius": 0.03, "radiusTop": 0.1, "height": 0.5,
                               "segments": 12}, [flame], [0.17, -0.05, 0.05], shadows=False)]}


def bike_list(bikes):
    """The garage's list: one entry per bike in garage order, stat bars from the tuning."""
    out = []
    for i, (spec, bike) in enumerate(zip(BIKES, bikes)):
        stats = bike_stats(bike)
        out.append({"index": i, "template": bike["name"], "name": spec["name"], "price": PRICES[i],
                    "body_color": spec["body"], "second_color": spec["second"], **stats})
    return out


def rider_list():
    return [{"index": i, "name": RIDER_NAMES[i], "model": "Rider" if i < 5 else "RiderB", "price": RIDER_PRICES[i],
             "suit_color": SUITS[i], "helmet_color": HELMETS[i if i < 5 else (i - 5 if i < 9 else 4)]}
            for i in range(10)]
