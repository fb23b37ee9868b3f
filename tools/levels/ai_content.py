"""What a level gives its AI riders beyond the route: the route's tuning by difficulty, and a
boost zone (a trigger box with an AITrigger) beside every boost pad, over the straight deck
ahead of it, where an AI rider draws once whether it boosts through.
"""
import route as routing

ZONE_MIN, ZONE_MAX = 12.0, 60.0  # m of deck a boost zone covers, from the pad's start
ZONE_HEIGHT = 3.0                # m above the deck


def tuning_asset(index):
    """The AI tuning asset of level `index`'s route: four tiers, in the bands in which the race
    wakes one, two and then all opponents (1 to 4, 5 to 9, 10 to 14, 15 to 19). A tier sets how
    boldly its riders ride and how far their form spreads from race to race; their pace, rising
    level by level, comes with the opponents in the race scene (ai_riders.py)."""
    tiers = ["AIRaceRookie", "AIRaceClub", "AIRaceExpert", "AIRaceAce"]
    return tiers[0 if index < 5 else 1 if index < 10 else 2 if index < 15 else 3]


def boost_probability(index):
    """Chance that an AI rider boosts through a zone: from 0.3 on level 1 to 0.9 on level 19."""
    return round(0.3 + 0.6 * min(max(index - 1, 0), 18) / 18, 2)


def zone_length(level, d, pad_length):
    """How far the deck runs straight and clear from the pad's start, within the limits."""
    start = d - pad_length / 2
    s = start
    while s - start < ZONE_MAX:
        f, piece = level.frame(s + 1.0)
        if f is None or routing.curvature(piece) > 1e-6 or piece.kind in ("kicker", "obstacle"):
            break
        s += 1.0
    return max(ZONE_MIN, s - start)


def boost_zone(level, d, x, pad_length):
    """The zone as a child of the pad at track distance d (the pad sits x m right of the centre)."""
    f, _ = level.frame(d)
    length = zone_length(level, d, pad_length)
    return {"name": "AI Boost Zone", "layer": "Props", "position": [round(-x, 4), 0, round(length / 2 - pad_length / 2, 4)],
            "components": [
                {"type": "BoxCollider", "isTrigger": True, "center": [0, ZONE_HEIGHT / 2, 0],
                 "size": [round(f.width, 4), ZONE_HEIGHT, round(length, 4)]},
                {"type": "AITrigger", "BoostProbability": boost_probability(level.index)}]}
