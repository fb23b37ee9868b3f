#!/usr/bin/env python3
"""Writes the race: the GamePlay scene, the six race bikes, the second rider build and the
garage's bike and rider lists.

    python3 tools/make_race_content.py

The scene is laid out as the race controller expects it: the level geometries under `levels`
(twenty, inactive, each built from its template when chosen), the AI routes under `aiPath`, the
start point, the chase camera and the intro, three opponent bikes, the HUD and the panels.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ai_riders  # noqa: E402
import race_bikes  # noqa: E402
import race_ui  # noqa: E402
import race_tutorial  # noqa: E402  (the first race's tutorial, owned by the menus and garage)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
LEVELS = 20

# The frame of every level: the start deck's top is at y = 150 around the origin, the race heads +z.
START = [0, 150.05, 0]
GRID = [[-3, 150.05, -8], [3, 150.05, -8], [0, 150.05, -16], [-3, 150.05, -24]]


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")


# --- opponents --------------------------------------------------------------------------------
# Three opponents on the grid behind the player, each on a garage bike in a rider colour of its
# own, ridden by the racing AI with the tuning of the level's route (its difficulty).
OPPONENTS = [
    {"bike": 2, "suit": "#1D2A44", "helmet": "#F4F6F8"},
    {"bike": 3, "suit": "#5A1E7A", "helmet": "#F2C12E"},
    {"bike": 4, "suit": "#0E6B4F", "helmet": "#E0407B"},
]


def opponent(i, spec):
    suit = {"shader": "Standard", "name": "OpponentSuit%d" % i, "color": spec["suit"], "glossiness": 0.25}
    helmet = {"shader": "Standard", "name": "OpponentHelmet%d" % i, "color": spec["helmet"], "glossiness": 0.7}
    return {
        "name": "Opponent%d" % (i + 1), "template": "RaceBike%d" % spec["bike"], "tag": "Untagged", "active": False,
        "position": GRID[i],
        "components": ai_riders.opponent_components(LEVELS),
        "overrides": {
            "Body": {"tag": "AIBike"},
            "RiderModelB": {"active": False},
            # Dressed in its own colours whatever rider the player chose.
            "RiderModelA": {"components": [{"type": "PlayerMeterialHAndler", "playerBodyMat": [suit] * 10,
                                            "playerHelmetMat": [helmet] * 5}]},
        },
    }


def viewpoint(name, position, look_at):
    d = [look_at[i] - position[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return {"name": name, "position": position, "rotation": [round(pitch, 3), round(yaw, 3), 0]}


# --- the scene ----------------------------------------------------------------------------------
def scene():
    paths = race_ui.PATHS
    levels = {"name": "levels", "children": [
        {"name": "Level%02d" % i, "active": False,
         "components": [{"type": "LevelContent", "templateName": "levels/Level%02d" % i}]} for i in range(LEVELS)]}
    routes = {"name": "aiPath", "children": [{"template": "routes/Route%02d" % i} for i in range(LEVELS)]}
    opponents = {"name": "Opponents", "children": [opponent(i, o) for i, o in enumerate(OPPONENTS)]}
    manager = {"name": "GameManager", "components": [{
        "type": "GameManager",
        "_racingStats": "RacingStats",
        "aiPath": "aiPath", "levels": "levels", "StartingPoint": "StartingPoint",
        "gameOverPanel": paths["gameOverPanel"], "levelCompletePanel": paths["levelCompletePanel"],
        "pausePanel": paths["pausePanel"], "bikeFallPanel": paths["bikeFallPanel"],
        "BoostBtn": paths["BoostBtn"], "PauseBtn": paths["PauseBtn"], "SpawnBtn": paths["SpawnBtn"],
        "bikes": [{"template": "RaceBike%d" % i} for i in range(len(race_bikes.BIKES))],
        "tick": paths["tick"],
        "checkpoint": paths["checkpoint"],
        "_cam": "RaceCamera",
        "scoreText": paths["scoreText"], "playTimeText": paths["playTimeText"],
        "audioSources": [],
        "_opponentsBike": ["Opponents/Opponent%d" % (i + 1) for i in range(len(OPPONENTS))],
        "distanceThreshold": 10,
    }]}
    intro = {"name": "Intro", "components": [
        {"type": "CameraMovement", "img1": paths["img1"], "img2": paths["img2"], "img3": paths["img3"],
         "imgGo": paths["imgGo"], "_cam": "RaceCamera", "_pos1": "IntroView1", "_pos2": "IntroView2"},
        {"type": "AudioListener"}]}
    return {"objects": [
        # Until the level wakes: each level brings its own sun, sky and haze.
        {"name": "RenderSettings", "components": [
            {"type": "SceneRenderSettings", "ambientMode": "Trilight",
             "ambientSkyColor": "#8AA6CC", "ambientEquatorColor": "#767E88", "ambientGroundColor": "#4A4940",
             "fog": True, "fogMode": "Linear", "fogColor": "#C9DDF0", "fogStartDistance": 150, "fogEndDistance": 900,
             "skybox": {"shader": "Skybox/Procedural", "name": "RaceSky",
                        "properties": {"_SkyTint": "#3F7FD6", "_HorizonColor": "#CFE2F5", "_GroundColor": "#8E9AA6",
                                       "_CloudCover": 0.4, "_Exposure": 1.0}}}]},
        {"template": "GroundDetection"},
        # Before the race controller: it appends the player's bike to the controller's cars at creation.
        {"name": "GameController", "components": [{"type": "GameController"}]},
        # The chase camera: placed by the intro, following the bike once the intro ends.
        {"name": "RaceCamera", "tag": "MainCamera", "position": [2.5, 151.3, 6], "components": [
            {"type": "Camera", "fieldOfView": 62, "nearClipPlane": 0.2, "farClipPlane": 1500},
            {"type": "CameraFollow", "enabled": False, "distance": 6.5, "height": 2.6, "heightDamping": 3,
             "rotationDamping": 3.5}]},
        # The intro's viewpoints: low in front of the bike, then high behind the grid.
        viewpoint("IntroView1", [3.0, 151.5, 4.8], [0, 151.6, 0]),
        viewpoint("IntroView2", [-5.0, 154.2, -11.0], [0, 150.8, 2.0]),
        {"name": "StartingPoint", "position": START},
        levels,
        routes,
        opponents,
        {"name": "RacingStats", "components": [{"type": "RacingStats", "_playerpos": paths["position"]}]},
        manager,
        intro,
        race_ui.canvas(),
    ]}


def main():
    with open(os.path.join(ROOT, "templates", "Rider.json")) as f:
        write("templates/RiderB.json", race_bikes.second_rider(json.load(f)))
    bikes = [race_bikes.race_bike(i, spec) for i, spec in enumerate(race_bikes.BIKES)]
    for bike in bikes:
        write("templates/%s.json" % bike["name"], bike)
    write("race/BikeList.json", {"bikes": race_bikes.bike_list(bikes)})
    write("race/RiderList.json", {"riders": race_bikes.rider_list()})
    write("scenes/GamePlay.json", race_tutorial.add(scene()))
    for entry in race_bikes.bike_list(bikes):
        print("%-7s %5.1f km/h  0-100 %4.2f s  %5.2f m/s2 brake  %5.2f handling  bars %s" % (
            entry["name"], entry["top_speed_kmh"], entry["zero_to_100_s"], entry["braking_ms2"],
            entry["handling_deg"], entry["bars"]))


if __name__ == "__main__":
    main()
