#!/usr/bin/env python3
"""Races a level in a real window on the touch HUD, the mouse as the fingers, looking at the screen.

A developer check, not part of the game. It needs an X display (Xvfb is fine), xdotool and
ImageMagick's `import`; it starts the game itself and drives it until the race is decided:

    Xvfb :61 -screen 0 1280x720x24 &
    DISPLAY=:61 python3 tools/touch_race.py wheel /tmp/wheel    # buttons, tilt, wheel or stick

What it does, as a player with one mouse would:
  * waits out the intro, taps through the race's first-visit tutorial, then taps the scheme cycler
    at the top until the scheme is shown;
  * pins a finger on GAS with the right button (the HUD's second finger) below the wanted speed,
    and lifts it with a second right click above it; well above it (a boost pad) it presses BRAKE.
    The wanted speed is the cruising speed, or with TR_TOP a top speed on a straight: where the
    deck's far end on screen lies in line with its middle near the bike, full gas up to TR_TOP,
    eased back to the cruising speed as soon as a bend shows ahead;
  * reads the deck's red kerbs ahead of the bike (keyboard_race.py's eye) and steers with the
    scheme's own control: taps on the steering arrows (buttons), taps of keypad 4 and 6 that tilt
    the emulated phone (tilt), the left button held on the wheel and turned round it (wheel), the
    left button held on the stick and pushed sideways (stick);
  * answers the fall panel with RESPAWN and a stuck bike with RESET, counting both;
  * writes PREFIX-race.png mid-race and PREFIX-result.png of the result panel (the race's own time
    is on it), beside the game's log, its telemetry and a trace of what was seen (PREFIX-game.log,
    -telemetry.csv, -trace.txt), and prints a line of JSON: scheme, result, seconds from the first
    look to the result panel (which comes a few seconds after the line), respawns and resets.

Options (environment): TR_LEVEL the level (default 0), TR_KMH the cruising speed (default 58),
TR_TOP the speed on straights (default the cruising speed), TR_BEND the far end's pixels off line
that make a bend (default 60), TR_OVER the km/h over the wanted speed that brake (default 15),
TR_SECONDS give up after (default 150), TR_SHOT seconds into the race of the mid-race picture
(default 12, taken once GAS is held), TR_GAME the executable, TR_RETRY=1 taps RETRY after the
result and pictures the next race's start (PREFIX-retry.png), TR_DAMPING, TR_TILT_TAP and TR_WHEEL_GAIN
tune the steering (see below).
"""
import json
import math
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache folder left in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import keyboard_race as eye  # noqa: E402  (the kerb reader and the telemetry speed)

DISPLAY = os.environ.get("DISPLAY", ":61")
W, H = 1280, 720
SCALE = min(W / 1920.0, H / 1080.0)  # the HUD's 1920x1080 canvas on this window
# Seconds of the error's rate added to the error: the chase camera turns after the bike, so the
# kerbs on screen tell late that the bike already turns.
DAMPING = float(os.environ.get("TR_DAMPING", "0.1"))
SCHEMES = {"buttons": 0, "tilt": 1, "wheel": 2, "stick": 3}
# The cruising speed, km/h: the eye is slow (a look takes a tenth of a second or more, and the
# chase camera turns after the bike), so the bike goes no faster than it can follow the turns.
CRUISE = 58
# Pixels between the deck's far and near middles above which the deck ahead bends, and km/h above
# the wanted speed at which the bike brakes.
BEND = float(os.environ.get("TR_BEND", "60"))
FAR_TOP = 130  # the first screen row looked at for the deck's far end
OVER = float(os.environ.get("TR_OVER", "15"))


def at(x, y_from_bottom):
    """A point of the 1920x1080 canvas (origin bottom left) in window pixels (origin top left)."""
    return int(round(x * SCALE)), int(round(H - y_from_bottom * SCALE))


# Where the HUD's controls sit (tools/player_rigs.py lays them out) and the race screen's buttons
# (tools/race_ui.py).
GAS = at(1920 - 24 - 100, 60 + 150)
BRAKE = at(1920 - 240 - 95, 60 + 115)
STEER_LEFT, STEER_RIGHT = at(24 + 100, 60 + 120), at(240 + 100, 60 + 120)
WHEEL, WHEEL_RADIUS = at(224, 280), 150 * SCALE
STICK, STICK_RADIUS = at(224, 250), 200 * SCALE
NEXT_SCHEME = at(960, 1080 - 30 - 50)
RESPAWN = at(960 - 210, 540 - 280 + 70 + 60)
RESET = at(1920 - 196 - 110, 1080 - 36 - 65)
RETRY = at(960, 540 - 340 + 70 + 60)
TUTORIAL_STEP = at(40 + 760 - 36 - 140, 540 + 70 - 165 + 30 + 50)  # the coach card's NEXT / GOT IT


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=False)


def screen():
    data = subprocess.run(["import", "-display", DISPLAY, "-window", "root", "-depth", "8", "ppm:-"],
                          capture_output=True).stdout
    return data.split(b"\n", 3)[3]


def pixel(img, x, y):
    i = (y * W + x) * 3
    return img[i], img[i + 1], img[i + 2]


def panel(img):
    """Which result panel shows, by the card behind it and its title's colour: 'win', 'fall',
    'over', 'other' (pause) or None while racing."""
    card = [pixel(img, x, y) for x, y in ((320, 200), (960, 200), (320, 520), (960, 520))]
    if not all(r < 45 and g < 55 and b < 90 and b > r + 12 for r, g, b in card):
        return None
    gold = orange = red = 0
    for y in range(170, 300, 3):
        for x in range(400, 880, 3):
            r, g, b = pixel(img, x, y)
            if r > 220 and 170 < g < 225 and b < 110:
                gold += 1
            elif r > 220 and 100 < g < 165 and b < 80:
                orange += 1
            elif r > 200 and g < 100 and b < 100:
                red += 1
    best = max((gold, "win"), (orange, "fall"), (red, "over"))
    return best[1] if best[0] > 40 else "other"


def bend_ahead(img, middle):
    """How far the deck's far end (the kerbs' red rows near the horizon) lies from its middle
    near the bike, pixels: small on a straight, large where a bend comes. None when no far kerb
    shows. The far kerbs lie close together, so their mean is the deck's middle there."""
    if middle is None:
        return None
    far = []
    for y in range(FAR_TOP, FAR_TOP + 90, 5):
        reds = [x for x in range(0, W, 2) if eye.is_kerb_red(img, x, y)]
        if reds:
            far.append(sum(reds) / len(reds))
    if len(far) < 3:
        return None
    return sorted(far)[len(far) // 2] - middle


def strip(img):
    """The rows keyboard_race.py's kerb reader looks at."""
    start = eye.STRIP_TOP * W * 3
    return img[start:start + eye.STRIP_HEIGHT * W * 3]


class Steering:
    """A scheme's steering, from the deck's middle on screen (pixels right of the screen's middle)."""
    def steer(self, error):
        raise NotImplementedError

    def let_go(self):
        """The mouse is wanted elsewhere: lift the steering finger if it is down."""


class Arrows(Steering):
    """Taps on the steering arrows, longer for a larger error; the input eases to full lock in 0.2 s."""
    def steer(self, error):
        if abs(error) <= 15:
            return
        xdo("mousemove", *(STEER_RIGHT if error > 0 else STEER_LEFT))
        xdo("mousedown", 1)
        time.sleep(min(0.09, 0.0012 * (abs(error) - 15)))
        xdo("mouseup", 1)


# A tilt tap's seconds: the shortest, the more per pixel of error, the longest.
TILT_TAP = [float(v) for v in os.environ.get("TR_TILT_TAP", "0.04,0.0018,0.2").split(",")]


class Tilt(Steering):
    """Taps of keypad 4 and 6: the emulated phone tilts at 120 degrees a second while a key is
    held and comes back as fast once it is let go, and its first few degrees steer nothing. The
    next look waits until the phone is level again, or taps one after another would tilt it
    further and further."""
    def steer(self, error):
        if abs(error) <= 15:
            return
        side = "KP_6" if error > 0 else "KP_4"
        hold = min(TILT_TAP[2], TILT_TAP[0] + TILT_TAP[1] * (abs(error) - 15))
        xdo("keydown", side)
        time.sleep(hold)
        xdo("keyup", side)
        time.sleep(hold)


# Degrees the wheel turns per pixel of error.
WHEEL_GAIN = float(os.environ.get("TR_WHEEL_GAIN", "0.4"))


class Wheel(Steering):
    """The left button holds the wheel from its top and turns it: clockwise steers right, a half
    turn is full lock. The finger moves in steps of at most 30 degrees, so every frame's turn is
    read the right way round."""
    def __init__(self):
        self.angle = None  # degrees clockwise from the top, while held

    def point(self, angle):
        a = math.radians(angle)
        return int(WHEEL[0] + WHEEL_RADIUS * math.sin(a)), int(WHEEL[1] - WHEEL_RADIUS * math.cos(a))

    def grab(self):
        self.angle = 0.0
        xdo("mousemove", *self.point(0))
        xdo("mousedown", 1)

    def let_go(self):
        if self.angle is not None:
            xdo("mouseup", 1)
        self.angle = None

    def steer(self, error):
        if self.angle is None:
            self.grab()
        target = max(-110.0, min(110.0, WHEEL_GAIN * error))
        while abs(target - self.angle) > 0.5:
            self.angle += max(-30.0, min(30.0, target - self.angle))
            xdo("mousemove", *self.point(self.angle))
            time.sleep(0.02)


class Stick(Steering):
    """The left button holds the stick and pushes it sideways; let go, it centres."""
    def __init__(self):
        self.held = False

    def grab(self):
        xdo("mousemove", *STICK)
        xdo("mousedown", 1)
        self.held = True

    def let_go(self):
        if self.held:
            xdo("mouseup", 1)
        self.held = False

    def steer(self, error):
        if not self.held:
            self.grab()
        push = max(-1.0, min(1.0, 0.0028 * error))
        xdo("mousemove", int(STICK[0] + push * STICK_RADIUS), STICK[1])


def brake(steering, seconds):
    """A press of BRAKE with the mouse's own finger (the pinned one is off GAS by then)."""
    steering.let_go()
    xdo("mousemove", *BRAKE)
    xdo("mousedown", 1)
    time.sleep(seconds)
    xdo("mouseup", 1)


class Gas:
    """The pinned finger on GAS: a right click there pins it, the next right click lifts it."""
    def __init__(self, steering):
        self.steering = steering
        self.pinned = False

    def set(self, on):
        if on == self.pinned:
            return
        self.steering.let_go()  # the mouse is the steering finger too: let go, click, take hold again
        xdo("mousemove", *GAS)
        xdo("click", 3)
        self.pinned = on


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in SCHEMES:
        sys.exit("usage: touch_race.py buttons|tilt|wheel|stick OUTPUT_PREFIX")
    scheme, prefix = sys.argv[1], sys.argv[2]
    cruise = float(os.environ.get("TR_KMH", CRUISE))
    top = float(os.environ.get("TR_TOP", cruise))
    give_up = float(os.environ.get("TR_SECONDS", "150"))
    shot_at = float(os.environ.get("TR_SHOT", "12"))
    here = os.path.dirname(os.path.abspath(__file__))
    game = os.environ.get("TR_GAME", os.path.join(here, "..", "build", "app", "skyramp"))
    telemetry = prefix + "-telemetry.csv"
    log = open(prefix + "-game.log", "w")
    level = os.environ.get("TR_LEVEL", "0")
    proc = subprocess.Popen([game, "--level", level, "--touch", "--size", "%dx%d" % (W, H), "--telemetry", telemetry],
                            stdout=log, stderr=subprocess.STDOUT)
    try:
        result = race(scheme, prefix, telemetry, cruise, top, give_up, shot_at)
    finally:
        proc.terminate()
        proc.wait()
    print(json.dumps(result))


def race(scheme, prefix, telemetry, cruise, top, give_up, shot_at):
    time.sleep(3.0)  # the window opens and the intro starts
    for window in subprocess.run(["xdotool", "search", "--name", "."], capture_output=True, text=True).stdout.split():
        xdo("windowfocus", window)
    time.sleep(2.5)  # the intro's 4 s countdown; the touch HUD shows when it ends
    # A --level run keeps no progress, so the race's first-visit tutorial shows: three cards, whose
    # step buttons hand the pedals back. Where there are none, the taps land on the open track.
    for _ in range(3):
        xdo("mousemove", *TUTORIAL_STEP)
        xdo("click", 1)
        time.sleep(0.4)
    for _ in range(SCHEMES[scheme]):
        xdo("mousemove", *NEXT_SCHEME)
        xdo("click", 1)
        time.sleep(0.3)
    steering = {"buttons": Arrows, "tilt": Tilt, "wheel": Wheel, "stick": Stick}[scheme]()
    gas = Gas(steering)
    start = time.time()
    respawns = resets = 0
    slow_since = None
    straight_since = None
    last = None  # the last error seen and when
    trace = open(prefix + "-trace.txt", "w")
    shot = False
    result = "timeout"
    while time.time() - start < give_up:
        img = screen()
        shown = panel(img)
        if shown in ("win", "over"):
            result = "win" if shown == "win" else "game over"
            break
        if shown == "fall":
            steering.let_go()
            gas.set(False)
            time.sleep(0.5)
            xdo("mousemove", *RESPAWN)
            xdo("click", 1)
            respawns += 1
            time.sleep(1.5)
            continue
        now = time.time() - start
        if not shot and now > shot_at and gas.pinned:
            subprocess.run(["import", "-display", DISPLAY, "-window", "root", prefix + "-race.png"])
            shot = True
        kmh = eye.speed_kmh(telemetry)
        # Full gas on a straight seen for a while, the cruising speed where a bend shows ahead; a
        # bike far too fast for the bend brakes.
        seen = strip(img)
        middle = eye.deck_middle(seen, calibrate=now < 1.5)
        bend = bend_ahead(img, middle) if top > cruise else None
        if bend is None or abs(bend) > BEND or abs(middle - W / 2) > BEND / 2:
            straight_since = None
        elif straight_since is None:
            straight_since = now
        target = top if straight_since is not None and now - straight_since > 0.4 else cruise
        if kmh < target - 6:
            gas.set(True)
        elif kmh > target + 2:
            gas.set(False)
        if kmh > target + OVER and now > 6:
            brake(steering, 0.15)
        # Stuck (against a kerb, or upset): the race screen's RESET puts the bike back.
        slow_since = (slow_since or now) if kmh < 3 and now > 6 else None
        if slow_since is not None and now - slow_since > 4:
            steering.let_go()
            xdo("mousemove", *RESET)
            xdo("click", 1)
            resets += 1
            slow_since = None
            continue
        if middle is not None:
            error = middle - W / 2
            rate = (error - last[0]) / max(now - last[1], 0.05) if last else 0.0
            last = (error, now)
            trace.write("%.2f %.1f %.0f %.0f %s %.0f\n" % (now, kmh, error, rate, bend, target))
            steering.steer(error + DAMPING * rate)
    steering.let_go()
    gas.set(False)
    seconds = round(time.time() - start, 1)
    time.sleep(1.0)  # the panel's score and time lines settle
    subprocess.run(["import", "-display", DISPLAY, "-window", "root", prefix + "-result.png"])
    if os.environ.get("TR_RETRY") == "1":
        # The next race on the same scheme: the stored choice comes back with the new HUD.
        xdo("mousemove", *RETRY)
        xdo("click", 1)
        time.sleep(8.0)
        subprocess.run(["import", "-display", DISPLAY, "-window", "root", prefix + "-retry.png"])
    return {"scheme": scheme, "result": result, "seconds": seconds, "respawns": respawns, "resets": resets}


if __name__ == "__main__":
    main()
