"""The centre line of a level, read from its descriptor, and what sits on it.

A descriptor lists track pieces as short tokens (see TOKENS below). They become runs of deck
pieces (each piece an arc or straight on the plan whose bank, pitch and width move linearly to
its end values, exactly as the engine's trackPath generator sweeps them) broken by the gaps of
jumps, plus the boost pads, obstacles and ground types the tokens ask for.

Distances: `d` is the track distance in metres on the plan, counted along every run and across
every gap from the back of the start deck; the route starts at the start point, D_START.
"""
import math
import re
from dataclasses import dataclass, field, replace

G = 9.81                 # m/s^2
DECK_Y = 150.0           # m, top of the start deck
START_BACK = 35.0        # m of start deck behind the start point (the grid reaches z = -24)
START_WIDTH = 18.0       # m, the start deck: 16 m at least for the grid
START_LENGTH = 85.0      # m, from z = -35 to z = +50
D_START = START_BACK     # track distance of the start point (0, 150, 0)
KERB = 0.6               # m, kerb width on each edge
TAPER = 15.0             # m over which a width changes
# A take-off ramp curves up at this radius (m): a bike meeting it at 45 m/s feels about 1 g more,
# where a short, sharp kicker compresses the suspension so hard that the rebound flips the bike.
KICKER_RADIUS = 220.0
LANDING_SLOPE = -4.0     # degrees, a landing deck starts sloping down and levels out
LANDING_EASE = 20.0      # m over which it levels out
RUN_OFF = 230.0          # m of deck past the finish line: a rider braking from top speed stops on it
FINISH_AFTER = 20.0      # m between the last piece of the descriptor and the finish line
MIN_Y, MAX_Y = 122.0, 255.0  # m, every deck surface stays inside the level band (120 to 260)

TOKENS = """
S<len>                straight
R<radius>:<deg>[b<bank>] / L...   turn right / left; a bank eases in over the first quarter
C<len>:<rise>         climb (negative rise: descend), the pitch easing in and out
J<gap>[:<deg>][d<drop>]  kicker ramp at <deg> (default 12), a gap, a landing <drop> m lower
N<len>:<width>        narrow section, tapering in and out within <len>
W<width>              the deck's width from here on (a 15 m taper)
P                     a boost pad just ahead
M<len>:<count>        a straight with <count> shuttles, alternating sides
T<len>                a straight with a turner at one edge (sides alternate)
G:<type>              ground type from here on (Asphalt, Sand, Gravel, ...)
"""


@dataclass
class Frame:
    x: float = 0.0
    y: float = DECK_Y
    z: float = 0.0
    heading: float = 0.0  # degrees from +z towards +x
    bank: float = 0.0     # degrees, positive lowers the right edge
    pitch: float = 0.0    # degrees, positive climbs
    width: float = START_WIDTH

    def forward(self):
        h = math.radians(self.heading)
        return (math.sin(h), 0.0, math.cos(h))

    def right(self):
        h = math.radians(self.heading)
        return (math.cos(h), 0.0, -math.sin(h))

    def across(self, offset):
        """The deck's top surface `offset` metres right of the centre line."""
        r, b = self.right(), math.radians(self.bank)
        return (self.x + r[0] * offset * math.cos(b), self.y - offset * math.sin(b), self.z + r[2] * offset * math.cos(b))


@dataclass
class Piece:
    length: float
    turn: float = 0.0
    bank: float = 0.0
    pitch: float = 0.0
    width: float = 12.0
    ground: str = "Asphalt"
    look: str = "deck"     # "deck" or "ramp" (the yellow kicker)
    kind: str = "straight"  # what the piece is for: straight, turn, climb, kicker, landing, narrow, obstacle


def along(f, p, s):
    """The frame s metres into piece p that starts at frame f (the trackPath generator's maths)."""
    length = max(p.length, 1e-4)
    t = min(max(s / length, 0.0), 1.0)
    d = length * t
    h0, turn = math.radians(f.heading), math.radians(p.turn)
    h = h0 + turn * t
    if abs(turn) < 1e-7:
        x, z = f.x + d * math.sin(h0), f.z + d * math.cos(h0)
    else:
        k = turn / length
        x, z = f.x + (math.cos(h0) - math.cos(h)) / k, f.z + (math.sin(h) - math.sin(h0)) / k
    p0, p1 = math.radians(f.pitch), math.radians(p.pitch)
    if abs(p1 - p0) < 1e-7:
        y = f.y + d * math.tan(p0)
    else:
        c = (p1 - p0) / length
        y = f.y + (math.log(math.cos(p0)) - math.log(math.cos(p0 + c * d))) / c
    return Frame(x, y, z, math.degrees(h), f.bank + (p.bank - f.bank) * t, math.degrees(p0 + (p1 - p0) * t),
                 f.width + (p.width - f.width) * t)


def split(f, p, s):
    """Piece p (starting at frame f) cut at s: the two parts, each with its own end values."""
    mid = along(f, p, s)
    first = replace(p, length=s, turn=p.turn * s / p.length, bank=mid.bank, pitch=mid.pitch, width=mid.width)
    second = replace(p, length=p.length - s, turn=p.turn - first.turn)
    return first, second, mid


@dataclass
class Run:
    """A continuous deck: its start frame, pieces, and track distance of its start."""
    start: Frame
    d0: float
    pieces: list = field(default_factory=list)

    def length(self):
        return sum(p.length for p in self.pieces)

    def d1(self):
        return self.d0 + self.length()

    def locate(self, s):
        """(frame, piece) s metres along the run."""
        f = self.start
        for p in self.pieces:
            if s <= p.length:
                return along(f, p, s), p
            f = along(f, p, p.length)
            s -= p.length
        return f, self.pieces[-1]

    def end(self):
        return self.locate(self.length())[0]


@dataclass
class Gap:
    d0: float       # track distance of the lip
    d1: float       # of the landing deck's start
    angle: float    # take-off angle, degrees
    drop: float     # m the landing deck starts below the lip


@dataclass
class Obstacle:
    kind: str       # "shuttle" or "turner"
    d: float        # track distance of its centre
    side: int       # +1 right half of the deck, -1 left


@dataclass
class Level:
    index: int
    name: str
    sky: str
    runs: list = field(default_factory=list)
    gaps: list = field(default_factory=list)
    pads: list = field(default_factory=list)        # track distances
    obstacles: list = field(default_factory=list)
    obstacle_spans: list = field(default_factory=list)  # (d0, d1) of each obstacle section
    finish: float = 0.0
    base_width: float = 12.0

    def run_at(self, d):
        for r in self.runs:
            if r.d0 - 1e-6 <= d <= r.d1() + 1e-6:
                return r
        return None

    def frame(self, d):
        """Frame and piece at track distance d, or (None, None) over a gap."""
        r = self.run_at(d)
        if r is None:
            return None, None
        return r.locate(d - r.d0)

    def end(self):
        return self.runs[-1].d1()


TOKEN = re.compile(r"^(?:(S)(\d+(?:\.\d+)?)|([RL])(\d+(?:\.\d+)?):(\d+(?:\.\d+)?)(?:b(\d+(?:\.\d+)?))?"
                   r"|(C)(\d+(?:\.\d+)?):(-?\d+(?:\.\d+)?)|(J)(\d+(?:\.\d+)?)(?::(\d+(?:\.\d+)?))?(?:d(\d+(?:\.\d+)?))?"
                   r"|(N)(\d+(?:\.\d+)?):(\d+(?:\.\d+)?)|(W)(\d+(?:\.\d+)?)|(P)|(M)(\d+(?:\.\d+)?):(\d+)"
                   r"|(T)(\d+(?:\.\d+)?)|G:(\w+))$")


class DescriptorError(Exception):
    pass


def parse(index, desc, where):
    """Turns a descriptor (dict with "track", "width", "sky") into a Level."""
    base = float(desc.get("width", 12.0))
    level = Level(index, "Level %02d" % index, desc.get("sky", "noon"), base_width=base)
    ground = "Asphalt"
    start = Frame(0.0, DECK_Y, -START_BACK, 0.0, 0.0, 0.0, START_WIDTH)
    run = Run(start, 0.0, [Piece(START_LENGTH, width=START_WIDTH), Piece(TAPER, width=base, kind="narrow")])
    level.runs.append(run)
    width = base
    turner_side = 1

    def add(p):
        p.ground = ground if p.look == "deck" else "Asphalt"
        run.pieces.append(p)

    def d_now():
        return run.d1()

    for n, token in enumerate(desc["track"]):
        m = TOKEN.match(token)
        if not m:
            raise DescriptorError("%s: track[%d] '%s' is not a track piece (%s)" % (where, n, token, TOKENS.strip()))
        g = m.groups()
        if g[0]:
            add(Piece(float(g[1]), width=width))
        elif g[2]:
            radius, deg = float(g[3]), float(g[4])
            bank = float(g[5] or 0.0)
            sign = 1.0 if g[2] == "R" else -1.0
            arc = radius * math.radians(deg)
            if radius < 15:
                raise DescriptorError("%s: track[%d] '%s': a turn's radius is 15 m at least" % (where, n, token))
            if bank > 0:
                for share, b in ((0.25, bank), (0.5, bank), (0.25, 0.0)):
                    add(Piece(arc * share, sign * deg * share, sign * b, 0.0, width, kind="turn"))
            else:
                add(Piece(arc, sign * deg, 0.0, 0.0, width, kind="turn"))
        elif g[6]:
            length, rise = float(g[7]), float(g[8])
            pitch = math.degrees(math.atan(1.5 * rise / length))
            if abs(pitch) > 9.0:
                raise DescriptorError("%s: track[%d] '%s' is steeper than 9 degrees" % (where, n, token))
            for share, p in ((1 / 3, pitch), (1 / 3, pitch), (1 / 3, 0.0)):
                add(Piece(length * share, 0.0, 0.0, p, width, kind="climb"))
        elif g[9]:
            gap, angle, drop = float(g[10]), float(g[11] or 12.0), float(g[12] or 1.0)
            add(Piece(KICKER_RADIUS * math.radians(angle), 0.0, 0.0, angle, width, look="ramp", kind="kicker"))
            lip = run.end()
            fx, _, fz = lip.forward()
            land = Frame(lip.x + fx * gap, lip.y - drop, lip.z + fz * gap, lip.heading, 0.0, LANDING_SLOPE, width)
            level.gaps.append(Gap(run.d1(), run.d1() + gap, angle, drop))
            run = Run(land, run.d1() + gap)
            level.runs.append(run)
            add(Piece(LANDING_EASE, 0.0, 0.0, 0.0, width, kind="landing"))
        elif g[13]:
            length, narrow = float(g[14]), float(g[15])
            if length < 2 * TAPER + 10:
                raise DescriptorError("%s: track[%d] '%s': a narrow section is %d m long at least" % (where, n, token, 2 * TAPER + 10))
            add(Piece(TAPER, width=narrow, kind="narrow"))
            add(Piece(length - 2 * TAPER, width=narrow, kind="narrow"))
            add(Piece(TAPER, width=width, kind="narrow"))
        elif g[16]:
            width = float(g[17])
            add(Piece(TAPER, width=width, kind="narrow"))
        elif g[18]:
            level.pads.append(d_now() + 4.0)
        elif g[19]:
            length, count = float(g[20]), int(g[21])
            d0 = d_now()
            add(Piece(length, width=width, kind="obstacle"))
            level.obstacle_spans.append((d0, d0 + length))
            for i in range(count):
                level.obstacles.append(Obstacle("shuttle", d0 + length * (i + 0.5) / count, 1 if i % 2 == 0 else -1))
        elif g[22]:
            length = float(g[23])
            d0 = d_now()
            add(Piece(length, width=width, kind="obstacle"))
            level.obstacle_spans.append((d0, d0 + length))
            level.obstacles.append(Obstacle("turner", d0 + length / 2, turner_side))
            turner_side = -turner_side
        else:
            ground = g[24]
    level.finish = d_now() + FINISH_AFTER
    add(Piece(FINISH_AFTER + RUN_OFF, width=width))
    return level
