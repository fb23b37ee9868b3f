#!/usr/bin/env python3
"""Writes the menu scenes (Splash, MainMenu, LevelSelection, BikeSelection), the template
"Dashboard" and the build settings of the menus' links.

Every screen is laid out at 1920x1080 and its canvas matches the screen's height, so a wide phone
(2400x1080) gets more room at the sides and the same control sizes. Run it after changing a value:
    python3 tools/make_menu_content.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from dashboard_rig import dashboard_template  # noqa: E402
from menu_ui import (BLUE, DIM, GOLD, GOLD_TEXT, GREEN, NAVY, NAVY_DEEP, ORANGE, PANEL, PURPLE, RED, WHITE,  # noqa: E402
                     BUTTON_COLORS, button, canvas, coin_pill, dimmer, fill_parent, icon, image, label, node,
                     on, panel, rect, shadow, slider, text)
from menu_tutorials import make_step, tutorial  # noqa: E402
import garage_content  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

LEVELS = 20
SCHEMES = [("BUTTONS", "Buttons"), ("TILT", "Tilt"), ("WHEEL", "Wheel"), ("JOYSTICK", "Joystick")]

# The build's settings: the menu's three links and the ads units (the ads network's public test
# units until a store build puts its own here).
LINKS = {
    "privacyPolicyUrl": "https://skyramp.example/privacy",
    "moreGamesUrl": "https://skyramp.example/games",
    "rateUsUrl": "https://skyramp.example/rate",
}
ADS = {
    "_bannerAdIds": "ca-app-pub-3940256099942544/6300978111",
    "_interstitialAdIds": "ca-app-pub-3940256099942544/1033173712",
    "_appOpenId": "ca-app-pub-3940256099942544/9257395921",
    "_rewardedinterstitial": "ca-app-pub-3940256099942544/5354046379",
    "requestKeyword": "motorbike racing game",
}


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")


def click(target="Menu", op="_buttonsound"):
    return on(target, op)


# --- the 3D backdrop shared by the menu screens ---------------------------------------------------

def backdrop(prefix, camera_pos, camera_rot, bike=True, spin=10):
    sky = {"type": "SceneRenderSettings", "ambientMode": "Trilight",
           "ambientSkyColor": "#8AA6CC", "ambientEquatorColor": "#767E88", "ambientGroundColor": "#4A4940",
           "fog": True, "fogMode": "Linear", "fogColor": "#C9DDF0", "fogStartDistance": 40, "fogEndDistance": 260,
           "skybox": {"shader": "Skybox/Procedural", "name": prefix + "Sky",
                      "properties": {"_SkyTint": "#3F7FD6", "_HorizonColor": "#CFE2F5", "_GroundColor": "#8E9AA6",
                                     "_CloudCover": 0.45, "_Exposure": 1.0}},
           "sun": "Sun"}
    objects = [
        node("RenderSettings", [sky]),
        {"name": "Main Camera", "tag": "MainCamera", "position": camera_pos, "rotation": camera_rot, "components": [
            {"type": "Camera", "fieldOfView": 42, "nearClipPlane": 0.2, "farClipPlane": 600}, {"type": "AudioListener"}]},
        {"name": "Sun", "rotation": [44, 78, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": "#FFF1DC", "intensity": 1.35, "shadows": "Soft",
             "shadowStrength": 0.85}]},
        node("Ground", [{"type": "MeshFilter", "mesh": {"generator": "plane", "width": 800, "depth": 800, "subdivisions": 16}},
                        {"type": "MeshRenderer", "shadowCastingMode": "Off", "receiveShadows": False,
                         "materials": [{"shader": "Standard", "name": prefix + "Ground", "color": "#86A873", "glossiness": 0.05}]}]),
    ]
    if bike:
        objects.append({"name": "Plinth", "position": [0, 0.06, 0], "components": [
            {"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 2.1, "height": 0.36, "segments": 40}},
            {"type": "MeshRenderer", "shadowCastingMode": "Off",
             "materials": [{"shader": "Standard", "name": prefix + "Plinth", "color": "#B4BBC5", "glossiness": 0.3}]},
            {"type": "RenderDemoMotion", "spinAxis": [0, 1, 0], "spinSpeed": spin}], "children": [
            {"name": "Rim", "position": [0, 0.02, 0], "components": [
                {"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 2.13, "height": 0.05, "segments": 40}},
                {"type": "MeshRenderer", "shadowCastingMode": "Off",
                 "materials": [{"shader": "Standard", "name": prefix + "Glow", "color": "#1C9FD6", "emission": "#1C9FD6"}]}]},
            {"name": "Bike", "template": "RenderDemoBike", "position": [0, 0.18, 0], "rotation": [0, 120, 0]}]})
    return objects


def title(name, words, pos, size=128, anchor=(0, 1)):
    return node(name, [rect(anchor, pos, (1100, size + 30)), text(words, size, WHITE, "MiddleLeft"), shadow(0.45, 6)])


def back_button(target, op):
    return button("Back", rect((0, 1), (40, -40), (150, 120)), NAVY_DEEP, calls=[on(target, op)], icon_sprite="ArrowLeft",
                  icon_size=64, radius=36)


# --- Splash -------------------------------------------------------------------------------------

def splash():
    intro = canvas("Intro", [
        node("Logo", [rect((0.5, 0.5), (0, 300), (1400, 260)), text("SKYRAMP", 220, WHITE), shadow(0.5, 10),
                      {"type": "TweenPlayer", "kind": "Scale", "from": [0.55, 0.55, 1], "to": [1, 1, 1], "duration": 0.9,
                       "ease": "OutBack", "playOnStart": True}]),
        node("Tagline", [rect((0.5, 0.5), (0, 150), (1400, 70)), text("RIDE THE SKY. LAND THE JUMP.", 46, "#14213D"),
                         {"type": "TweenPlayer", "kind": "Color", "fromColor": "#14213D00", "toColor": "#14213DFF",
                          "duration": 0.8, "delay": 0.7, "ease": "OutQuad", "playOnStart": True}]),
        node("LoadingTrack", [rect((0.5, 0), (0, 120), (760, 22)), image("#0B132B80", radius=11, raycast=False)], [
            node("Bar", [rect((0, 0.5), (0, 0), (760, 22), (0, 0.5)), image(GOLD, radius=11, raycast=False),
                         {"type": "TweenPlayer", "kind": "Scale", "from": [0, 1, 1], "to": [1, 1, 1], "duration": 3.8,
                          "ease": "InOutQuad", "playOnStart": True}])]),
        # The graphics quality is applied here, at start-up, and shown as a small clickable note.
        node("Quality", [rect((1, 0), (-40, 30), (420, 50), (1, 0)), text("Quality: High", 28, WHITE, "MiddleRight", False,
                                                                            raycast=True), {"type": "QualitySwitch",
                                                                                            "CurrentFpsText": "."}]),
        node("FrameRate", [rect((0, 1), (28, -24), (420, 48), (0, 1)), text("", 30, WHITE, "MiddleLeft"),
                           {"type": "FrameRateCounter", "label": "."}]),
    ])
    sound = {"name": "SoundManager", "components": [
        {"type": "SoundManager", "_audioSource": "./Effects", "_audioSourceMusic": "./Music", "_audioClip": "UIClick",
         "_winClip": "Win", "_LoseClip": "Lose", "_checkPointMusic": "Checkpoint"}], "children": [
        node("Effects", [{"type": "AudioSource", "playOnAwake": False}]),
        node("Music", [{"type": "AudioSource", "clip": "Music", "loop": True, "playOnAwake": True, "volume": 1.0}])]}
    ads = node("AdsManager", [dict({"type": "AdsManager", "removeAds": False, "bannerShow": True, "bannerPos": "Bottom"}, **ADS)])
    objects = [node("Splash", [{"type": "SplashScene", "videoPlayer": "Intro"}]), sound, ads]
    objects += backdrop("Splash", [-2.2, 1.6, -5.6], [1, 21, 0], spin=18)
    objects.append(intro)
    return {"objects": objects}


# --- Main menu ----------------------------------------------------------------------------------

def scheme_option(i, caption, name):
    glyphs = {
        "Buttons": [icon("Left", rect((0.5, 0.5), (-34, 18), (56, 56)), "ArrowLeft"),
                    icon("Right", rect((0.5, 0.5), (34, 18), (56, 56)), "ArrowRight")],
        "Tilt": [node("Phone", [rect((0.5, 0.5), (0, 18), (92, 52)), image(WHITE, radius=12, raycast=False)], rotation=[0, 0, 18])],
        "Wheel": [node("Rim", [rect((0.5, 0.5), (0, 18), (76, 76)), image(WHITE, "Ring", raycast=False, outlineWidth=12)])],
        "Joystick": [node("Base", [rect((0.5, 0.5), (0, 18), (80, 80)), image("#FFFFFF55", "Circle", raycast=False)]),
                     node("Knob", [rect((0.5, 0.5), (10, 24), (40, 40)), image(WHITE, "Circle", raycast=False)])],
    }[name]
    tick = node("Tick", [rect((1, 1), (10, 10), (56, 56), (1, 1)), image(GREEN, "Circle", raycast=False), shadow(0.3, 3)],
                [icon("Check", rect((0.5, 0.5), (0, 0), (40, 40)), "Check")], active=False)
    return button(name, rect((0, 1), (30 + i * 196, -92), (180, 170)), "#22345C", calls=[
        on("Menu", "SelectControls", i), click()], radius=28, shadow_drop=4,
        children=glyphs + [label("Caption", rect((0.5, 0), (0, 12), (180, 40), (0.5, 0)), caption, 26), tick])


def settings_panel():
    handler = "Menu/Overlays/Settings/Card"

    def volume(name, y, color, op):
        return [label(name + "Caption", rect((0, 1), (50, y), (240, 56), (0, 1)), name, 36, WHITE, "MiddleLeft"),
                slider(name, rect((0, 1), (300, y), (480, 56), (0, 1)), color, [on(handler, op)])]

    def option(name, x, component):
        # The switch listens for clicks on its own rectangle: it sits on the button, which gives
        # the press its tint and its click sound.
        o = button(name, rect((0, 1), (x, -330), (360, 96), (0, 1)), "#2C4270", "", size=32, radius=28, shadow_drop=4,
                   calls=[click()], children=[node("Label", [fill_parent(), text("", 32, WHITE)])])
        o["components"].append({"type": component, "CurrentFpsText": "./Label"})
        return o

    card = panel("Card", rect((0.5, 0.5), (0, 0), (840, 600)), "SETTINGS", color=NAVY, children=
                 volume("Music", -120, GREEN, "ChangeMusic") + volume("Sound", -220, BLUE, "ChangeSound") + [
                     option("FrameCap", 50, "TargetFrameSwitch"), option("Quality", 430, "QualitySwitch"),
                     node("Hint", [rect((0, 0), (0, 44), (-100, 60), (0.5, 0), (1, 0)),
                                   text("Tip: drag a slider, tap a label to change it", 28, GOLD_TEXT)], active=False),
                     button("Close", rect((1, 1), (-24, -24), (84, 84)), RED, calls=[
                         on("Menu/Overlays/Settings", "SetActive", False), click()], icon_sprite="Close", icon_size=44,
                         radius=42, shadow_drop=3)])
    card["components"].append({"type": "SettingHandler", "Imagee": "./Hint", "_sound": "./Sound", "_music": "./Music"})
    return dimmer("Settings", [card])


def showcase_panel():
    template = button("ShowcaseButton", rect((0.5, 1), (0, 0), (560, 96), (0.5, 1)), BLUE, "SCENE", size=34, radius=28,
                      shadow_drop=4)
    template["active"] = False
    # However many scenes the build gains, they scroll inside the card; the five of today fit whole.
    scroll = node("Scroll", [rect((0.5, 1), (0, -170), (620, 590), (0.5, 1)), image("#00000000", sprite=None),
                             {"type": "ScrollRect", "content": "./Viewport/List", "viewport": "./Viewport",
                              "horizontal": False, "vertical": True, "movementType": "Clamped", "inertia": True}], [
        node("Viewport", [fill_parent(), {"type": "RectMask2D"}], [
            node("List", [rect((0, 1), (0, 0), (0, 0), (0.5, 1), (1, 1)),
                          {"type": "VerticalLayoutGroup", "spacing": 20, "childAlignment": "UpperCenter",
                           "padding": {"left": 0, "right": 0, "top": 6, "bottom": 14}},
                          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}], [template])])])
    card = panel("Card", rect((0.5, 0.5), (0, 0), (700, 800)), "SHOWCASE", [
        label("About", rect((0, 1), (40, -86), (-160, 70), (0, 1), (1, 1)),
              "The engine's demo and test scenes. Esc comes back to this menu.", 26, DIM, "UpperLeft", False),
        scroll,
        button("Close", rect((1, 1), (-24, -24), (84, 84)), RED, calls=[on("Menu/Overlays/Showcase", "SetActive", False), click()],
               icon_sprite="Close", icon_size=44, radius=42, shadow_drop=3),
    ], color=NAVY)
    card["components"].append({"type": "ShowcaseMenu", "buttonTemplate": "./Scroll/Viewport/List/ShowcaseButton",
                               "list": "./Scroll/Viewport/List", "firstSceneIndex": 5})
    return dimmer("Showcase", [card])


def quit_panel():
    card = panel("Card", rect((0.5, 0.5), (0, 0), (720, 380)), "QUIT", color=NAVY, children=[
        label("Question", rect((0.5, 1), (0, -100), (640, 90), (0.5, 1)), "Leave Skyramp?", 52),
        button("Stay", rect((0.5, 0), (-160, 40), (280, 110), (0.5, 0)), GREEN, "STAY", calls=[on("Menu", "CancelQuit")]),
        button("Quit", rect((0.5, 0), (160, 40), (280, 110), (0.5, 0)), RED, "QUIT", calls=[click(), on("Menu", "OnQuit")]),
    ])
    return dimmer("Quit", [card])


def main_menu():
    column = node("MenuPanel", [rect((0, 0.5), (110, 20), (620, 520), (0, 0.5))], [
        button("Play", rect((0, 1), (0, 0), (620, 170), (0, 1)), GREEN, "PLAY", size=72, radius=44, icon_sprite="Play",
               icon_size=90, calls=[on("Menu", "_destroBanner"), on("Menu", "Play")]),
        button("Garage", rect((0, 1), (0, -200), (620, 130), (0, 1)), BLUE, "GARAGE", size=50, radius=38, icon_sprite="Star",
               icon_size=64, calls=[on("Menu", "_destroBanner"), on("Menu", "Shop")]),
        button("Settings", rect((0, 1), (0, -360), (300, 120), (0, 1)), PURPLE, "SETTINGS", size=32, radius=34,
               icon_sprite="Gear", icon_size=54, calls=[click(), on("Menu/Overlays/Settings", "SetActive", True)]),
        button("Showcase", rect((0, 1), (320, -360), (300, 120), (0, 1)), ORANGE, "SHOWCASE", size=32, radius=34,
               icon_sprite="Hand", icon_size=54, calls=[click(), on("Menu/Overlays/Showcase", "SetActive", True)]),
    ])
    # The banner (Bottom) takes the middle of the bottom edge: on a phone a 320 x 50 dp strip is
    # about 960 x 150 canvas units, so nothing sits lower than 160 there.
    controls = panel("Controls", rect((1, 0), (-60, 170), (820, 300), (1, 0)), "TOUCH CONTROLS",
                     [scheme_option(i, c, n) for i, (c, n) in enumerate(SCHEMES)])
    links = node("Links", [rect((0, 0), (110, 170), (900, 70), (0, 0))], [
        button("Privacy", rect((0, 0), (0, 0), (280, 70), (0, 0)), "#0B132BC0", "Privacy policy", size=26, radius=24,
               shadow_drop=0, calls=[click(), on("Menu", "OpenPrivacyPolicy")]),
        button("MoreGames", rect((0, 0), (300, 0), (280, 70), (0, 0)), "#0B132BC0", "More games", size=26, radius=24,
               shadow_drop=0, calls=[click(), on("Menu", "MoreGames")]),
        button("RateUs", rect((0, 0), (600, 0), (220, 70), (0, 0)), "#0B132BC0", "Rate us", size=26, radius=24,
               shadow_drop=0, icon_sprite="Star", icon_size=34, calls=[click(), on("Menu", "RateUs")]),
    ])
    top = [
        title("Title", "SKYRAMP", (104, -40)),
        label("Tagline", rect((0, 1), (110, -190), (900, 50), (0, 1)), "Motorbike racing and stunts in the sky", 34,
              "#14213D", "MiddleLeft"),
        coin_pill("Coins", rect((1, 1), (-200, -44), (300, 84), (1, 1))),
        button("QuitButton", rect((1, 1), (-44, -40), (120, 92), (1, 1)), RED, calls=[on("Menu", "AskQuit")], icon_sprite="Close",
               icon_size=50, radius=30),
    ]
    # First visits: the hand shows where the settings are, then sends the player to PLAY; the rest
    # of the menu waits until then.
    kids = {c["name"]: c for c in column["children"]}
    make_step(kids["Settings"], "Menu/Tutorial", "Menu/MenuPanel/Settings", (300, 120),
              "Music, sound and graphics live here", (160, -110), (620, 72), radius=34)
    make_step(kids["Play"], "Menu/Tutorial", "Menu/MenuPanel/Play", (620, 170))
    others = (["Menu/MenuPanel/Garage", "Menu/MenuPanel/Showcase", "Menu/QuitButton"]
              + ["Menu/Controls/%s" % n for _, n in SCHEMES]
              + ["Menu/Links/%s" % n for n in ("Privacy", "MoreGames", "RateUs")])
    guide = tutorial("Tutorial", "MenuTutorial", ["Menu/MenuPanel/Settings", "Menu/MenuPanel/Play"], others,
                     others_field="OtherBtn")
    overlays = node("Overlays", [fill_parent()], [settings_panel(), showcase_panel(), quit_panel()])
    menu = canvas("Menu", top + [column, controls, links, guide, overlays, node("FrameRate", [
        rect((0, 1), (28, -4), (420, 40), (0, 1)), text("", 28, WHITE, "MiddleLeft"), {"type": "FrameRateCounter", "label": "."}])],
        extra=[{"type": "MenuManager", "menuPanel": "./MenuPanel",
                "tick": ["./Controls/%s/Tick" % n for _, n in SCHEMES],
                "quitPanel": "./Overlays/Quit",
                "overlays": ["./Overlays/Settings", "./Overlays/Showcase"]}])
    objects = backdrop("Menu", [-3.4, 1.1, -6.0], [7, 10, 0], spin=10)
    objects.append(menu)
    return {"objects": objects}


# --- Level selection ------------------------------------------------------------------------------

SPACING = 360                      # canvas units between two entries
VIEW_W = 1926                      # the carousel's view: centring puts an entry 963 from its left edge
CARD_W, CARD_H = 320, 430
TIERS = [("EASY", GREEN, "#1F9D55"), ("MEDIUM", BLUE, "#2463C9"), ("HARD", ORANGE, "#D96A22"), ("EXPERT", RED, "#B8323A")]


def level_card(i):
    tier, color, dark = TIERS[min(i // 5, 3)]
    stars = min(i // 5, 3) + 1
    return node("Level %d" % (i + 1), [
        rect((0, 0.5), (VIEW_W / 2 + i * SPACING, 10), (CARD_W, CARD_H), (0.5, 0.5)),
        image(color, radius=40),
        {"type": "Button", "interactable": False, "colors": dict(BUTTON_COLORS, disabledColor="#8A93A6"),
         "onClick": [click("LevelManager"), on("LevelManager", "SelectLevel", i)]},
        shadow(0.35, 8)], [
        label("Caption", rect((0.5, 1), (0, -26), (CARD_W, 40), (0.5, 1)), "LEVEL", 32, "#FFFFFFCC"),
        label("Number", rect((0.5, 0.5), (0, 20), (CARD_W, 200)), str(i + 1), 170),
        node("Stars", [rect((0.5, 0), (0, 86), (200, 44), (0.5, 0))],
             [icon("Star%d" % s, rect((0.5, 0.5), ((s - (stars - 1) / 2) * 46, 0), (40, 40)), "Star", GOLD) for s in range(stars)]),
        node("Tier", [rect((0, 0), (0, 0), (0, 70), (0.5, 0), (1, 0)), image(dark, radius=40, raycast=False)], [
            label("Label", fill_parent(), tier, 30)]),
        # Locked: the card greys under a veil and the lock sits where the stars were; the number
        # still reads, so a player sees which level is next.
        node("Lock", [fill_parent(), image("#1B2233B0", radius=40, raycast=False)], [
            node("Badge", [rect((0.5, 0), (0, 62), (120, 120), (0.5, 0)), image("#0B132B", "Circle", raycast=False),
                           shadow(0.35, 4)], [icon("LockIcon", rect((0.5, 0.5), (0, 4), (76, 76)), "Lock")])]),
        node("Border", [rect((0.5, 0.5), (0, 0), (CARD_W + 36, CARD_H + 36)),
                        image(GOLD, "RoundedFrame", radius=54, raycast=False, outlineWidth=12)], active=False),
    ])


def level_selection():
    content_w = VIEW_W + (LEVELS - 1) * SPACING
    cards = [level_card(i) for i in range(LEVELS)]
    # First visit: the hand points at level 1, the only open one; tapping it starts the race.
    first = "Canvas/Carousel/Viewport/Content/Level 1"
    make_step(cards[0], "Canvas/Tutorial", first, (CARD_W, CARD_H), "Tap level 1 to ride", (0, -CARD_H / 2 - 78),
              (440, 84), radius=40)
    carousel = node("Carousel", [rect((0, 0.5), (0, 10), (0, 560), (0.5, 0.5), (1, 0.5)), image("#00000000", sprite=None),
                                 {"type": "ScrollRect", "content": "./Viewport/Content", "viewport": "./Viewport",
                                  "horizontal": True, "vertical": False, "movementType": "Elastic", "inertia": False,
                                  "horizontalScrollbar": "Canvas/Scrollbar"}], [
        node("Viewport", [rect((0.5, 0), (0, 0), (VIEW_W, 0), (0.5, 0.5), (0.5, 1))], [
            node("Content", [rect((0, 0), (0, 0), (content_w, 0), (0, 0.5), (0, 1)),
                             {"type": "MenuSwipe", "scrollbar": "Canvas/Scrollbar", "scrollView": "Canvas/Carousel",
                              "content": "."}], cards)])])
    scrollbar = node("Scrollbar", [rect((0.5, 0), (0, 150), (900, 24), (0.5, 0)), image("#0B132B99", radius=12),
                                   {"type": "Scrollbar", "handleRect": "./Sliding Area/Handle", "size": 0.2,
                                    "colors": BUTTON_COLORS, "onValueChanged": [on("LevelManager", "_scrollbarMoving")]}], [
        node("Sliding Area", [rect((0, 0), (0, 0), (-6, -6), (0.5, 0.5), (1, 1))], [
            node("Handle", [{"type": "RectTransform", "sizeDelta": [0, 0]}, image(WHITE, radius=9)])])])
    fade = node("Fade", [fill_parent(), image("#0B132B00", sprite=None, raycast=False),
                         {"type": "TweenPlayer", "kind": "Color", "fromColor": "#0B132B00", "toColor": "#0B132BFF",
                          "duration": 0.35, "ease": "InQuad", "onComplete": [on("LevelManager", "Enterplay")]}])
    ui = canvas("Canvas", [
        back_button("LevelManager", "Back"),
        node("Heading", [rect((0.5, 1), (0, -50), (1000, 110), (0.5, 1)), text("SELECT LEVEL", 80, WHITE), shadow(0.45, 6)]),
        coin_pill("Coins", rect((1, 1), (-44, -44), (300, 84), (1, 1))),
        carousel, scrollbar,
        label("Hint", rect((0.5, 0), (0, 60), (1200, 60), (0.5, 0)), "Swipe to browse, tap an open level to ride", 34,
              "#14213D"),
        tutorial("Tutorial", "LevelTutorial", [first], ["Canvas/Back"]),
        fade,
        node("FrameRate", [rect((0, 1), (200, -4), (420, 40), (0, 1)), text("", 28, WHITE, "MiddleLeft"),
                           {"type": "FrameRateCounter", "label": "."}]),
    ])
    manager = node("LevelManager", [{"type": "LevelManager", "_anim": "Canvas/Fade", "_swipeMenu": "Canvas/Carousel/Viewport/Content",
                                     "locks": ["Canvas/Carousel/Viewport/Content/Level %d/Lock" % (i + 1) for i in range(LEVELS)],
                                     "_levelborder": ["Canvas/Carousel/Viewport/Content/Level %d/Border" % (i + 1)
                                                      for i in range(LEVELS)]}])
    objects = backdrop("Levels", [0, 3.2, -12], [4, 0, 0], bike=False)
    return {"objects": [manager] + objects + [ui]}


if __name__ == "__main__":
    write("scenes/Splash.json", splash())
    write("scenes/MainMenu.json", main_menu())
    write("scenes/LevelSelection.json", level_selection())
    # The garage needs the race generator's bike and rider lists (tools/make_race_content.py).
    print(garage_content.write_garage(ROOT, write, backdrop))
    write("templates/Dashboard.json", dashboard_template())
    write("assets/BuildSettings.json", dict({"type": "BuildSettings"}, **LINKS))
    print("menus: %d levels, carousel content %d units wide" % (LEVELS, VIEW_W + (LEVELS - 1) * SPACING))
