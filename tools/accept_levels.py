#!/usr/bin/env python3
"""Races every level headless over a list of seeds, in parallel processes, and checks that every
rider (the autopilot on the player's bike and every opponent) finishes within par.

    python3 tools/accept_levels.py                        levels 0 to 19, seeds 1 to 10
    python3 tools/accept_levels.py --levels 3 12 --seeds 1-3 --jobs 2
    python3 tools/accept_levels.py --json results.json    also keep every race's numbers

Each race is one process: skyramp --headless --level N --seed S --autopilot --all-finish
--report FILE, which rides the player's bike with the racing AI and runs on after the race's
result until every rider has crossed the finish line or par has passed. Par for a level is
PAR_START seconds (the start intro and the riders' 6 s wait) plus the route's length from the
start to the finish line at PAR_SPEED.

Per level it prints a row per rider: finished races, the mean and worst time, par, and the
resets (the stuck handling), falls and respawns summed over the seeds; for the player also the
races won. The exit code is 1 when any rider of any race did not finish within par, 2 on a bad
argument or when the executable is missing, 0 otherwise.
"""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(HERE, "levels"))

from route import PAST_FINISH  # noqa: E402

PAR_START = 20.0  # s: the 4 s intro, the riders' 6 s wait and the run to speed
PAR_SPEED = 14.0  # m/s over the route: well below any rider's pace (20 to 24), above one that stalls


def route_length(level):
    """Metres of route from the start point to the finish line."""
    with open(os.path.join(ROOT, "content", "templates", "routes", "Route%02d.json" % level)) as f:
        route = json.load(f)
    points = [c["position"] for c in route["children"]]
    return sum(math.dist(a, b) for a, b in zip(points, points[1:])) - PAST_FINISH


def par_time(level):
    return PAR_START + route_length(level) / PAR_SPEED


def seeds_of(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        elif part:
            out.append(int(part))
    return out


def race(exe, level, seed, par, scratch):
    report = os.path.join(scratch, "L%02d-S%d.json" % (level, seed))
    cmd = [exe, "--headless", "--level", str(level), "--seed", str(seed), "--autopilot", "--all-finish",
           "--seconds", "%.0f" % (par + 30), "--report", report, "--log-level", "error"]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(report):
        return level, seed, {"error": "exit code %d: %s" % (done.returncode, (done.stderr or done.stdout).strip()[-300:])}
    with open(report) as f:
        return level, seed, json.load(f)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--levels", type=int, nargs="*", default=list(range(20)), help="levels to race (default all)")
    ap.add_argument("--seeds", default="1-10", help="seeds, as 1-10 or 1,4,7 (default 1-10)")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1), help="races at a time (default 4)")
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "app", "skyramp"), help="the skyramp executable")
    ap.add_argument("--json", help="write every race's numbers to this file")
    args = ap.parse_args()
    if not os.path.exists(args.exe):
        print("error: no executable at %s (build the game first)" % args.exe, file=sys.stderr)
        return 2
    try:
        seeds = seeds_of(args.seeds)
    except ValueError:
        print("error: --seeds %s: expected a list like 1-10 or 1,4,7" % args.seeds, file=sys.stderr)
        return 2
    if not seeds or any(not 0 <= level < 20 for level in args.levels):
        print("error: levels are 0 to 19 and at least one seed is needed", file=sys.stderr)
        return 2
    pars = {level: par_time(level) for level in args.levels}
    results = {}
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = [pool.submit(race, args.exe, level, seed, pars[level], scratch) for level in args.levels for seed in seeds]
        for job in concurrent.futures.as_completed(jobs):
            level, seed, report = job.result()
            results[(level, seed)] = report

    failures = 0
    print("%-5s %-10s %-10s %8s %8s %8s %6s %6s %8s %5s" % ("level", "rider", "bike", "finished", "mean s", "worst s",
                                                             "resets", "falls", "respawns", "wins"))
    for level in args.levels:
        par = pars[level]
        rows = {}
        for seed in seeds:
            report = results[(level, seed)]
            if "error" in report:
                print("level %d seed %d: %s" % (level, seed, report["error"]))
                failures += 1
                continue
            for r in report["riders"]:
                row = rows.setdefault(r["rider"], {"bike": r["bike"], "times": [], "dnf": 0, "resets": 0, "falls": 0,
                                                   "respawns": 0, "wins": 0})
                t = r.get("finish_time_s")
                if t is None or t > par:
                    row["dnf"] += 1
                    failures += 1
                    print("level %d seed %d: %s %s" % (level, seed, r["rider"],
                                                       "did not finish" if t is None else "over par (%.1f s)" % t))
                else:
                    row["times"].append(t)
                row["resets"] += r.get("resets", 0)
                row["falls"] += r.get("falls", 0)
                row["respawns"] += r.get("respawns", 0)
                if r["rider"] == "player" and report.get("result") == "win":
                    row["wins"] += 1
        for name, row in rows.items():
            times = row["times"]
            print("%-5d %-10s %-10s %5d/%-2d %8s %8s %6d %6d %8d %5s" % (
                level, name, row["bike"], len(times), len(times) + row["dnf"],
                "%.1f" % (sum(times) / len(times)) if times else "-", "%.1f" % max(times) if times else "-",
                row["resets"], row["falls"], row["respawns"], "%d" % row["wins"] if name == "player" else ""))
        print("%-5s par %.0f s" % ("", par))
    if args.json:
        with open(args.json, "w") as f:
            json.dump([{"level": level, "seed": seed, **results[(level, seed)]} for level, seed in sorted(results)], f, indent=1)
    print("%d races, %s" % (len(results), "every rider finished within par" if failures == 0 else
                            "%d riders did not finish within par" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
