#!/usr/bin/env python3
"""Writes the twenty race levels and their AI routes from the descriptors in tools/levels/.

    python3 tools/make_levels.py            every level, with the track props' components
    python3 tools/make_levels.py --no-props the same objects, meshes and colliders, no prop components
    python3 tools/make_levels.py --check    build and check every level, write nothing

Level i becomes content/templates/levels/LevelNN.json (root "Level NN": decks, supports, far
ground, gates, pads, obstacles, finish, sky) and content/templates/routes/RouteNN.json (root
"Route NN": an open AIPath with one child per waypoint). Both come from the same centre line
(levels/track.py), and each level is checked before it is written (levels/route.py): heights in
the band, no deck over another, every jump cleared at the route's speed and landed at full speed.
"""
import argparse
import json
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "levels"))

import ai_content  # noqa: E402
import look  # noqa: E402
import route as routing  # noqa: E402
import track  # noqa: E402
from track import KERB, DescriptorError  # noqa: E402

CONTENT = os.path.join(HERE, "..", "content")
LEVELS = 20
THICKNESS = 0.8       # m of deck under the surface
SEGMENT = 2.5         # m per kerb block (and mesh slice)
CHUNK = 120.0         # m of deck per mesh: lets the renderer cull what is behind
SUPPORT_EVERY = 36.0  # m between pillars
PAD_LENGTH, PAD_WIDTH = 6.0, 4.0


def r4(v):
    return round(v, 4)


def pos(p):
    return [r4(p[0]), r4(p[1]), r4(p[2])]


def descriptor(index):
    path = os.path.join(HERE, "levels", "Level%02d.json" % index)
    with open(path) as f:
        return json.load(f), path


def build(index):
    """The level's centre line, route, gates and checks; raises DescriptorError with the place."""
    desc, path = descriptor(index)
    level = track.parse(index, desc, os.path.relpath(path))
    routing.check_frames(level)
    level.route = routing.build_route(level)
    level.jumps = routing.check_jumps(level, level.route)
    level.gates = routing.place_gates(level)
    return level


def boost_pads(level):
    """Each boost pad: (position, heading in degrees, track distance): AI boost zones go beside them."""
    out = []
    for d in level.pads:
        f, _ = level.frame(d)
        out.append((f.across(routing.line_offset(level, d)), f.heading, d))
    return out


# --- geometry objects ---------------------------------------------------------------------------

def chunks(run):
    """The run cut into meshes: at every change of ground or look, and every CHUNK metres."""
    out = []
    frame = run.start
    current, start, length = [], run.start, 0.0
    key = None
    for piece in run.pieces:
        rest = piece
        while rest.length > 1e-6:
            k = (rest.ground, rest.look)
            if current and (k != key or length >= CHUNK - 1e-6):
                out.append((start, current, key))
                current, start, length = [], frame, 0.0
            key = k
            take = min(rest.length, CHUNK - length)
            if take < rest.length - 1e-6:
                first, rest, mid = track.split(frame, rest, take)
            else:
                first, mid = rest, track.along(frame, rest, rest.length)
                rest = track.Piece(0.0)
            current.append(first)
            length += first.length
            frame = mid
    if current:
        out.append((start, current, key))
    return out


def deck_object(name, start, pieces, key, caps):
    ground, looks = key
    surface = look.SURFACE["ramp"] if looks == "ramp" else look.SURFACE.get(ground, look.SURFACE["Asphalt"])
    mesh = {"generator": "trackPath", "width": r4(start.width), "bank": r4(start.bank), "pitch": r4(start.pitch),
            "thickness": THICKNESS, "kerbWidth": KERB, "segment": SEGMENT, "surface": surface,
            "centreLine": ground == "Asphalt" and looks == "deck", "capStart": caps[0], "capEnd": caps[1],
            "pieces": [[r4(p.length), r4(p.turn), r4(p.bank), r4(p.pitch), r4(p.width)] for p in pieces]}
    return {"name": name, "layer": "Track", "position": pos((start.x, start.y, start.z)),
            "rotation": [0, r4(start.heading), 0], "components": [
                {"type": "MeshFilter", "mesh": mesh},
                {"type": "MeshRenderer", "materials": [look.DECK], "shadowCastingMode": "Off"},
                {"type": "MeshCollider"},
                {"type": "ObjectGroundEntity", "GroundType": ground}]}


def supports(level):
    out = []
    for run in level.runs:
        s = 8.0
        while s < run.length() - 6.0:
            f, _ = run.locate(s)
            beam = f.width * 0.6
            # Under the lowest point of a banked deck's underside, so the beam never shows through.
            top = f.y - THICKNESS - abs(math.sin(math.radians(f.bank))) * beam / 2 - 0.05
            height = math.ceil(top / 4.0) * 4.0  # shared meshes; the foot sinks into the far ground
            out.append({"name": "Support %03d" % len(out), "layer": "Track", "position": pos((f.x, top, f.z)),
                        "rotation": [0, r4(f.heading), 0], "components": [
                            {"type": "MeshFilter", "mesh": {"generator": "trackSupport", "height": height,
                                                            "width": 3.0, "beamWidth": r4(beam)}},
                            {"type": "MeshRenderer", "materials": [look.SUPPORT]}]})
            s += SUPPORT_EVERY
    return out


def far_ground(level):
    xs = [f.x for r in level.runs for f in (r.start, r.end())]
    zs = [f.z for r in level.runs for f in (r.start, r.end())]
    for p in level.route:
        xs.append(p[1][0])
        zs.append(p[1][2])
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    size = max(max(xs) - min(xs), max(zs) - min(zs)) + 5000.0
    size = math.ceil(size / 500.0) * 500.0
    color = look.far_ground_color(level.index, level.sky)
    # Finely divided: fog is worked per vertex, so a few huge faces would wash out.
    return {"name": "FarGround", "position": [r4(cx), -0.5, r4(cz)], "components": [
        {"type": "BoxCollider", "size": [size, 1, size]}], "children": [
        {"name": "Surface", "position": [0, 0.5, 0], "components": [
            {"type": "MeshFilter", "mesh": {"generator": "plane", "width": size, "depth": size, "subdivisions": 64}},
            {"type": "MeshRenderer", "materials": [look.mat("LevelFarGround", color, glossiness=0.02)],
             "shadowCastingMode": "Off"}]}]}


# --- props ----------------------------------------------------------------------------------------

def gate(level, i, d, props):
    f, _ = level.frame(d)
    comps = [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2.6, 0], "size": [r4(f.width), 5.2, 1.5]},
             {"type": "MeshFilter", "mesh": {"generator": "trackArch", "width": r4(f.width + 1.2), "height": 5.6,
                                             "thickness": 0.45, "beam": 0.7}},
             {"type": "MeshRenderer", "materials": [look.GATE]}]
    if props:
        comps.append({"type": "EmissionColorChanger", "lastPlayerTransform": "./Respawn"})
    return {"name": "Gate %02d" % i, "layer": "Props", "position": pos((f.x, f.y, f.z)), "rotation": [0, r4(f.heading), 0],
            "components": comps, "children": [{"name": "Respawn", "position": [0, 0.05, 0]}]}


def pad(level, i, d, props):
    f, _ = level.frame(d)
    x = routing.line_offset(level, d)
    comps = [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": [PAD_WIDTH, 2.0, PAD_LENGTH]}]
    if props:
        comps.append({"type": "BoostBike"})
    arrows = [{"name": "Arrow %d" % k, "position": [0, 0.07, -1.6 + 1.6 * k], "rotation": [0, 45, 0], "components": [
        {"type": "MeshFilter", "mesh": {"generator": "box", "size": [1.4, 0.02, 1.4]}},
        {"type": "MeshRenderer", "materials": [look.PAD_ARROW], "shadowCastingMode": "Off"}]} for k in range(3)]
    return {"name": "Boost %02d" % i, "layer": "Props", "position": pos(f.across(x)), "rotation": [0, r4(f.heading), 0],
            "components": comps, "children": [
                {"name": "Pad", "position": [0, 0.03, 0], "components": [
                    {"type": "MeshFilter", "mesh": {"generator": "box", "size": [PAD_WIDTH, 0.06, PAD_LENGTH]}},
                    {"type": "MeshRenderer", "materials": [look.PAD], "shadowCastingMode": "Off"}]}] + arrows
            + ([ai_content.boost_zone(level, d, x, PAD_LENGTH)] if props else [])}


def shuttle(level, i, o, props):
    f, _ = level.frame(o.d)
    hw = f.width / 2
    inner = f.across(o.side * routing.SHUTTLE_INNER)
    outer = f.across(o.side * (hw - KERB - 1.4))
    lift = 0.8 + 0.06
    a = (inner[0], inner[1] + lift, inner[2])
    b = (outer[0], outer[1] + lift, outer[2])
    size = 2 * routing.SHUTTLE_HALF
    comps = [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
             {"type": "BoxCollider", "size": [size, 1.6, size]},
             {"type": "MeshFilter", "mesh": {"generator": "box", "size": [size, 1.6, size]}},
             {"type": "MeshRenderer", "materials": [look.SHUTTLE]}]
    if props:
        # Slow enough to read, quick enough that waiting is no plan: one crossing in about 1.5 s.
        comps.append({"type": "MoveRB", "StartPosition": pos(a), "EndPosition": pos(b),
                      "Speed": r4(max(2.5, (hw - 3) / 1.5)), "UseRBMovePosition": True})
    return {"name": "Shuttle %02d" % i, "layer": "Props", "position": pos(a), "rotation": [0, r4(f.heading), 0],
            "components": comps}


def turner(level, i, o, props):
    f, _ = level.frame(o.d)
    hw = f.width / 2
    reach = hw + routing.TURNER_REACH_EXTRA
    post = f.across(o.side * reach)
    comps = [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
             {"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 0.45, "height": 3.0, "segments": 12}},
             {"type": "MeshRenderer", "materials": [look.POST]}]
    if props:
        comps.append({"type": "RotateRB", "RotateVelocity": [0, 75 if o.side > 0 else -75, 0]})
    arm = reach + 0.2
    return {"name": "Turner %02d" % i, "layer": "Props", "position": pos((post[0], post[1] + 1.5, post[2])),
            "rotation": [0, r4(f.heading), 0], "components": comps, "children": [
                {"name": "Arm", "layer": "Props", "position": [r4(-o.side * arm / 2), -0.4, 0], "components": [
                    {"type": "BoxCollider", "size": [r4(arm), 0.7, 0.7]},
                    {"type": "MeshFilter", "mesh": {"generator": "box", "size": [r4(arm), 0.7, 0.7]}},
                    {"type": "MeshRenderer", "materials": [look.TURNER]}]}]}


def finish(level, props):
    f, _ = level.frame(level.finish)
    w = f.width
    comps = [{"type": "BoxCollider", "isTrigger": True, "center": [0, 3.0, 0], "size": [r4(w), 6.0, 2.0]}]
    if props:
        comps.append({"type": "LevelComplete"})
    return {"name": "Finish", "layer": "Props", "position": pos((f.x, f.y, f.z)), "rotation": [0, r4(f.heading), 0],
            "components": comps, "children": [
                {"name": "Arch", "components": [
                    {"type": "MeshFilter", "mesh": {"generator": "trackArch", "width": r4(w + 2.0), "height": 7.0,
                                                    "thickness": 0.7, "beam": 1.6}},
                    {"type": "MeshRenderer", "materials": [look.ARCH]}]},
                {"name": "Banner", "position": [0, 6.2, -0.38], "components": [
                    {"type": "MeshFilter", "mesh": {"generator": "box", "size": [r4(w + 0.6), 1.4, 0.04]}},
                    {"type": "MeshRenderer", "materials": [look.BANNER], "shadowCastingMode": "Off"}]},
                {"name": "Line", "position": [0, 0.012, 0], "components": [
                    {"type": "MeshFilter", "mesh": {"generator": "box", "size": [r4(w - 2 * KERB), 0.02, 1.2]}},
                    {"type": "MeshRenderer", "materials": [look.BANNER], "shadowCastingMode": "Off"}]}]}


def level_template(level, props):
    decks = []
    for run in level.runs:
        parts = chunks(run)
        for i, (start, pieces, key) in enumerate(parts):
            caps = (i == 0, i == len(parts) - 1)
            decks.append(deck_object("Deck %03d" % len(decks), start, pieces, key, caps))
    gates = [gate(level, i, d, props) for i, d in enumerate(level.gates)]
    pads = [pad(level, i, d, props) for i, d in enumerate(level.pads)]
    obstacles = []
    for o in level.obstacles:
        make = shuttle if o.kind == "shuttle" else turner
        obstacles.append(make(level, len(obstacles), o, props))
    return {"name": level.name, "components": [look.render_settings(level.index, level.sky)], "children": [
        look.sun(level.index, level.sky),
        {"name": "Decks", "children": decks},
        {"name": "Supports", "children": supports(level)},
        far_ground(level),
        {"name": "Checkpoints", "children": gates},
        {"name": "BoostPads", "children": pads},
        {"name": "Obstacles", "children": obstacles},
        finish(level, props)]}


def route_template(level):
    waypoints, children = [], []
    for i, (_, p, left, right, limit) in enumerate(level.route):
        name = "WP%03d" % i
        children.append({"name": name, "position": pos(p)})
        waypoints.append({"Point": "./" + name, "OvertakeZoneLeft": round(left, 2), "OvertakeZoneRight": round(right, 2),
                          "SpeedLimit": round(limit, 2)})
    return {"name": "Route %02d" % level.index,
            "components": [{"type": "AIPath", "LoopedPath": False,
                            "AIConfigAsset": {"asset": ai_content.tuning_asset(level.index)}, "Waypoints": waypoints}],
            "children": children}


# --- summary ----------------------------------------------------------------------------------------

def summary(level):
    pts = [p[1] for p in level.route]
    length = sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
    radii = [p.length / abs(math.radians(p.turn)) for r in level.runs for p in r.pieces if abs(p.turn) > 1e-6]
    grounds = sorted({p.ground for r in level.runs for p in r.pieces})
    return {"level": level.index, "route_m": round(length), "gates": len(level.gates), "pads": len(level.pads),
            "jumps": len(level.gaps), "shuttles": sum(o.kind == "shuttle" for o in level.obstacles),
            "turners": sum(o.kind == "turner" for o in level.obstacles), "grounds": grounds,
            "min_radius_m": round(min(radii)) if radii else None, "sky": level.sky,
            "min_width_m": min(p.width for r in level.runs for p in r.pieces)}


def dump(obj, depth=0):
    """JSON with one line for each small object or list, so waypoints and pieces stay one a line."""
    flat = json.dumps(obj)
    if not isinstance(obj, (dict, list)) or len(flat) + depth <= 110:
        return flat
    pad = " " * (depth + 1)
    if isinstance(obj, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), dump(v, depth + 1)) for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
    return "[\n" + ",\n".join(pad + dump(v, depth + 1) for v in obj) + "\n" + " " * depth + "]"


def write(rel, obj):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(obj) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--no-props", action="store_true", help="leave out the track props' components")
    ap.add_argument("--check", action="store_true", help="build and check every level, write nothing")
    ap.add_argument("--level", type=int, action="append", help="only this level (repeatable)")
    ap.add_argument("--jumps", action="store_true", help="print each jump's numbers")
    args = ap.parse_args()
    started = time.time()
    for i in args.level or range(LEVELS):
        try:
            level = build(i)
        except DescriptorError as e:
            print("error: %s" % e, file=sys.stderr)
            return 1
        if not args.check:
            write("templates/levels/Level%02d.json" % i, level_template(level, not args.no_props))
            write("templates/routes/Route%02d.json" % i, route_template(level))
        print(json.dumps(summary(level)))
        if args.jumps:
            for j in level.jumps:
                print("   jump", json.dumps(j))
    print("%.1f s" % (time.time() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
