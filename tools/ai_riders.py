"""The racing AI of an opponent bike in the race scene: its driver (tuned by the route of the
level raced), the per-opponent set-up that switches that route on, and the rescue that puts a
fallen rider back on the track. Used by make_race_content.py.
"""


def opponent_components(levels):
    """The components of an opponent bike; the race scene's `aiPath` holds one route per level."""
    return [
        # Takes the bike 6 s after the start; no tuning of its own: the route's (its difficulty).
        {"type": "RaceAIControl"},
        {"type": "AIManager", "_racecontrol": ".",
         "_aiPaths": ["aiPath/Route %02d" % i for i in range(levels)]},
        {"type": "AIRespawn"},
    ]
