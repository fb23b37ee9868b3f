"""Skies, the far ground and the materials of the levels.

Each sky sets the procedural sky's colours and cloud cover, the fog that hazes the far ground,
the ambient light and the sun; the level root carries them (a SceneRenderSettings component and a
Sun light), so the race scene takes the chosen level's sky when that level is activated.
"""


def mat(name, color, **extra):
    m = {"shader": "Standard", "name": name, "color": color}
    m.update(extra)
    return m


# Vertex colours carry the decks' looks (asphalt, kerbs, sides) and the supports'; these tint white.
DECK = mat("LevelDeck", "#FFFFFF", glossiness=0.12)
SUPPORT = mat("LevelSupport", "#FFFFFF", glossiness=0.05)
GATE = mat("LevelGate", "#2FD65A", emission="#00FF00", glossiness=0.4)
PAD = mat("LevelBoostPad", "#2EE6F2", emission="#12B8D0", glossiness=0.5)
PAD_ARROW = mat("LevelBoostArrow", "#E8FCFF", emission="#9CF4FF", glossiness=0.5)
ARCH = mat("LevelFinishArch", "#F2F3F5", glossiness=0.4)
BANNER = {"shader": "Standard", "name": "LevelFinishBanner", "color": "#FFFFFF", "glossiness": 0.2,
          "texture": {"generator": "checker", "size": 64, "cells": 8, "colors": ["#F4F4F4", "#17181C"], "filter": "Point"},
          "tiling": [6, 1]}
SHUTTLE = mat("LevelShuttle", "#FF6A1A", emission="#5A1E00", glossiness=0.5)
TURNER = mat("LevelTurner", "#B23CF0", emission="#3A0A5A", glossiness=0.5)
POST = mat("LevelPost", "#3A3D44", glossiness=0.3)

# Deck top colours by ground type and look (the engine's asphalt grey by default).
SURFACE = {
    "Asphalt": "#5C5E66",
    "Sand": "#D8BD7C",
    "Gravel": "#8C847A",
    "Dirt": "#8A6A4A",
    "ramp": "#F5C518",
}

SKIES = {
    # name: sky tint, horizon, sky's ground, clouds, exposure, fog colour, fog start, fog end,
    #       ambient sky / equator / ground, sun rotation (x, y), sun colour, intensity, far ground
    "noon": ("#3F7FD6", "#CFE2F5", "#8E9AA6", 0.30, 1.00, "#C9DDF0", 160, 900,
             "#8AA6CC", "#767E88", "#4A4940", (55, 30), "#FFF4E2", 1.30, "#6E9A58"),
    "morning": ("#5C8FD8", "#F3D9C0", "#A09488", 0.20, 1.00, "#E8D8C8", 140, 800,
                "#9AAAC4", "#8A8078", "#4C4438", (24, 70), "#FFE2C0", 1.15, "#7FA060"),
    "sea": ("#2F74D0", "#BFE0F4", "#6E8EA8", 0.40, 1.02, "#BFD8EC", 170, 950,
            "#86A8D0", "#70808E", "#3E4A52", (50, -40), "#FFF6E8", 1.30, "#2E6E9A"),
    "overcast": ("#7C8EA6", "#C9D0D8", "#8E9298", 0.85, 0.95, "#C4CAD2", 110, 650,
                 "#9AA4B2", "#868C94", "#50504C", (62, 10), "#E8ECF2", 0.95, "#647C5A"),
    "afternoon": ("#3A74CC", "#D8E4EE", "#96A0A6", 0.45, 1.00, "#D2DEEA", 160, 900,
                  "#8CA4C6", "#7C8088", "#4E4A40", (38, -60), "#FFEBD0", 1.25, "#8A9A5C"),
    "desert": ("#4A86D4", "#F0E2C8", "#C8B08A", 0.10, 1.05, "#EADCC4", 170, 950,
               "#A4B2C6", "#9A8E7C", "#6A5A44", (58, 120), "#FFF0D8", 1.35, "#C9A66E"),
    "sunset": ("#3C5AA0", "#F6B27A", "#8A6E66", 0.35, 1.00, "#E8B890", 130, 780,
               "#8A8CB0", "#9A7C70", "#4A3C38", (12, -80), "#FFC890", 1.10, "#6A6A50"),
    "alpine": ("#2A6AD0", "#E2EEF8", "#B4BCC4", 0.55, 1.02, "#DCE6F0", 150, 850,
               "#94ACD0", "#808A96", "#5A5A5E", (45, 160), "#FFF8EE", 1.30, "#E6ECF0"),
}

# Level i's sky, in turn through the list (repeats differ in their cloud cover).
ORDER = ["morning", "noon", "sea", "afternoon", "desert", "overcast", "sunset", "alpine"]


def sky_of(level_index, name=None):
    name = name or ORDER[level_index % len(ORDER)]
    if name not in SKIES:
        raise KeyError("unknown sky '%s' (one of %s)" % (name, ", ".join(SKIES)))
    return name, SKIES[name]


def render_settings(level_index, name):
    sky, s = sky_of(level_index, name)
    (tint, horizon, sky_ground, clouds, exposure, fog, fog_start, fog_end, amb_sky, amb_eq, amb_ground,
     _sun, _sun_color, _intensity, _far) = s
    # Repeats of a sky vary their clouds a little so no two levels look the same.
    clouds = round(min(0.95, max(0.0, clouds + 0.08 * ((level_index * 7) % 5 - 2))), 2)
    # The far ground lies 150 m and more below: haze it, but let it show.
    fog_start, fog_end = fog_start * 1.8, fog_end * 2.2
    return {"type": "SceneRenderSettings", "ambientMode": "Trilight",
            "ambientSkyColor": amb_sky, "ambientEquatorColor": amb_eq, "ambientGroundColor": amb_ground,
            "fog": True, "fogMode": "Linear", "fogColor": fog, "fogStartDistance": fog_start, "fogEndDistance": fog_end,
            "skybox": {"shader": "Skybox/Procedural", "name": "Sky %s %02d" % (sky, level_index),
                       "properties": {"_SkyTint": tint, "_HorizonColor": horizon, "_GroundColor": sky_ground,
                                      "_CloudCover": clouds, "_Exposure": exposure}},
            "sun": "./Sun"}


def sun(level_index, name):
    _, s = sky_of(level_index, name)
    rot, color, intensity = s[11], s[12], s[13]
    return {"name": "Sun", "rotation": [rot[0], rot[1], 0], "components": [
        {"type": "Light", "lightType": "Directional", "color": color, "intensity": intensity,
         "shadows": "Soft", "shadowStrength": 0.75}]}


def far_ground_color(level_index, name):
    return sky_of(level_index, name)[1][14]
