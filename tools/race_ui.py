"""The race scene's screen: HUD, countdown, checkpoint banner and the pause, fall and result panels.

Laid out on a 1920 x 1080 canvas (the canvas scales it to the screen): big rounded controls, white
bold labels on saturated fills, dark translucent cards. Everything that acts calls the race
controller ("GameManager") by operation name, with the UI click.
"""

GM = "GameManager"
UI = "RaceUI"

# Palette.
CARD = "#0E1A33E6"
DIM = "#050A14B3"
WHITE = "#FFFFFF"
GOLD = "#FFC83A"
GREEN = "#2ECC71"
BLUE = "#3A86FF"
RED = "#F0433A"
ORANGE = "#FF8A1F"
CYAN = "#16D6E8"
GREY = "#5B6478"
PRESS = {"normalColor": "#FFFFFF", "highlightedColor": "#F2F2F2", "pressedColor": "#A8A8A8",
         "disabledColor": "#C8C8C866", "fadeDuration": 0.06}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    """A rectangle anchored at `anchor` (0..1 of the parent), or stretched over the parent."""
    if stretch is not None:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": list(stretch)}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot else anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, size, r, color=WHITE, bold=True, align="MiddleCenter", shadow=True):
    comps = [r, {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": align,
                 "font": "DejaVuSans-Bold" if bold else "DejaVuSans", "raycastTarget": False}]
    if shadow:
        comps.append({"type": "Shadow", "effectColor": [0, 0, 0, 0.45], "effectDistance": [0, -4]})
    return {"name": name, "components": comps}


def calls(*ops):
    """Bound calls to the race controller, each followed by nothing else; the click comes first."""
    out = [{"target": GM, "op": "_buttonsound"}]
    for op in ops:
        if isinstance(op, tuple):
            out.append({"target": GM, "op": op[0], "arg": op[1]})
        else:
            out.append({"target": GM, "op": op})
    return out


def button(name, text, r, color, on_click, font=40, radius=44, icon=None, children=None):
    kids = []
    if icon:
        kids.append({"name": "Icon", "components": [rect(stretch=(-44, -44)),
                                                    {"type": "Image", "sprite": icon, "color": WHITE, "preserveAspect": True,
                                                     "raycastTarget": False}]})
    if text:
        kids.append(label("Label", text, font, rect(stretch=(-16, 0))))
    return {"name": name, "components": [
        r,
        {"type": "Image", "sprite": "RoundedRect", "color": color, "cornerRadius": radius},
        {"type": "Button", "colors": PRESS, "onClick": on_click},
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -7]}],
        "children": kids + (children or [])}


def card(name, r, color=CARD, radius=40, children=None):
    return {"name": name, "components": [r, {"type": "Image", "sprite": "RoundedRect", "color": color, "cornerRadius": radius},
                                         {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -10]}],
            "children": children or []}


def panel(name, title, title_color, buttons, extra=None, height=620, components=None):
    """A full-screen panel: the race dimmed behind, a card with a title and a row of buttons."""
    width = 1040
    kids = [label("Title", title, 84, rect((0.5, 1), (0, -70), (width - 80, 110), pivot=(0.5, 1)), color=title_color)]
    kids += extra or []
    n = len(buttons)
    bw, gap = (300, 30) if n >= 3 else (380, 40)
    x0 = -((n - 1) * (bw + gap)) / 2
    for i, (bname, text, color, ops) in enumerate(buttons):
        kids.append(button(bname, text, rect((0.5, 0), (x0 + i * (bw + gap), 70), (bw, 120), pivot=(0.5, 0)), color,
                           calls(*ops)))
    return {"name": name, "active": False, "components": [
        rect(stretch=(0, 0)), {"type": "Image", "color": DIM}] + (components or []),
        "children": [card("Card", rect((0.5, 0.5), (0, 0), (width, height)), children=kids)]}


def countdown_badge(name, text, color, width=220, height=220):
    # High on the screen, clear of the bike the intro shows. The badges stay on until the start, so
    # a later one must be big enough to hide the shadows of those beneath it.
    return {"name": name, "active": False, "components": [
        rect((0.5, 1), (0, -60), (width, height), pivot=(0.5, 1)),
        {"type": "Image", "sprite": "RoundedRect", "color": color, "cornerRadius": 110, "raycastTarget": False},
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -10]}],
        "children": [label("Label", text, 150, rect(stretch=(0, 0)))]}


def hud():
    """The race HUD: position, pause and reset at the top, the boost button (shown by pads). It
    leaves room for the touch HUD of a phone: its panel button at the top left, its scheme name at
    the top middle, its pedals and buttons along the bottom."""
    position = card("Position", rect((0, 1), (130, -36), (300, 150), pivot=(0, 1)), children=[
        label("Caption", "POSITION", 30, rect((0.5, 1), (0, -14), (280, 40), pivot=(0.5, 1)), color="#9FB4E0"),
        label("Rank", "1", 92, rect((0.5, 0), (0, 8), (280, 100), pivot=(0.5, 0)), color=GOLD),
    ])
    pause = button("PauseBtn", None, rect((1, 1), (-40, -36), (130, 130), pivot=(1, 1)), BLUE, calls("pause"),
                   radius=65, icon="Pause")
    reset = button("SpawnBtn", "RESET", rect((1, 1), (-196, -36), (220, 130), pivot=(1, 1)), GREY, calls("ResetBike"),
                   font=38, radius=65)
    boost = {"name": "BoostBtn", "active": False, "components": [
        rect((0, 0.5), (70, 70), (240, 240), pivot=(0, 0.5)),
        {"type": "Image", "sprite": "Circle", "color": ORANGE},
        {"type": "EventTrigger", "pointerDown": [{"target": GM, "op": "BikeBoostDown"}],
         "pointerUp": [{"target": GM, "op": "BikeBoostup"}]},
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -8]}],
        "children": [label("Label", "BOOST", 56, rect(stretch=(0, 0)))]}
    checkpoint = {"name": "Checkpoint", "active": False, "components": [
        rect((0.5, 1), (0, -190), (720, 130), pivot=(0.5, 1)),
        {"type": "Image", "sprite": "RoundedRect", "color": GREEN, "cornerRadius": 65, "raycastTarget": False},
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -8]}],
        "children": [label("Label", "CHECKPOINT!", 72, rect(stretch=(0, 0)))]}
    return [position, pause, reset, boost, checkpoint]


SCHEMES = ["BUTTONS", "TILT", "WHEEL", "STICK"]


def pause_panel():
    chooser = [label("ControlsCaption", "TOUCH CONTROLS", 34, rect((0.5, 1), (0, -205), (900, 50), pivot=(0.5, 1)),
                     color="#9FB4E0")]
    for i, name in enumerate(SCHEMES):
        # On the button's corner, above its name (a long one reaches the corner).
        tick = {"name": "Tick", "active": i == 0, "components": [
            rect((1, 1), (25, 22), (60, 60), pivot=(1, 1)),
            {"type": "Image", "sprite": "Circle", "color": GREEN, "raycastTarget": False}],
            "children": [{"name": "Check", "components": [rect(stretch=(-18, -18)),
                                                          {"type": "Image", "sprite": "Check", "color": WHITE,
                                                           "raycastTarget": False}]}]}
        chooser.append(button("Scheme%d" % i, name, rect((0.5, 1), (-345 + i * 230, -275), (200, 110), pivot=(0.5, 1)),
                              "#2A3A5E", calls(("SelectBikeControls", i)), font=32, radius=30, children=[tick]))
    return panel("PausePanel", "PAUSED", WHITE, [
        ("Resume", "RESUME", GREEN, ["Resume"]),
        ("Restart", "RESTART", BLUE, ["Restart"]),
        ("Menu", "MENU", GREY, ["MainMenu"]),
    ], extra=chooser, height=680)


def fall_panel():
    info = [label("Message", "Back to the last checkpoint?", 44, rect((0.5, 1), (0, -200), (900, 60), pivot=(0.5, 1)),
                  bold=False),
            label("Rule", "2 free respawns, then 2 for 500 coins each", 32,
                  rect((0.5, 1), (0, -275), (900, 50), pivot=(0.5, 1)), color=GOLD, bold=False)]
    return panel("BikeFallPanel", "YOU FELL OFF!", ORANGE, [
        ("Respawn", "RESPAWN", GREEN, ["Respawn"]),
        ("Menu", "MENU", GREY, ["MainMenu"]),
    ], extra=info, height=560)


def _result_events():
    return {"type": "EnableDisableEvents",
            "onEnableEvent": [{"target": UI + "/ResultLines", "op": "SetActive", "arg": True}],
            "onDisableEvent": [{"target": UI + "/ResultLines", "op": "SetActive", "arg": False}]}


def game_over_panel():
    return panel("GameOverPanel", "GAME OVER", RED, [
        ("Retry", "RETRY", ORANGE, ["Retry"]),
        ("Menu", "MENU", GREY, ["MainMenu"]),
    ], components=[_result_events()], height=680)


def level_complete_panel():
    stars = [{"name": "Star%d" % i, "components": [
        rect((0.5, 1), (-120 + 120 * i, -185), (100, 100), pivot=(0.5, 1)),
        {"type": "Image", "sprite": "Star", "color": GOLD, "raycastTarget": False}]} for i in range(3)]
    return panel("LevelCompletePanel", "LEVEL COMPLETE!", GOLD, [
        ("Next", "NEXT", GREEN, ["NextLevel"]),
        ("Retry", "RETRY", ORANGE, ["Retry"]),
        ("Menu", "MENU", GREY, ["MainMenu"]),
    ], extra=stars, components=[_result_events(), {"type": "LevelCompleteUnlock"}], height=680)


def result_lines():
    """The score and play-time lines, shared by both result panels (drawn over whichever shows)."""
    return {"name": "ResultLines", "active": False, "components": [rect((0.5, 0.5), (0, -22), (900, 170))],
            "children": [
                label("Score", "", 64, rect((0.5, 1), (0, 0), (900, 90), pivot=(0.5, 1)), color=GOLD),
                label("PlayTime", "", 44, rect((0.5, 0), (0, 0), (900, 70), pivot=(0.5, 0)), bold=False),
            ]}


def canvas():
    """The whole race screen, over the touch controls and the dashboard of the rig (its panels
    must cover them); the object paths below are what the race controller is given."""
    children = hud() + [
        countdown_badge("Count3", "3", RED),
        countdown_badge("Count2", "2", ORANGE),
        countdown_badge("Count1", "1", GOLD),
        countdown_badge("Go", "GO!", GREEN, width=420, height=240),
        pause_panel(),
        fall_panel(),
        game_over_panel(),
        level_complete_panel(),
        result_lines(),
    ]
    return {"name": UI, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 20},
        {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
        "children": children}


# Paths of the pieces the race controller and the intro refer to.
PATHS = {
    "gameOverPanel": UI + "/GameOverPanel",
    "levelCompletePanel": UI + "/LevelCompletePanel",
    "pausePanel": UI + "/PausePanel",
    "bikeFallPanel": UI + "/BikeFallPanel",
    "BoostBtn": UI + "/BoostBtn",
    "PauseBtn": UI + "/PauseBtn",
    "SpawnBtn": UI + "/SpawnBtn",
    "checkpoint": UI + "/Checkpoint",
    "scoreText": UI + "/ResultLines/Score",
    "playTimeText": UI + "/ResultLines/PlayTime",
    "tick": [UI + "/PausePanel/Card/Scheme%d/Tick" % i for i in range(len(SCHEMES))],
    "position": UI + "/Position/Rank",
    "img1": UI + "/Count3", "img2": UI + "/Count2", "img3": UI + "/Count1", "imgGo": UI + "/Go",
}
