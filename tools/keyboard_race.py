#!/usr/bin/env python3
"""Races a level in a real window with key presses, as a player looking at the screen would.

A developer check, not part of the game. It needs an X display (Xvfb is fine), xdotool and
ImageMagick's `import`:

    Xvfb :57 -screen 0 1280x720x24 &
    DISPLAY=:57 build/app/skyramp --level 0 --telemetry /tmp/tel.csv &
    DISPLAY=:57 python3 tools/keyboard_race.py /tmp/tel.csv /tmp/finish.png 75

With KB_TILT=1 (and --touch, the tilt scheme chosen) it rides a phone's way instead: the mouse,
as the one finger, holds the touch HUD's GAS button (at KB_GAS, default 1160,580) and keypad 4
and 6 tilt the emulated phone.

It waits out the intro, then each pass: grabs a strip of the screen ahead of the bike, finds the
deck's red kerbs on either side (one side is enough once the deck's width has been measured on
the straight at the start), taps Left or Right for longer the further the deck's middle is off
the screen's middle, and holds Up below a speed read from the telemetry file. At the end it
writes a screenshot of the window.
"""
import os
import subprocess
import sys
import time

DISPLAY = os.environ.get("DISPLAY", ":57")
W = 1280
STRIP_TOP, STRIP_HEIGHT = 190, 240  # screen rows looked at, ahead of the bike
HALF = {}  # strip row -> half the deck's width in pixels, measured at the start


def grab():
    data = subprocess.run(["import", "-display", DISPLAY, "-window", "root", "-crop",
                           "%dx%d+0+%d" % (W, STRIP_HEIGHT, STRIP_TOP), "-depth", "8", "ppm:-"],
                          capture_output=True).stdout
    return data.split(b"\n", 3)[3]  # past "P6", the size and the depth


def is_kerb_red(img, x, y):
    i = (y * W + x) * 3
    return img[i] > 170 and img[i + 1] < 90 and img[i + 2] < 90


def deck_middle(img, calibrate):
    """The deck's middle on screen (median over the strip's rows), or None when no kerb shows."""
    middles = []
    for y in range(10, STRIP_HEIGHT - 5, 9):
        reds = [x for x in range(0, W, 2) if is_kerb_red(img, x, y)]
        # The rider and the bike sit in the middle of the screen: not kerbs.
        left = [x for x in reds if x < W // 2 - 60]
        right = [x for x in reds if x > W // 2 + 60]
        if left and right:
            if calibrate:
                HALF[y] = (min(right) - max(left)) / 2
            middles.append((max(left) + min(right)) / 2)
        elif y in HALF and left:
            middles.append(max(left) + HALF[y])
        elif y in HALF and right:
            middles.append(min(right) - HALF[y])
    if not middles:
        return None
    middles.sort()
    return middles[len(middles) // 2]


def speed_kmh(telemetry):
    """The player's bike's speed in the telemetry file's last rows (it lags by up to a second)."""
    try:
        with open(telemetry, "rb") as f:
            f.seek(0, 2)
            f.seek(max(0, f.tell() - 600))
            lines = f.read().decode(errors="ignore").strip().split("\n")
        for line in reversed(lines):
            cells = line.split(",")
            if len(cells) > 3 and "RaceBike" in cells[1]:
                return float(cells[2])
    except (OSError, ValueError):
        pass
    return 0.0


TILT = os.environ.get("KB_TILT") == "1"
GAS = os.environ.get("KB_GAS", "1160,580").split(",")
STEER = {"Left": "KP_4", "Right": "KP_6"} if TILT else {"Left": "Left", "Right": "Right"}


def key(name, down, held):
    """Holds or lets go of a control: a key, or for the throttle in tilt mode the GAS button."""
    if down == (name in held):
        return
    if TILT and name == "Up":
        subprocess.run(["xdotool", "mousemove", GAS[0], GAS[1], "mousedown" if down else "mouseup", "1"])
    else:
        subprocess.run(["xdotool", "keydown" if down else "keyup", name])
    if down:
        held.add(name)
    else:
        held.discard(name)


def main():
    telemetry, picture, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    cruise = float(os.environ.get("KB_KMH", "45"))
    time.sleep(float(os.environ.get("KB_WAIT", "2.5")))  # the intro's viewpoints are no chase view
    for window in subprocess.run(["xdotool", "search", "--name", "."], capture_output=True, text=True).stdout.split():
        subprocess.run(["xdotool", "windowfocus", window])
    held = set()
    start = time.time()
    while time.time() - start < seconds:
        middle = deck_middle(grab(), calibrate=time.time() - start < 1.0)
        key("Up", speed_kmh(telemetry) < cruise, held)
        if middle is not None and abs(middle - W / 2) > 15:
            # A tap, longer for a larger error: the keyboard's steering eases to full lock in 0.2 s.
            side = STEER["Right"] if middle > W / 2 else STEER["Left"]
            subprocess.run(["xdotool", "keydown", side])
            time.sleep(min(0.09, 0.0012 * (abs(middle - W / 2) - 15)))
            subprocess.run(["xdotool", "keyup", side])
    for name in list(held):
        key(name, False, held)
    subprocess.run(["import", "-display", DISPLAY, "-window", "root", picture])


if __name__ == "__main__":
    main()
