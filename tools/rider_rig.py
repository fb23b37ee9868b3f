"""The rider on a bike: where it sits and holds on, and the components that keep it there.

Used by the rider generator (make_rider_content.py) and by the bike generators.
"""

# The layer of every part of a rider. Its ragdoll meets the track, props and other riders' ragdolls
# never; nor bikes, so a rider thrown from a bike never snags on it (tags.json).
LAYER = "Rider"

# The rider's root on the bike, bike-local metres (the bike's ground at y = 0): its hips sit
# 0.94 m above it, on the seat.
SEAT = [0, 0.12, -0.16]
