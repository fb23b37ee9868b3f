#!/usr/bin/env python3
"""Races a level in a real window with the autopilot on the player's bike and grabs the screen at
given moments, for looking at a race as a player would see it.

A developer check, not part of the game. It needs an X display (Xvfb is fine) and ImageMagick's
`import`:

    Xvfb :57 -screen 0 1280x720x24 &
    DISPLAY=:57 python3 tools/watch_race.py 12 /tmp/l12 --seed 1 --every 2
    DISPLAY=:57 python3 tools/watch_race.py 12 /tmp/l12slow --set LookAngleSppedFactor=30 --set MinSpeed=8

writes /tmp/l12/shot_SSS.S.png (seconds since the game started) and the race's telemetry as
/tmp/l12/telemetry.csv. The autopilot leads from the start on most levels, so the pack is only in
view during the intro; --set KEY=VALUE changes a field of the autopilot's tuning ("AIConfig" or
"RaceAIConfig" of AIAutopilot.json) in a scratch copy of the content, e.g. a rider that slows
more for bends, so the opponents come past it and their overtakes and contacts are in view.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")


def tuned_content(scratch, settings):
    """A copy of the content with the autopilot's tuning changed; its folder."""
    content = os.path.join(scratch, "content")
    shutil.copytree(os.path.join(ROOT, "content"), content)
    path = os.path.join(content, "assets", "AIAutopilot.json")
    with open(path) as f:
        asset = json.load(f)
    for item in settings:
        key, _, value = item.partition("=")
        records = [r for r in ("AIConfig", "RaceAIConfig") if key in asset[r]]
        if not records or not value:
            raise SystemExit("error: --set %s: no tuning field %r in AIAutopilot.json (or no value)" % (item, key))
        asset[records[0]][key] = json.loads(value)
    with open(path, "w") as f:
        json.dump(asset, f)
    return content


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("level", type=int, help="level 0 to 19")
    ap.add_argument("out", help="folder for the screenshots and the telemetry")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--every", type=float, default=2.0, help="seconds between two screenshots (default 2)")
    ap.add_argument("--seconds", type=float, default=200.0, help="how long the game runs (default 200)")
    ap.add_argument("--set", action="append", default=[], metavar="KEY=VALUE", help="an autopilot tuning field")
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "app", "skyramp"), help="the skyramp executable")
    args = ap.parse_args()
    if "DISPLAY" not in os.environ:
        print("error: no DISPLAY (start an X server, e.g. Xvfb :57, and set DISPLAY=:57)", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        cmd = [args.exe, "--level", str(args.level), "--seed", str(args.seed), "--autopilot",
               "--seconds", "%g" % args.seconds, "--telemetry", os.path.join(args.out, "telemetry.csv")]
        if args.set:
            cmd += ["--content", tuned_content(scratch, args.set)]
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(scratch, "data"))
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = time.time()
        shot = args.every
        while game.poll() is None:
            time.sleep(max(0.0, start + shot - time.time()))
            if game.poll() is not None:
                break
            subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root",
                            os.path.join(args.out, "shot_%05.1f.png" % shot)], capture_output=True)
            shot += args.every
        print("%s: %d screenshots, the game exited with %d" % (args.out, int(shot / args.every) - 1, game.returncode))
        return 0 if game.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
