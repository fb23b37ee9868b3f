"""The racing AI of an opponent bike in the race scene: its driver (tuned by the route of the
level raced), the per-opponent set-up that switches that route on, with the level's pace, and
the rescue that puts a fallen rider back on the track. Used by make_race_content.py.
"""

# Pace of the opponents on the first and the last level of each difficulty band (rookie 1-4,
# club 5-9, expert 10-14, ace 15-19), a factor on their target speeds that rises evenly between:
# the race grows harder level by level, not only where a band begins.
BAND_PACE = [(1, 4, 0.965, 0.99), (5, 9, 0.988, 0.996), (10, 14, 0.994, 0.998), (15, 19, 0.998, 1.008)]


def level_pace(index):
    """The opponents' pace factor on level `index` (1 where no band holds it: the first level)."""
    for first, last, low, high in BAND_PACE:
        if first <= index <= last:
            return round(low + (high - low) * (index - first) / (last - first), 4)
    return 1.0


def opponent_components(levels):
    """The components of an opponent bike; the race scene's `aiPath` holds one route per level."""
    return [
        # Takes the bike 6 s after the start; no tuning of its own: the route's (its difficulty).
        {"type": "RaceAIControl"},
        {"type": "AIManager", "_racecontrol": ".",
         "_aiPaths": ["aiPath/Route %02d" % i for i in range(levels)],
         "PaceByLevel": [level_pace(i) for i in range(levels)]},
        {"type": "AIRespawn"},
    ]
