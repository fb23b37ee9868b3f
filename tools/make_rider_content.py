#!/usr/bin/env python3
"""Writes the rider: the "Rider" template (skeleton, body parts, ragdoll) and the finish clips of
the rider's animator controller.

    python3 tools/make_rider_content.py

  templates/Rider.json      a humanoid of capsules and boxes on the bones the RiderAvatar asset
                            maps, about 1.75 m tall, standing with its feet at its root. Each main
                            bone carries a ragdoll body: a kinematic Rigidbody, colliders (switched
                            off) shaped like its parts, and a joint to the body above it. With the
                            bodies kinematic and the colliders off the ragdoll does nothing, so
                            the template animates as before wherever it stands; the rider on a bike
                            switches the ragdoll on when it falls (game/race/RiderRagdoll).
  assets/RiderAnimator.json the finish: after "victory 1", once the rider is let go of the bike
                            (the bool "dismount"), it steps off to the bike's right ("Dismount")
                            and walks away along that side ("WalkAway"), whose clip calls Walk on
                            the rider's components. This script owns those entries only; the rest
                            of the controller is hand-made and kept as it is.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rider_rig  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")


# --- looks ----------------------------------------------------------------------------------
SUIT = {"shader": "Standard", "name": "RiderSuit", "color": "#D8322A", "glossiness": 0.25}
GEAR = {"shader": "Standard", "name": "RiderGear", "color": "#26272C", "glossiness": 0.2}
HELMET = {"shader": "Standard", "name": "RiderHelmet", "color": "#F2C12E", "glossiness": 0.7}
VISOR = {"shader": "Standard", "name": "RiderVisor", "color": "#18202B", "glossiness": 0.95, "metallic": 0.3}


def box(size):
    return {"generator": "box", "size": size}


def capsule(radius, height):
    return {"generator": "capsule", "radius": radius, "height": height, "segments": 12}


def sphere(radius):
    return {"generator": "sphere", "radius": radius, "segments": 18, "rings": 12}


def part(name, position, mesh, material):
    comps = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [material]}]
    return {"name": name, "layer": rider_rig.LAYER, "position": position, "components": comps}


def bone(name, position, children):
    return {"name": name, "layer": rider_rig.LAYER, "position": position, "children": children}


def arm(side):
    s = -1 if side == "Left" else 1
    return bone(side + "UpperArm", [0.21 * s, 0.2, 0], [
        part("UpperArmMesh", [0, -0.14, 0], capsule(0.055, 0.31), SUIT),
        bone(side + "LowerArm", [0, -0.28, 0], [
            part("LowerArmMesh", [0, -0.125, 0], capsule(0.047, 0.28), SUIT),
            bone(side + "Hand", [0, -0.25, 0], [
                part("HandMesh", [0, -0.05, 0], box([0.05, 0.11, 0.09]), GEAR),
                part("Thumb", [-0.02 * s, -0.03, 0.05], box([0.03, 0.06, 0.03]), GEAR)])])])


def leg(side):
    s = -1 if side == "Left" else 1
    return bone(side + "UpperLeg", [0.1 * s, -0.04, 0], [
        part("UpperLegMesh", [0, -0.21, 0], capsule(0.08, 0.47), SUIT),
        bone(side + "LowerLeg", [0, -0.43, 0], [
            part("LowerLegMesh", [0, -0.2, 0], capsule(0.062, 0.42), SUIT),
            bone(side + "Foot", [0, -0.41, 0], [
                part("Boot", [0, -0.015, 0.06], box([0.1, 0.09, 0.26]), GEAR)])])])


def skeleton():
    return bone("Hips", [0, 0.94, 0], [
        part("Pelvis", [0, 0.0, 0], box([0.32, 0.16, 0.2]), SUIT),
        bone("Spine", [0, 0.1, 0], [
            part("Abdomen", [0, 0.06, 0], capsule(0.13, 0.3), SUIT),
            bone("Chest", [0, 0.18, 0], [
                part("Torso", [0, 0.1, 0], box([0.4, 0.3, 0.23]), SUIT),
                part("Hump", [0, 0.14, -0.13], box([0.26, 0.18, 0.08]), GEAR),
                bone("Neck", [0, 0.24, 0], [
                    part("NeckMesh", [0, 0.03, 0], capsule(0.05, 0.12), GEAR),
                    bone("Head", [0, 0.08, 0], [
                        part("Helmet", [0, 0.08, 0], sphere(0.135), HELMET),
                        part("Visor", [0, 0.085, 0.105], box([0.21, 0.075, 0.07]), VISOR),
                        part("ChinGuard", [0, 0.0, 0.095], box([0.17, 0.05, 0.06]), HELMET)])]),
                arm("Left"),
                arm("Right")])]),
        leg("Left"),
        leg("Right")])


# --- the ragdoll ----------------------------------------------------------------------------
# Eleven bodies, about 66 kg. Bones without a body (spine, neck, hands, feet) stay rigid with the
# body above them. Every joint sits at its bone's origin and is measured from the template's rest
# pose (standing, arms hanging), which is where the joints take their zero angle.
#
# Joint axes: `axis` is the joint's x; angularX is limited low..high, angularY and angularZ
# symmetrically. A bone turning by +a about the axis (as clips turn it) moves the angle by +a.
# The middle axis (y, the twist along a hanging limb) stays well inside 90 degrees.
#   knees bend by +x (a clip's shin at +108), elbows by -x (a forearm at -50), thighs swing
#   forward by -x, the torso bends forward by +x; the arms' axis is forward, so raising an arm
#   sideways is their x (the left one by -z) and swinging it fore and aft their z.
RIGHT, UP, FORWARD = [1, 0, 0], [0, 1, 0], [0, 0, 1]
RAGDOLL = [
    # bone path, mass kg, connected body path, axis, secondary, (low x, high x), y, z
    ("Hips", 12, None, None, None, None, None, None),
    ("Hips/Spine/Chest", 14, "Hips", RIGHT, UP, (-25, 45), 20, 25),
    ("Hips/Spine/Chest/Neck/Head", 5, "Hips/Spine/Chest", RIGHT, UP, (-40, 45), 50, 30),
    ("Hips/Spine/Chest/LeftUpperArm", 2.5, "Hips/Spine/Chest", FORWARD, UP, (-150, 30), 40, 150),
    ("Hips/Spine/Chest/RightUpperArm", 2.5, "Hips/Spine/Chest", FORWARD, UP, (-30, 150), 40, 150),
    ("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm", 2, "Hips/Spine/Chest/LeftUpperArm", RIGHT, UP, (-140, 4), 0, 0),
    ("Hips/Spine/Chest/RightUpperArm/RightLowerArm", 2, "Hips/Spine/Chest/RightUpperArm", RIGHT, UP, (-140, 4), 0, 0),
    ("Hips/LeftUpperLeg", 8, "Hips", RIGHT, UP, (-110, 30), 20, 35),
    ("Hips/RightUpperLeg", 8, "Hips", RIGHT, UP, (-110, 30), 20, 35),
    ("Hips/LeftUpperLeg/LeftLowerLeg", 5, "Hips/LeftUpperLeg", RIGHT, UP, (-4, 140), 0, 0),
    ("Hips/RightUpperLeg/RightLowerLeg", 5, "Hips/RightUpperLeg", RIGHT, UP, (-4, 140), 0, 0),
]


def find(root, path):
    node = root
    for name in path.split("/")[1:]:
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def add_ragdoll(hips):
    for path, mass, parent, axis, secondary, x_limits, y, z in RAGDOLL:
        node = find(hips, path)
        comps = node.setdefault("components", [])
        # Kinematic until the rider falls; continuous collision so a flung hand cannot pass
        # through a thin deck in one step.
        comps.append({"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 1.0, "isKinematic": True,
                      "collisionDetectionMode": "ContinuousDynamic"})
        if parent is None:
            continue
        hinge = y == 0 and z == 0
        comps.append({
            "type": "ConfigurableJoint",
            # Paths from the joint's object up to the connected body's bone.
            "connectedBody": "../" * (path.count("/") - parent.count("/")),
            "axis": axis, "secondaryAxis": secondary,
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "angularXMotion": "Limited",
            "angularYMotion": "Locked" if hinge else "Limited",
            "angularZMotion": "Locked" if hinge else "Limited",
            "lowAngularXLimit": {"limit": x_limits[0]}, "highAngularXLimit": {"limit": x_limits[1]},
            "angularYLimit": {"limit": y}, "angularZLimit": {"limit": z}})


def rider():
    hips = rider_rig.fit_colliders(skeleton())
    add_ragdoll(hips)
    body_parts = ["./Hips/Pelvis", "./Hips/Spine/Abdomen"]
    for side in ("Left", "Right"):
        arm_path = "./Hips/Spine/Chest/%sUpperArm" % side
        body_parts += [arm_path + "/UpperArmMesh", arm_path + "/%sLowerArm/LowerArmMesh" % side]
    for side in ("Left", "Right"):
        leg_path = "./Hips/%sUpperLeg" % side
        body_parts += [leg_path + "/UpperLegMesh", leg_path + "/%sLowerLeg/LowerLegMesh" % side]
    return {"name": "Rider", "layer": rider_rig.LAYER, "components": [
        {"type": "Animator", "runtimeAnimatorController": {"asset": "RiderAnimator"}, "avatar": {"asset": "RiderAvatar"}},
        # The suit is one material: dressing the torso dresses every part.
        {"type": "MaterialGroup", "source": "./Hips/Spine/Chest/Torso", "renderers": body_parts}],
        "children": [hips]}


# --- the finish clips -------------------------------------------------------------------------
# The rider's root sits on the seat, rider_rig.SEAT[1] above the ground the bike stands on, so
# standing beside the bike puts the hips this high above the root (0.93 m when standing on it).
STAND = round(0.93 - rider_rig.SEAT[1], 3)
ASIDE = 0.6     # m to the bike's right of the rider's root, clear of the bodywork
DISMOUNT = 0.9  # s


def dismount_clip():
    # From the victory pose (arms high, seated) up onto the right peg, the left leg swung over the
    # tail, and down beside the bike, turning to face away from it.
    UP, OVER = round(DISMOUNT * 0.35, 3), round(DISMOUNT * 0.7, 3)  # up on the peg, over the tail
    hips = [[0, [0, 0.97, 0]], [UP, [0.2, 1.12, -0.12]], [OVER, [0.48, 0.98, -0.05]], [DISMOUNT, [ASIDE, STAND, 0]]]
    turn = [[0, [0, 0, 0]], [UP, [0, 20, -8]], [OVER, [0, 60, 0]], [DISMOUNT, [0, 90, 0]]]
    curves = [
        {"bone": "Hips", "position": hips, "rotation": turn},
        {"bone": "Spine", "rotation": [[0, [4, 0, 0]], [UP, [18, 0, 0]], [DISMOUNT, [2, 0, 0]]]},
        {"bone": "Chest", "rotation": [[0, [-2, 0, 0]], [UP, [8, 0, 0]], [DISMOUNT, [4, 0, 0]]]},
        {"bone": "Neck", "rotation": [[0, [0, 0, 0]], [DISMOUNT, [-2, 0, 0]]]},
        {"bone": "Head", "rotation": [[0, [-16, 0, 0]], [UP, [-6, 0, 0]], [DISMOUNT, [-2, 0, 0]]]},
        {"bone": "LeftUpperArm", "rotation": [[0, [0, 0, -160]], [UP, [-40, 0, -30]], [DISMOUNT, [10, 0, -6]]]},
        {"bone": "LeftLowerArm", "rotation": [[0, [0, 0, -15]], [UP, [-40, 0, 0]], [DISMOUNT, [-15, 0, 0]]]},
        {"bone": "RightUpperArm", "rotation": [[0, [0, 0, 160]], [UP, [-40, 0, 30]], [DISMOUNT, [-10, 0, 6]]]},
        {"bone": "RightLowerArm", "rotation": [[0, [0, 0, 15]], [UP, [-40, 0, 0]], [DISMOUNT, [-15, 0, 0]]]},
        # The right leg takes the weight on the peg and straightens; the left swings back and over.
        {"bone": "RightUpperLeg", "rotation": [[0, [-72, 6, 0]], [UP, [-30, 6, 0]], [OVER, [-10, 0, 0]], [DISMOUNT, [0, 0, 0]]]},
        {"bone": "RightLowerLeg", "rotation": [[0, [108, 0, 0]], [UP, [50, 0, 0]], [OVER, [20, 0, 0]], [DISMOUNT, [4, 0, 0]]]},
        {"bone": "RightFoot", "rotation": [[0, [-36, 0, 0]], [OVER, [-5, 0, 0]], [DISMOUNT, [0, 0, 0]]]},
        {"bone": "LeftUpperLeg", "rotation": [[0, [-72, -6, 0]], [UP, [20, 0, -40]], [OVER, [-10, 0, -20]], [DISMOUNT, [0, 0, 0]]]},
        {"bone": "LeftLowerLeg", "rotation": [[0, [108, 0, 0]], [UP, [60, 0, 0]], [OVER, [30, 0, 0]], [DISMOUNT, [4, 0, 0]]]},
        {"bone": "LeftFoot", "rotation": [[0, [-36, 0, 0]], [OVER, [-5, 0, 0]], [DISMOUNT, [0, 0, 0]]]},
    ]
    return {"name": "Dismount", "length": DISMOUNT, "loop": False, "interpolation": "Smooth", "curves": curves}


def walk_away_clip(walk):
    """The walk cycle beside the bike, facing its right: the hand-made walk, hips moved aside and
    turned, calling Walk (CharacterWalk) as it starts and on every step."""
    clip = json.loads(json.dumps(walk))
    clip["name"] = "WalkAway"
    for curve in clip["curves"]:
        if curve["bone"] != "Hips":
            continue
        curve["position"] = [[t, [ASIDE, round(STAND + y - 0.93, 3), 0]] for t, (_, y, _) in curve["position"]]
        curve["rotation"] = [[t, [x, y + 90, z]] for t, (x, y, z) in curve["rotation"]]
    clip["events"] = [{"time": 0.01, "function": "Walk"}]
    return clip


def finish_clips(controller):
    clips = [c for c in controller["clips"] if c["name"] not in ("Dismount", "WalkAway")]
    walk = next(c for c in clips if c["name"] == "Walk")
    controller["clips"] = clips + [dismount_clip(), walk_away_clip(walk)]
    controller["parameters"] = [p for p in controller["parameters"] if p["name"] != "dismount"] + [
        {"name": "dismount", "type": "Bool", "defaultBool": False}]
    controller["states"] = [s for s in controller["states"] if s["name"] not in ("Dismount", "WalkAway")] + [
        {"name": "Dismount", "motion": "Dismount"}, {"name": "WalkAway", "motion": "WalkAway"}]
    ours = [("victory 1", "Dismount"), ("Dismount", "WalkAway")]
    controller["transitions"] = [t for t in controller["transitions"] if (t["from"], t["to"]) not in ours] + [
        # Arms held high for 1.4 s of the victory, then off the bike once it has let the rider go,
        # so the walk shows before the result panel comes up 3.5 s after the line.
        {"from": "victory 1", "to": "Dismount", "duration": 0.3, "hasExitTime": True, "exitTime": 0.45,
         "conditions": [{"parameter": "dismount", "mode": "If"}]},
        {"from": "Dismount", "to": "WalkAway", "duration": 0.2, "hasExitTime": True, "exitTime": 0.95, "conditions": []}]
    return controller


def controller_text(c):
    """The controller laid out as the hand-made file is: one line per parameter, curve, state and
    transition."""
    one = lambda o: json.dumps(o)
    out = ["{", '  "type": %s,' % one(c["type"]), '  "parameters": [']
    out.append(",\n".join("    " + one(p) for p in c["parameters"]))
    out += ["  ],", '  "clips": [']
    clips = []
    for clip in c["clips"]:
        head = {k: v for k, v in clip.items() if k not in ("curves", "events")}
        text = "    " + one(head)[:-1] + ', "curves": [\n'
        text += ",\n".join("      " + one(curve) for curve in clip["curves"]) + "\n    ]"
        if clip.get("events"):
            text += ', "events": ' + one(clip["events"])
        clips.append(text + "}")
    out.append(",\n".join(clips))
    out += ["  ],", '  "states": [']
    out.append(",\n".join("    " + one(s) for s in c["states"]))
    out += ["  ],", '  "transitions": [']
    out.append(",\n".join("    " + one(t) for t in c["transitions"]))
    out.append("  ],")
    rest = [k for k in c if k not in ("type", "parameters", "clips", "states", "transitions")]
    out.append(",\n".join("  %s: %s" % (one(k), one(c[k])) for k in rest))
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    write("templates/Rider.json", rider())
    path = os.path.join(ROOT, "assets", "RiderAnimator.json")
    with open(path) as f:
        controller = finish_clips(json.load(f))
    with open(path, "w") as f:
        f.write(controller_text(controller))
    print("rider: %d ragdoll bodies, %.0f kg; walks away %.2f m aside, hips %.2f m above its root" % (
        len(RAGDOLL), sum(r[1] for r in RAGDOLL), ASIDE, STAND))


if __name__ == "__main__":
    main()
