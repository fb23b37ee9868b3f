"""The rider on a bike: where it sits and holds on, the components that keep it there, throw it
off in a crash and walk it away after a win, and the ten riders' colours.

Used by the rider generator (make_rider_content.py) and by the bike generators: seat_rider(bike)
puts a rider on a bike template (the test track's bike); rider_model(...) is one rider model as
the race bikes carry two of them (children 1 and 2).
"""

# The layer of every part of a rider. Its ragdoll meets the track and the props; never bikes, so a
# rider thrown from a bike does not snag on it, nor other riders (tags.json).
LAYER = "Rider"

# The rider's root on the bike, bike-local metres (the bike's ground at y = 0): its hips sit
# 0.94 m above it, on the front of the seat.
SEAT = [0, 0.12, -0.09]

# Hand and foot targets (IK): grips at the ends of the bars, turned so the hands close around
# them; pegs under the rider's ankles. The grips are children of the handlebar, so they steer.
GRIPS = {"LeftGrip": [-0.27, 0.02, -0.02], "RightGrip": [0.27, 0.02, -0.02]}
GRIP_ROTATION = [-90, 0, 0]
PEGS = {"LeftPeg": [-0.17, 0.46, -0.02], "RightPeg": [0.17, 0.46, -0.02]}

# Ten riders: 0 to 4 ride the first model, 5 to 9 the second. A suit each; five helmets, riders 5
# to 8 wearing those of 0 to 3 and rider 9 that of rider 4 (PlayerMeterialHAndler picks them).
SUITS = ["#D8322A", "#2459C9", "#2E9E58", "#F28C28", "#7B3FC4",
         "#25272D", "#EDEFF2", "#13A89E", "#E0407B", "#D9A521"]
HELMETS = ["#F2C12E", "#F4F6F8", "#2B2D33", "#19B3B3", "#C8CDD4"]


# The ragdoll's colliders take the shapes of the parts they stand for, down to the thumbs, so no
# part of a fallen rider sinks into the deck; switched off until the rider falls. A capsule part
# gets the box around it: capsules on a long ground slab, far from its middle, were pressed into
# it (the general convex test loses precision there; boxes and spheres have tests of their own).
# Material: a suit on tarmac, grippy and dead.
RAGDOLL_SURFACE = {"dynamicFriction": 0.8, "staticFriction": 0.8, "bounciness": 0.05}
COLLIDERS = ("BoxCollider", "CapsuleCollider", "SphereCollider")


def collider_for(mesh):
    kind = mesh["generator"]
    c = {"enabled": False, "material": RAGDOLL_SURFACE}
    if kind == "box":
        c.update({"type": "BoxCollider", "size": list(mesh["size"])})
    elif kind == "capsule":
        d = 2 * mesh["radius"]
        c.update({"type": "BoxCollider", "size": [d, mesh["height"], d]})
    else:
        c.update({"type": "SphereCollider", "radius": mesh["radius"]})
    return c


def fit_colliders(rider):
    """Gives every part of a rider build (a template dict) a collider of its mesh's shape,
    replacing any it had: call it again after reshaping a build's parts."""
    comps = rider.get("components", [])
    mesh = next((c["mesh"] for c in comps if c["type"] == "MeshFilter"), None)
    if mesh:
        rider["components"] = [c for c in comps if c["type"] not in COLLIDERS] + [collider_for(mesh)]
    for child in rider.get("children", []):
        fit_colliders(child)
    return rider


def suit_material(i):
    return {"shader": "Standard", "name": "RiderSuit%d" % i, "color": SUITS[i], "glossiness": 0.25}


def helmet_material(i):
    return {"shader": "Standard", "name": "RiderHelmet%d" % i, "color": HELMETS[i], "glossiness": 0.7}


def rider_model(name, template="Rider", helmet_parts=("./ChinGuard",), seat=SEAT):
    """One rider model seated on a bike: hands and feet on the bike's grips and pegs (which
    seat_rider adds), leaning and pitching with it, thrown off in a crash or a fall, walking away
    after a win, and dressed by the selected rider index. `helmet_parts` wear the helmet's colour."""
    return {
        "name": name, "template": template, "position": list(seat),
        "components": [
            {"type": "BikeAnimation", "player": ".", "IKPoints": {
                "leftHand": "../Handlebar/LeftGrip", "rightHand": "../Handlebar/RightGrip",
                "leftFoot": "../Body/LeftPeg", "rightFoot": "../Body/RightPeg"}},
            {"type": "RiderPose"},
            {"type": "RiderRagdoll"},
            {"type": "CharacterWalk"},
            {"type": "PlayerMeterialHAndler", "playerskin": "./Hips/Spine/Chest/Torso",
             "helmet": "./Hips/Spine/Chest/Neck/Head/Helmet",
             "playerBodyMat": [suit_material(i) for i in range(10)],
             "playerHelmetMat": [helmet_material(i) for i in range(5)]},
        ],
        "overrides": {"Hips/Spine/Chest/Neck/Head": {"components": [
            {"type": "MaterialGroup", "source": "./Helmet", "renderers": list(helmet_parts)}]}},
    }


def _child(obj, name):
    return next(c for c in obj["children"] if c["name"] == name)


def add_grips_and_pegs(bike, peg_mesh_material):
    """Grips on the bike's handlebar, pegs (targets and little bars to stand on) on its body."""
    _child(bike, "Handlebar")["children"] += [
        {"name": n, "position": p, "rotation": GRIP_ROTATION} for n, p in GRIPS.items()]
    peg = {"generator": "cylinder", "axis": "x", "radius": 0.016, "height": 0.1, "segments": 8}
    _child(bike, "Body")["children"] += [{"name": n, "position": p} for n, p in PEGS.items()] + [
        {"name": n + "Mesh", "position": [p[0] * 1.12, p[1] - 0.02, p[2]], "components": [
            {"type": "MeshFilter", "mesh": peg}, {"type": "MeshRenderer", "materials": [peg_mesh_material]}]}
        for n, p in PEGS.items()]
    return bike


def seat_rider(bike, peg_mesh_material):
    """Puts the first rider model on a bike template whose children 1 and 2 are the empty rider
    places "RiderModelA" and "RiderModelB" (changes it in place and returns it)."""
    add_grips_and_pegs(bike, peg_mesh_material)
    _child(bike, "RiderModelA").update(rider_model("RiderModelA"))
    return bike
