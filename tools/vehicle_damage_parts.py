"""Damage on the bike and something to crash into on the test track.

make_vehicle_content.py calls in here: `with_damage_parts` wraps `bike_template`, so every bike
built from it (the garage's and the race's) carries the damage set-up; `add_crash_area` adds the
crash wall and the props to the test track. Nothing runs at import.

How hard things are, in the damage controller's own terms: a head-on blow at v m/s meets the
surface squarely and points at the bike's centre, so its strength is about 0.6. A part within the
dent radius (2.4 m x v / 50 here) takes about 0.6 x v x fall-off / 3 per batch of three contact
points (0.6 x 22 x 0.9 / 3 = 4 at 80 km/h); a detachable part's check point takes 0.6 x v x fall-off
per contact point (three a contact), and its LooseForce is what those blows must add up to.
"""
import copy
import functools

# Weight over (distance / radius)^2: 1 at the contact point, 0 at the rim (1 - (d/r)^2 in distance).
FALL_OFF = [[0, 1, -1, -1], [1, 0, -1, -1]]

CONTROLLER = {
    "type": "VehicleDamageController",
    "DamageFactor": 1.0,
    "MaxCollisionMagnitude": 50,
    "MaxImpulseMagnitude": 35,
    # A 50 m/s blow dents within 2.4 m: the whole bike; an 80 km/h one about 1 m around the point.
    "MaxDeformRadiusInMaxMag": 2.4,
    # Vertices move v x strength x 0.01 x 0.15 per contact point: a head-on 80 km/h hit meets the
    # wall with six points (body and guard) and pushes the nose in by 8 to 10 cm.
    "DeformMultiplier": 0.15,
    "DamageDistanceCurve": FALL_OFF,
    "MaxContactPoints": 3, "MaxDamageQueueCount": 200,
    "UseNoise": True, "NoiseSize": 10, "CalculateNormals": True,
    "MoveCarWhileRestoring": True, "SmoothMeshRestore": True, "SmoothRestoreSpeed": 2,
    # Wheels, forks and swing-arm move as parts (the wheels are movable parts); riders and effects
    # are not bodywork.
    "IgnoreFindInChildsMeshesAndColliders": ["./FrontFork", "./SwingArmPivot", "./RiderModelA", "./RiderModelB",
                                             "./Celebration", "./BoostEffect"],
}


def mat(name, color, **extra):
    m = {"shader": "Standard", "name": name, "color": color}
    m.update(extra)
    return m


def part(name, mesh, materials, position=None, rotation=None, components=None, children=None, shadows=True):
    o = {"name": name, "components": [
        {"type": "MeshFilter", "mesh": mesh},
        {"type": "MeshRenderer", "materials": materials, **({} if shadows else {"shadowCastingMode": "Off"})}]}
    if position:
        o["position"] = position
    if rotation:
        o["rotation"] = rotation
    o["components"] += components or []
    if children:
        o["children"] = children
    return o


def _box(size):
    return {"generator": "box", "size": size}


def _part_collider(size):
    """A detachable part's collider, off while the part is on the bike: the body's own boxes
    already cover it, and even a mirror-sized box in the bike's compound shape changes how a
    landing goes. It comes on when the part falls off, so the part lands and bounces."""
    return {"type": "BoxCollider", "size": size, "enabled": False}


def shards(name, color="#E4F1FA", count=30, speed=(1.5, 3.5)):
    """A one-off burst of glass shards, off until the glass breaks."""
    return {"name": name, "active": False, "components": [{
        "type": "ParticleSystem",
        "main": {"duration": 1, "loop": False, "startLifetime": [0.5, 1.0], "startSpeed": list(speed),
                 "startSize": [0.02, 0.05], "startColor": color, "gravityModifier": 1.0,
                 "simulationSpace": "World", "playOnAwake": False, "maxParticles": count + 10},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
        "shape": {"shapeType": "Sphere", "radius": 0.05}}]}


# Cracked glass: a milky noise that reads as crazing.
CRACKED = {"shader": "Standard (Transparent)", "name": "BikeCrackedGlass", "color": [0.85, 0.9, 0.95, 0.8],
           "glossiness": 0.6, "texture": {"generator": "noise", "size": 64, "scale": 24,
                                          "colors": ["#FFFFFF", "#8A939C"], "seed": 7}}
LAMP_OFF = mat("BikeLampOff", "#C9CBC4", glossiness=0.9)
LAMP_ON = mat("BikeLamp", "#FFF6D8", emission="#FFF2C0")
LAMP_BROKEN = mat("BikeLampBroken", "#3A3C40", glossiness=0.2,
                   texture={"generator": "noise", "size": 32, "scale": 16, "colors": ["#FFFFFF", "#707070"], "seed": 3})
TAIL_OFF = mat("BikeTailLampOff", "#5A1414", glossiness=0.8)
# Lit by its emission alone: the fade drives the emission colour through a property block.
TAIL_ON = mat("BikeBrakeLamp", "#FF3030", emission="#E01010")
TAIL_BROKEN = mat("BikeTailLampBroken", "#2C1010", glossiness=0.2)
MIRROR = mat("BikeMirrorGlass", "#B9C6D2", metallic=0.9, glossiness=0.95)
PLATE = mat("BikePlate", "#F4D23A", glossiness=0.4)
CHROME = mat("BikeChrome", "#C3C9D1", metallic=0.9, glossiness=0.85)
BLACK = mat("BikeSeat", "#1E1F24", glossiness=0.25)


def _headlight(old):
    lamp = copy.deepcopy(old)
    lamp["components"][1]["materials"] = [LAMP_OFF]
    lamp["components"].append({
        "type": "LightObject", "Health": 3, "CarLightType": "Main",
        "BrokenGlassMaterial": LAMP_BROKEN, "ShardsParticles": "./HeadlightShards", "SoundShardsType": "Medium",
        "LightGO": "./HeadlightBeam", "OnLightMaterial": LAMP_ON, "IsSoftSwitch": False, "EnableOnStart": True})
    lamp["children"] = [
        # Lights the road a little ahead of the bike.
        {"name": "HeadlightBeam", "position": [0, -0.2, 1.6], "components": [
            {"type": "Light", "lightType": "Point", "color": "#FFF1D0", "intensity": 1.2, "range": 7}]},
        shards("HeadlightShards", "#FFF8E6")]
    return lamp


def _tail_light(old):
    lamp = copy.deepcopy(old)
    lamp["components"][1]["materials"] = [TAIL_OFF]
    lamp["components"].append({
        "type": "LightObject", "Health": 3, "CarLightType": "Brake",
        "BrokenGlassMaterial": TAIL_BROKEN, "ShardsParticles": "./TailLightShards", "SoundShardsType": "Easy",
        "OnLightMaterial": TAIL_ON, "IsSoftSwitch": True, "OnSwitchSpeed": 10, "OffSwitchSpeed": 2,
        "Intensity": 1.5, "EnableOnStart": True})
    lamp["children"] = [shards("TailLightShards", "#FF6A5A", count=20)]
    return lamp


def _windscreen(old):
    screen = copy.deepcopy(old)
    screen["components"].append({
        "type": "GlassDO", "Health": 5, "BrokenGlassMaterial": CRACKED,
        "ShardsParticles": "./WindscreenShards", "SoundShardsType": "Hard"})
    screen["children"] = [{**shards("WindscreenShards", count=40), "position": [0, 1.08, 0.65]}]
    return screen


def _engine(old):
    engine = copy.deepcopy(old)
    # The engine takes hits near it; its health decides whether it starts again.
    engine["components"].append({"type": "DamageableObject", "Health": 200})
    return engine


def _panel_hinge(side):
    """Hinged at its rear edge: the airflow gets behind the front edge and swings it out."""
    return {"hingeAnchor": [0, 0, -0.19], "hingeAxis": [0, 1, 0],
            "useLimits": True, "minLimit": -70, "maxLimit": 70, "bounciness": 0.2,
            "useSpring": True, "springTargetPosition": 0, "springForce": 30, "springDamper": 1.5,
            # From 60 km/h the panel is held open and torn off after a second and a half.
            "UseDetachSpeed": True, "springTargetPositionMaxSpeed": -55 * side, "springForceMaxSpeed": 6,
            "maxDetachSpeed": 17, "carDirection": 1, "DetachTime": 1.5}


def _fairing_panel(name, side, trim):
    """A side panel on the fairing in the second colour: a thin rounded slab following its taper."""
    x = 0.222 * side
    slab = {"generator": "loft", "sides": 10, "roundness": 3,
            "sections": [[-0.19, 0.02, 0.15, -0.01], [0.0, 0.03, 0.24, 0.0], [0.19, 0.02, 0.13, 0.02]]}
    return part(name, slab, [trim], [x, 0.74, 0.44], [0, -7 * side, 0], components=[
        _part_collider([0.03, 0.22, 0.38]),
        {"type": "DetachableObject", "Mass": 1.2, "AngularDrag": 0.5, "LooseForce": 25, "BreakForce": 900,
         "Joints": [_panel_hinge(side)], "DamageCheckPoints": [[0, 0, 0.15], [0, 0, -0.15]]}])


def _mirror(name, side):
    """A stalk and a housing; no hinge: it drops off as soon as it is knocked loose, and its glass
    breaks as it goes."""
    x = 0.25 * side
    return part(name, _box([0.11, 0.06, 0.05]), [BLACK], [x, 1.02, 0.56], components=[
        _part_collider([0.11, 0.06, 0.05]),
        {"type": "DetachableObject", "Mass": 0.3, "LooseForce": 15, "BreakForce": 300}],
        children=[
            part(name + "Stalk", {"generator": "cylinder", "radius": 0.008, "height": 0.08, "segments": 6}, [BLACK],
                  [-0.04 * side, -0.05, 0.01], [0, 0, 25 * side]),
            part(name + "Glass", _box([0.09, 0.045, 0.006]), [MIRROR], [0, 0, -0.028], components=[
                {"type": "GlassDO", "Health": 2, "ShardsParticles": "./" + name + "Shards", "SoundShardsType": "Easy"}],
                  children=[shards(name + "Shards", "#D8E4EE", count=12, speed=(0.5, 1.5))], shadows=False)])


def _number_plate():
    """Hangs from its top edge; knocked loose it swings, and a hard jolt or a stretched hinge drops it."""
    return part("NumberPlate", _box([0.18, 0.12, 0.008]), [PLATE], [0, 0.86, -0.93], [-12, 0, 0], components=[
        _part_collider([0.18, 0.12, 0.02]),
        {"type": "DetachableObject", "Mass": 0.3, "AngularDrag": 0.3, "LooseForce": 12, "BreakForce": 250,
         "Joints": [{"hingeAnchor": [0, 0.06, 0], "hingeAxis": [1, 0, 0], "useLimits": True,
                     "minLimit": -80, "maxLimit": 20, "bounciness": 0.1, "useSpring": True,
                     "springTargetPosition": 0, "springForce": 2, "springDamper": 0.05,
                     "UseDetachSpeed": False, "carDirection": 1}],
         "DamageCheckPoints": [[0, 0, 0]]}])


def _exhaust_end():
    """The silencer's tip on the exhaust's rear end; it falls off when knocked loose."""
    return part("ExhaustEnd", {"generator": "cylinder", "axis": "z", "radius": 0.075, "height": 0.1, "segments": 14},
                 [CHROME], [0, 0, -0.27], components=[
                     _part_collider([0.15, 0.15, 0.1]),
                     {"type": "DetachableObject", "Mass": 1.5, "LooseForce": 18, "BreakForce": 600}])


def _find(children, name):
    for c in children:
        if c.get("name") == name:
            return c
    raise KeyError("no part '%s' on the bike" % name)


def _colour_of(parts, part_name):
    return _find(parts, part_name)["components"][1]["materials"][0]


def add_to_bike(bike):
    """The bike template with its damage set-up (returns the same dict, changed)."""
    bike["components"].append(copy.deepcopy(CONTROLLER))
    body = _find(bike["children"], "Body")
    parts = body["children"]
    trim = _colour_of(parts, "BellyPan")
    for i, p in enumerate(parts):
        if p["name"] == "Headlight":
            parts[i] = _headlight(p)
        elif p["name"] == "TailLight":
            parts[i] = _tail_light(p)
        elif p["name"] == "Windscreen":
            parts[i] = _windscreen(p)
        elif p["name"] == "Engine":
            parts[i] = _engine(p)
        elif p["name"] == "Exhaust":
            parts[i] = {**p, "children": p.get("children", []) + [_exhaust_end()]}
    parts += [_fairing_panel("FairingPanelLeft", -1, trim), _fairing_panel("FairingPanelRight", 1, trim),
              _mirror("MirrorLeft", -1), _mirror("MirrorRight", 1), _number_plate()]
    for c in bike["components"]:
        if c["type"] in ("BikeController", "CarController"):
            c["EngineDamageableObject"] = "./Body/Engine"
    return bike


def with_damage_parts(template):
    """Wraps a bike template function so every bike it builds carries the damage set-up."""
    @functools.wraps(template)
    def build(*args, **kwargs):
        return add_to_bike(template(*args, **kwargs))
    return build


# --- the test track's crash area ------------------------------------------------------------
# A 50 m concrete wall across z = 150 from x = -65 to -15, left of the straight: from the start,
# any heading between 6 and 23 degrees left of it ends in the wall. Its lane (x = -45) gives a
# 90 m run-up from the "Wall" spawn point. The props lane is at x = 40: a slalom of cones, a
# cluster of barrels and a row of water-filled barrier blocks. All clear of the straight (x = 0),
# the curve (x < -67, z > 167) and the ramp (x = 100).
WALL_X, WALL_Z, WALL_WIDTH = -40.0, 150.0, 50.0
LANE_X = -45.0
PROPS_X = 40.0

CONCRETE = mat("CrashWallConcrete", "#B9B4AA", glossiness=0.05,
                texture={"generator": "noise", "size": 64, "scale": 10, "colors": ["#FFFFFF", "#C8C8C8"], "seed": 11})
STRIPES = mat("CrashWallStripes", "#FFFFFF", glossiness=0.2,
               texture={"generator": "checker", "size": 64, "cells": 2, "colors": ["#F2C230", "#1E1F24"]}, tiling=[40, 1])
CONE = mat("PropCone", "#FF6A1A", glossiness=0.4)
CONE_BAND = mat("PropConeBand", "#F4F4F4", glossiness=0.5)
BARREL = mat("PropBarrel", "#2E6FD0", glossiness=0.5, metallic=0.3)
BARRIER = mat("PropBarrier", "#E23B2E", glossiness=0.3)
BARRIER_WHITE = mat("PropBarrierWhite", "#F1F2F4", glossiness=0.3)


def _static(name, position, size, material, ground=None):
    o = {"name": name, "layer": "Track", "position": position, "components": [
        {"type": "BoxCollider", "size": size},
        {"type": "MeshFilter", "mesh": _box(size)},
        {"type": "MeshRenderer", "materials": [material]}]}
    if ground:
        o["components"].append({"type": "ObjectGroundEntity", "GroundType": ground})
    return o


def _cone(name, x, z):
    """A 3 kg traffic cone: light enough to be knocked away (a bike's blow on it is softened)."""
    return {"name": name, "layer": "Props", "position": [x, 0.0, z], "components": [
        {"type": "Rigidbody", "mass": 3, "drag": 0.1, "angularDrag": 0.3},
        {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.36, 0.1, 0.36]},
        {"type": "CapsuleCollider", "center": [0, 0.36, 0], "radius": 0.1, "height": 0.62}],
        "children": [
            part("Base", _box([0.36, 0.04, 0.36]), [CONE], [0, 0.02, 0]),
            part("Body", {"generator": "cylinder", "radius": 0.15, "radiusTop": 0.03, "height": 0.66, "segments": 12},
                  [CONE], [0, 0.37, 0]),
            part("Band", {"generator": "cylinder", "radius": 0.105, "radiusTop": 0.085, "height": 0.1, "segments": 12},
                  [CONE_BAND], [0, 0.42, 0])]}


def _barrel(name, x, z):
    """A 40 kg oil drum: heavy enough to count as a real blow. It collides as the hull of its
    drum, flat-ended, so it stands where it is put and rolls when knocked over."""
    return {"name": name, "layer": "Props", "position": [x, 0.0, z], "components": [
        {"type": "Rigidbody", "mass": 40, "drag": 0.05, "angularDrag": 0.2}],
        "children": [
            part("Drum", {"generator": "cylinder", "radius": 0.29, "height": 0.88, "segments": 18}, [BARREL], [0, 0.45, 0],
                 components=[{"type": "MeshCollider", "convex": True}]),
            part("RimTop", {"generator": "cylinder", "radius": 0.3, "height": 0.03, "segments": 18}, [CHROME], [0, 0.72, 0]),
            part("RimBottom", {"generator": "cylinder", "radius": 0.3, "height": 0.03, "segments": 18}, [CHROME], [0, 0.18, 0])]}


def _barrier(name, x, z, white):
    """A 150 kg water-filled block, 1.2 m long."""
    size = [1.2, 0.8, 0.5]
    return {"name": name, "layer": "Props", "position": [x, 0.4, z], "components": [
        {"type": "Rigidbody", "mass": 150, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": size},
        {"type": "MeshFilter", "mesh": _box(size)},
        {"type": "MeshRenderer", "materials": [BARRIER_WHITE if white else BARRIER]}]}


def crash_area():
    objs = [
        {"name": "Wall", "tag": "Respawn", "position": [LANE_X, 0.05, WALL_Z - 90], "rotation": [0, 0, 0]},
        {"name": "Props", "tag": "Respawn", "position": [PROPS_X, 0.05, 0], "rotation": [0, 0, 0]},
        # 4 m tall (a bike thrown up by the impact stays on this side) and 1.5 m thick, with a striped band at bike height.
        {**_static("CrashWall", [WALL_X, 2.0, WALL_Z + 0.75], [WALL_WIDTH, 4, 1.5], CONCRETE), "children": [
            part("Stripes", _box([WALL_WIDTH, 0.5, 0.02]), [STRIPES], [0, -1.1, -0.76], shadows=False)]},
        {"name": "CrashLaneLine", "position": [LANE_X, 0.006, WALL_Z - 45], "components": [
            {"type": "MeshFilter", "mesh": _box([0.25, 0.01, 90])},
            {"type": "MeshRenderer", "materials": [mat("TrackMarking", "#FFFFFF", glossiness=0.1)],
             "shadowCastingMode": "Off"}]},
    ]
    # A slalom of cones 8 m apart, then a cluster of barrels, then a barrier across the lane.
    for i in range(8):
        objs.append(_cone("Cone%d" % i, PROPS_X + (1.2 if i % 2 else -1.2), 30 + 8 * i))
    for i, (dx, dz) in enumerate([(0, 0), (0.62, 0.1), (-0.62, 0.1), (0.3, 0.62), (-0.3, 0.62)]):
        objs.append(_barrel("Barrel%d" % i, PROPS_X + dx, 110 + dz))
    for i in range(5):
        objs.append(_barrier("Barrier%d" % i, PROPS_X - 2.4 + 1.22 * i, 140, i % 2 == 1))
    return objs


def add_crash_area(scene):
    """Adds the crash wall, its lane and the props to a test-track scene (changes it in place)."""
    scene["objects"] += crash_area()
    return scene
