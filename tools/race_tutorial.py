"""The race's first-visit tutorial: three coach cards over the race, each with one step button the
hand points at. While it runs the race controller's pause and reset buttons are hidden and the
touch HUD's drive buttons wait; the last card gives them back. Returning players never see it
(the stored "GamePlay" flag).

    race_tutorial.add(scene)   # from make_race_content.py, on the scene dict before it is written

Importing this module writes nothing.
"""
from menu_ui import GOLD_TEXT, GREEN, WHITE, button, image, label, node, on, rect, shadow
from menu_tutorials import make_step, tutorial

UI = "RaceUI"
T = UI + "/Tutorial"

CARDS = [
    ("RIDE", "Hold GAS to go and BRAKE to slow down (Up and Down, or W and S, on a keyboard).", "NEXT"),
    ("STEER", "Tap the arrows to steer (Left and Right, or A and D). Keypad 8 and 2 lean for a wheelie.", "NEXT"),
    ("CHECKPOINTS", "Green gates save your place if you fall. Cyan pads give you a boost.", "GOT IT"),
]


def _card(i, title, words, caption):
    path = "%s/Card%d" % (T, i)
    calls = [on(path, "SetActive", False)]
    if i + 1 < len(CARDS):
        calls.append(on("%s/Card%d" % (T, i + 1), "SetActive", True))
    step = button("Step", rect((1, 0), (-36, 30), (280, 100), (1, 0)), GREEN, caption, size=42, radius=40,
                  calls=calls + [on("GameManager", "_buttonsound")])
    make_step(step, T, path + "/Step", (280, 100), radius=40)
    # Middle left: clear of the countdown and the scheme switch at the top, the position display,
    # the touch HUD's steering arrows below and the bike in the middle.
    return node("Card%d" % i, [rect((0, 0.5), (40, 70), (760, 330), (0, 0.5)), image("#0E1A33EE", radius=40),
                               shadow(0.35, 10)], [
        label("Title", rect((0, 1), (40, -22), (-80, 60), (0, 1), (1, 1)), title, 46, GOLD_TEXT, "MiddleLeft"),
        # A column left of the step button: the hand bobs above the button, over the card's right half.
        label("Words", rect((0, 1), (40, -88), (380, 220), (0, 1)), words, 32, WHITE, "UpperLeft", False),
        step,
    ], active=i == 0)


def add(scene):
    """Puts the tutorial last in the race canvas, so it draws over the HUD."""
    canvas = next(o for o in scene["objects"] if o.get("name") == UI)
    steps = ["%s/Card%d/Step" % (T, i) for i in range(len(CARDS))]
    guide = tutorial("Tutorial", "TutorialManager", steps, [], others_field="OtherBtn",
                     extra={"tutorialObject": "."})
    guide["children"] = [_card(i, *c) for i, c in enumerate(CARDS)] + guide["children"]
    canvas["children"].append(guide)
    return scene
