"""Builders for the first-visit tutorials of the menu scenes and the race: the pointing hand, the
highlight marker that goes first among a step button's children, and the wiring of a step.

Importing this module writes nothing.
"""
from menu_ui import GOLD, NAVY_DEEP, WHITE, fill_parent, image, node, on, rect, shadow, text

HAND_COLOR = "#FFE9C7"


def hand(name="Hand", rotation=180):
    """The pointing hand: a glyph that bobs towards what it points at (180: fingertip down, 90:
    pointing left), sized to read on a phone."""
    bob = ([14, 0, 0], [-10, 0, 0]) if rotation == 90 else ([0, 14, 0], [0, -10, 0])
    glyph = node("Glyph", [rect((0.5, 0.5), (0, 0), (120, 120)), image(HAND_COLOR, "Hand", raycast=False),
                           shadow(0.45, 5),
                           {"type": "TweenPlayer", "kind": "Position", "from": bob[0], "to": bob[1],
                            "duration": 0.45, "ease": "InOutQuad", "loops": -1, "loopType": "Yoyo",
                            "ignoreTimeScale": True, "playOnStart": True}], rotation=[0, 0, rotation])
    return node(name, [rect((0.5, 0.5), (0, 0), (120, 120))], [glyph])


def marker(size, caption=None, caption_pos=(0, 0), caption_size=(520, 96), radius=48):
    """Child 0 of a step button: a pulsing gold ring round the button and a caption bubble."""
    kids = []
    if caption:
        kids.append(node("Bubble", [rect((0.5, 0.5), caption_pos, caption_size), image(NAVY_DEEP, radius=30,
                                                                                   raycast=False), shadow(0.4, 6)], [
            node("Words", [rect((0, 0), (0, 0), (-36, 0), (0.5, 0.5), (1, 1)),
                           text(caption, 30, WHITE, "MiddleCenter", True)])]))
    return node("TutorialMarker", [
        rect((0.5, 0.5), (0, 0), (size[0] + 40, size[1] + 40)),
        image(GOLD, "RoundedFrame", radius=radius + 20, raycast=False, outlineWidth=10),
        {"type": "TweenPlayer", "kind": "Scale", "from": [1, 1, 1], "to": [1.06, 1.06, 1], "duration": 0.45,
         "ease": "InOutQuad", "loops": -1, "loopType": "Yoyo", "ignoreTimeScale": True, "playOnStart": True}],
        kids, active=False)


def make_step(button, tutorial_path, button_path, size, caption=None, caption_pos=(0, 0), caption_size=(520, 96),
              radius=48):
    """Turns a button into a tutorial step: its marker first among its children, and its click
    telling the tutorial (before what the button itself does)."""
    button.setdefault("children", []).insert(0, marker(size, caption, caption_pos, caption_size, radius))
    clicked = next(c for c in button["components"] if c["type"] == "Button")
    clicked["onClick"].insert(0, on(tutorial_path, "OnButtonClick", button_path))
    return button


def tutorial(name, component, steps, others, others_field="otherBtn", hand_name="Hand", extra=None, hand_rotation=180):
    """The tutorial's own object: the component and the hand (re-parented to each step in turn)."""
    c = {"type": component, "handImage": "./" + hand_name, "tutorialButtons": steps, others_field: others}
    c.update(extra or {})
    return node(name, [fill_parent(), c], [hand(hand_name, hand_rotation)])
