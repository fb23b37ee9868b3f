#!/usr/bin/env python3
"""Screenshots of one level from a few viewpoints along its route (a developer's tool).

    python3 tools/preview_level.py N [--out DIR] [--frames 60]

Writes a scratch content folder (the game's content linked in, plus a preview scene holding the
level and a camera), then runs the headless game once per viewpoint, writing DIR/levelNN_<view>.png.
Needs build/app/skyramp.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)

import make_levels  # noqa: E402


def look_at(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def viewpoints(level):
    route = level.route
    out = [("start", (0.0, 153.0, -14.0), (0.0, 150.5, 30.0))]
    for name, share in (("quarter", 0.25), ("half", 0.5), ("late", 0.8)):
        i = int(len(route) * share)
        a, b = route[i][1], route[min(i + 6, len(route) - 1)][1]
        d = [b[k] - a[k] for k in range(3)]
        n = math.hypot(d[0], d[2]) or 1.0
        eye = (a[0] - d[0] / n * 10, a[1] + 3.2, a[2] - d[2] / n * 10)
        out.append((name, eye, (b[0], b[1] + 0.5, b[2])))
    # From high and to the side of the first stretch, inside the haze.
    a = route[min(len(route) - 1, 40)][1]
    out.append(("aerial", (a[0] - 260, a[1] + 160, a[2] - 200), (a[0], a[1], a[2] + 120)))
    if level.gaps:
        g = level.gaps[0]
        f, _ = level.frame(g.d0 - 12)
        fx, _, fz = f.forward()
        r = f.right()
        eye = (f.x + r[0] * 14 - fx * 8, f.y + 4, f.z + r[2] * 14 - fz * 8)
        out.append(("jump", eye, (f.x + fx * 20, f.y, f.z + fz * 20)))
    return out


def scratch_content(level_index, eye, target, far):
    tmp = tempfile.mkdtemp(prefix="skyramp-preview-")
    content = os.path.join(ROOT, "content")
    for entry in os.listdir(content):
        if entry not in ("build.json", "scenes"):
            os.symlink(os.path.join(content, entry), os.path.join(tmp, entry))
    os.makedirs(os.path.join(tmp, "scenes"))
    with open(os.path.join(tmp, "build.json"), "w") as f:
        json.dump({"scenes": [{"name": "Preview", "path": "scenes/Preview.json"}]}, f)
    scene = {"objects": [
        {"template": "levels/Level%02d" % level_index},
        {"name": "Main Camera", "tag": "MainCamera", "position": [round(v, 3) for v in eye],
         "rotation": look_at(eye, target), "components": [
             {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": far}]}]}
    with open(os.path.join(tmp, "scenes", "Preview.json"), "w") as f:
        json.dump(scene, f)
    return tmp


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("level", type=int)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "preview"))
    ap.add_argument("--frames", type=int, default=60)
    args = ap.parse_args()
    level = make_levels.build(args.level)
    os.makedirs(args.out, exist_ok=True)
    exe = os.path.join(ROOT, "build", "app", "skyramp")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    for name, eye, target in viewpoints(level):
        far = 6000 if name == "aerial" else 1500
        content = scratch_content(args.level, eye, target, far)
        png = os.path.join(args.out, "level%02d_%s.png" % (args.level, name))
        cmd = [exe, "--headless", "--content", content, "--scene", "Preview", "--frames", str(args.frames),
               "--screenshot", png]
        result = subprocess.run(cmd, env=env, capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stdout + result.stderr, file=sys.stderr)
            return result.returncode
        print(png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
