"""The AI route of a level and the checks that make a level rideable, from the same centre line
as its decks (track.py), so route and geometry never disagree.

Speed limits: a bike leans at most about 40 degrees from the vertical; on a flat deck the tyres
are given at most 32 degrees of lean against the surface, a banked deck adds its bank up to the
40: v^2 = g r tan(lean). Before anything slower the limit falls along a braking envelope.
"""
import math

from track import D_START, G, KERB, MAX_Y, MIN_Y, DescriptorError

BRAKE = 4.5             # m/s^2 the envelope asks of a braking bike (it manages about 8)
TOP_LIMIT = 48.0        # m/s on open straights (the fastest bike tops out near 46)
NARROW_LIMIT = 34.0     # m/s on narrow decks
LOOSE_LIMIT = 27.0      # m/s on sand and gravel
OBSTACLE_LIMIT = 16.0   # m/s through obstacle sections, from 30 m before them
ACCEL = 3.0             # m/s^2 a bike surely gains, from rest to top speed (it manages 4 to 7)
JUMP_LIMIT = 30.0       # m/s over the last 80 m before a lip: faster, the take-off kicks the bike's nose up
FULL_SPEED = 52.0       # m/s a boosting bike may reach a lip at: its landing must still be on deck
LEAN_FLAT, LEAN_MAX = 32.0, 40.0  # degrees
EDGE_MARGIN = 1.2       # m between an AI's swerve and the kerb
OBSTACLE_MARGIN = 1.0   # m between an AI's swerve and an obstacle's reach
STRAIGHT_STEP, TURN_STEP = 15.0, 4.0  # m between waypoints
SEGMENT_RATIO = 2.5     # no route segment longer than this many times a neighbour
PAST_FINISH = 180.0     # m of route beyond the finish line
STOP_AFTER = 15.0       # m past the finish line where the route starts slowing riders down,
STOP_DECEL = 3.0        # m/s^2 gently (a bike braking hard while still leaned spins),
STOP_LIMIT = 6.0        # m/s to this at the route's end, so they stop on the run-off
CLEAR_BEYOND = 3.0      # m past a gap's far edge a slow bike's wheels must come down (wheelbase 1.4)
NEED_MARGIN = 1.25      # the route's speed at a lip over the least speed that clears the gap
WHEEL_HEIGHT = 0.0      # flights are traced for the tyre's contact point
SHUTTLE_HALF = 1.2      # m, half the shuttle block's side
SHUTTLE_INNER = 1.6     # m from the centre line to the shuttle's inner end point
TURNER_REACH_EXTRA = 0.6  # m the turner's post stands outside the deck edge


def curvature(piece):
    return abs(math.radians(piece.turn)) / piece.length if piece.length > 0 else 0.0


def turn_limit(piece, frame):
    k = curvature(piece)
    if k < 1e-6:
        return math.inf
    lean = min(LEAN_MAX, LEAN_FLAT + abs(frame.bank))
    return math.sqrt(G / k * math.tan(math.radians(lean)))


def obstacle_reach(level, obstacle, frame):
    """The x range (m right of the centre line) an obstacle sweeps over the deck."""
    hw = frame.width / 2
    s = obstacle.side
    if obstacle.kind == "shuttle":
        inner, outer = SHUTTLE_INNER - SHUTTLE_HALF, hw - KERB - 1.4 + SHUTTLE_HALF
    else:
        inner, outer = -0.2, hw + TURNER_REACH_EXTRA
    lo, hi = sorted((s * inner, s * outer))
    return lo, hi


def obstacle_window(obstacle, width):
    """Track distances over which an obstacle can be on the deck."""
    half = SHUTTLE_HALF if obstacle.kind == "shuttle" else width / 2 + TURNER_REACH_EXTRA + 0.5
    return obstacle.d - half, obstacle.d + half


def line_offset(level, d):
    """The racing line, m right of the centre: the side away from the obstacles near d. Within
    8 m of an obstacle the line keeps its offset; between two close ones it swings across, and
    beyond the last it eases back to the centre over 18 m."""
    def target(o):
        f, _ = level.frame(o.d)
        return -o.side * (f.width / 2 - KERB - EDGE_MARGIN) * 0.55

    def ease(t):
        t = min(max(t, 0.0), 1.0)
        return t * t * (3 - 2 * t)

    obs = sorted(level.obstacles, key=lambda o: o.d)
    for a, b in zip(obs, obs[1:]):
        if a.d + 8 < d < b.d - 8 and b.d - a.d < 70:
            return target(a) + (target(b) - target(a)) * ease((d - a.d - 8) / (b.d - a.d - 16))
    best = 0.0
    for o in obs:
        dist = abs(d - o.d)
        w = 1.0 if dist <= 8 else 1.0 - ease((dist - 8) / 18)
        if w > 0 and abs(target(o) * w) > abs(best):
            best = target(o) * w
    return best


def zones(level, d, frame, x):
    usable = frame.width / 2 - KERB - EDGE_MARGIN
    left, right = usable + x, usable - x
    for o in level.obstacles:
        w0, w1 = obstacle_window(o, frame.width)
        if w0 - 4 <= d <= w1 + 4:
            lo, hi = obstacle_reach(level, o, frame)
            if o.side > 0:
                right = min(right, lo - x - OBSTACLE_MARGIN)
            else:
                left = min(left, x - hi - OBSTACLE_MARGIN)
    return max(left, 0.3), max(right, 0.3)


def local_limit(level, d, frame, piece):
    v = min(TOP_LIMIT, turn_limit(piece, frame))
    if frame.width < level.base_width - 0.5:
        v = min(v, NARROW_LIMIT)
    if piece.ground in ("Sand", "Gravel", "Dirt", "Desert", "Ground"):
        v = min(v, LOOSE_LIMIT)
    for d0, d1 in level.obstacle_spans:
        if d0 - 30 <= d <= d1 + 8:
            v = min(v, OBSTACLE_LIMIT)
    for g in level.gaps:
        if g.d0 - 80 <= d <= g.d0:
            v = min(v, JUMP_LIMIT)
    if d > level.finish + STOP_AFTER:
        left = level.finish + PAST_FINISH - d
        v = min(v, max(STOP_LIMIT, math.sqrt(2 * STOP_DECEL * max(left, 0.0))))
    return v


def sample_distances(level):
    """Track distances of the waypoints: close in turns and near anything, sparse on straights."""
    out = []
    end = level.finish + PAST_FINISH
    d = D_START
    while d < end:
        f, piece = level.frame(d)
        if f is None:  # over a gap: on to the landing deck
            gap = next(g for g in level.gaps if g.d0 < d < g.d1)
            d = gap.d1
            continue
        out.append(d)
        busy = curvature(piece) > 1e-6 or piece.kind in ("kicker", "landing", "narrow", "obstacle", "climb")
        busy = busy or any(abs(d - p) < 12 for p in level.pads)
        step = TURN_STEP if busy else STRAIGHT_STEP
        # Land waypoints exactly on each lip and landing start, and on the end. Within two steps
        # of such a mark the rest is split evenly: a uniform spline through a segment much
        # shorter than its neighbours loops back on itself.
        marks = [g.d0 for g in level.gaps if g.d0 > d] + [end]
        out_run = level.run_at(d)
        if out_run and out_run.d1() > d:
            marks.append(out_run.d1())
        left = min(marks) - d
        nxt = d + (left if left <= step else left / 2 if left < 2 * step else step)
        if nxt - d < 0.5:
            nxt = d + 0.5
        d = nxt
    out.append(end)
    return even_out(out)


def even_out(distances, ratio=SEGMENT_RATIO):
    """Halves every segment more than `ratio` times as long as a neighbour (a gap's crossing
    included): a uniform spline through a short segment beside a long one turns back on itself,
    and an AI's progress along the route would stop there."""
    out = list(distances)
    changed = True
    while changed:
        changed = False
        for i in range(len(out) - 1):
            seg = out[i + 1] - out[i]
            near = [out[i] - out[i - 1]] if i > 0 else []
            if i + 2 < len(out):
                near.append(out[i + 2] - out[i + 1])
            if near and seg > ratio * min(near) and seg > 1.0:
                out.insert(i + 1, out[i] + seg / 2)
                changed = True
                break
    return out


def route_point(level, d):
    """The route's frame, piece and line position at d; across a gap, on the straight line from
    the lip to the landing, with the lip's frame and piece."""
    f, piece = level.frame(d)
    if f is not None:
        return f, piece, f.across(line_offset(level, d))
    gap = next(g for g in level.gaps if g.d0 < d < g.d1)
    f0, piece = level.frame(gap.d0)
    f1, _ = level.frame(gap.d1)
    a, b = f0.across(line_offset(level, gap.d0)), f1.across(line_offset(level, gap.d1))
    t = (d - gap.d0) / (gap.d1 - gap.d0)
    return f0, piece, tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def build_route(level):
    """Waypoints: (track distance, position, left zone, right zone, speed limit)."""
    points = []
    for d in sample_distances(level):
        f, piece, p = route_point(level, d)
        left, right = zones(level, d, f, line_offset(level, d))
        points.append([d, p, left, right, local_limit(level, d, f, piece)])
    # Braking envelope, from the end backwards; the stop past the finish line brakes no one
    # before it.
    for i in range(len(points) - 2, -1, -1):
        dd = points[i + 1][0] - points[i][0]
        if points[i + 1][0] > level.finish + STOP_AFTER:
            continue
        points[i][4] = min(points[i][4], math.sqrt(points[i + 1][4] ** 2 + 2 * BRAKE * dd))
    return points


def limit_at(route, d):
    for a, b in zip(route, route[1:]):
        if a[0] <= d <= b[0]:
            t = (d - a[0]) / max(b[0] - a[0], 1e-6)
            return a[4] + (b[4] - a[4]) * t
    return route[-1][4]


def landing(level, gap, speed):
    """Where a bike leaving the lip at `speed` comes down: (distance past the lip, frame) or None."""
    lip, _ = level.frame(gap.d0)
    a = math.radians(lip.pitch)
    vx, vy = speed * math.cos(a), speed * math.sin(a)
    t, dt = 0.0, 0.002
    while t < 12.0:
        t += dt
        x = vx * t
        y = lip.y + WHEEL_HEIGHT + vy * t - 0.5 * G * t * t
        f, _ = level.frame(gap.d0 + x)
        if f is not None and x > 0.1 and y <= f.y:
            return x, f
        if y < lip.y - 40:
            return None
    return None


def reachable(route):
    """The speed a bike riding to the limits surely has at each waypoint: from rest at the start,
    gaining at least ACCEL, never above the limit."""
    out, v = [], 0.0
    for i, p in enumerate(route):
        if i:
            v = math.sqrt(v * v + 2 * ACCEL * (p[0] - route[i - 1][0]))
        v = min(v, p[4])
        out.append([p[0], None, None, None, v])
    return out


def check_jumps(level, route):
    """Every gap: a bike at the route's speed there, which it surely reaches from the limits before,
    clears it with margin; one at full speed lands on straight deck."""
    report = []
    surely = reachable(route)
    for g in level.gaps:
        limit = limit_at(surely, g.d0)
        gap = g.d1 - g.d0
        need = None
        for v in [x * 0.25 for x in range(8, 240)]:
            hit = landing(level, g, v)
            if hit and hit[0] >= gap + CLEAR_BEYOND:
                need = v
                break
        if need is None:
            raise DescriptorError("%s: the %.0f m gap at %.0f m cannot be cleared" % (level.name, gap, g.d0))
        if limit < need * NEED_MARGIN:
            raise DescriptorError("%s: the route reaches the %.0f m gap at %.0f m with %.1f m/s, it needs %.1f"
                                  % (level.name, gap, g.d0, limit, need * NEED_MARGIN))
        far = landing(level, g, FULL_SPEED)
        if far is None:
            raise DescriptorError("%s: at full speed the jump at %.0f m overshoots its landing deck" % (level.name, g.d0))
        _, piece = level.frame(g.d0 + far[0])
        if piece.kind not in ("landing", "straight") or g.d0 + far[0] > level.run_at(g.d1).d1() - 10:
            raise DescriptorError("%s: at full speed the jump at %.0f m lands %.0f m on, where the deck is not straight"
                                  % (level.name, g.d0, far[0]))
        report.append({"at": round(g.d0), "gap": gap, "angle": g.angle, "need": round(need, 1), "route": round(limit, 1),
                       "full_speed_lands": round(far[0], 1)})
    return report


def check_frames(level):
    """Heights inside the band and no deck running into or over another."""
    samples = []
    for r in level.runs:
        s = 0.0
        while s <= r.length():
            f, _ = r.locate(s)
            if not MIN_Y <= f.y <= MAX_Y:
                raise DescriptorError("%s: the deck at %.0f m is at y = %.1f, outside %.0f to %.0f"
                                      % (level.name, r.d0 + s, f.y, MIN_Y, MAX_Y))
            samples.append((r.d0 + s, f))
            s += 10.0
    for i, (da, fa) in enumerate(samples):
        for db, fb in samples[i + 1:]:
            if db - da < 60:
                continue
            if math.hypot(fa.x - fb.x, fa.z - fb.z) < (fa.width + fb.width) / 2 + 12:
                raise DescriptorError("%s: the deck at %.0f m comes within reach of the deck at %.0f m" % (level.name, db, da))


def place_gates(level):
    """Checkpoints every 300 to 500 m of route, on straight, flat, clear deck, near 400 m apart,
    until the finish is less than 350 m away."""
    gates = []
    prev = D_START
    while level.finish - prev > 350:
        best = None
        for step in range(0, 41):
            for d in (prev + 400 + step * 5, prev + 400 - step * 5):
                if not prev + 300 <= d <= prev + 500 or d > level.finish - 30:
                    continue
                if clear_spot(level, d):
                    best = d
                    break
            if best is not None:
                break
        if best is None:
            raise DescriptorError("%s: no clear straight deck for a checkpoint between %.0f and %.0f m"
                                  % (level.name, prev + 300, prev + 500))
        gates.append(best)
        prev = best
    return gates


def clear_spot(level, d, margin=20.0):
    for probe in (d - margin, d, d + margin):
        f, piece = level.frame(probe)
        if f is None or curvature(piece) > 1e-6 or abs(f.bank) > 0.5 or abs(f.pitch) > 9.0:
            return False
        if piece.kind in ("kicker", "landing", "obstacle"):
            return False
    if any(abs(d - p) < 20 for p in level.pads):
        return False
    return all(not (a - 30 <= d <= b + 30) for a, b in level.obstacle_spans)
