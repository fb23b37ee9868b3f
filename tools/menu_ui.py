"""Small builders for the UI objects of the menu scenes and the dashboard (scene-data dicts).

Canvas units are 1920x1080 reference pixels, y up. Importing this module writes nothing.
"""

# The menus' palette: dark navy cards, saturated accents, gold coins (content.md).
NAVY = "#14213D"
NAVY_DEEP = "#0B132B"
PANEL = "#14213DEB"
DIM = "#8FA9E0"
WHITE = "#FFFFFF"
GREEN = "#2ECC71"
BLUE = "#3A86FF"
ORANGE = "#FF8C42"
PURPLE = "#8E5CF7"
RED = "#E5484D"
GOLD = "#FFC83A"
GOLD_TEXT = "#FFD45A"

# Tints of a button's states: a press darkens it at once, so every press is seen.
BUTTON_COLORS = {"normalColor": "#E4E4E4", "highlightedColor": "#FFFFFF", "pressedColor": "#8A8A8A",
                 "disabledColor": "#7D859799", "fadeDuration": 0.06}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A RectTransform pinned at `anchor` (or stretched to `anchor_max`), pivot at the anchor by default."""
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot if pivot is not None else anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_parent(inset=0):
    return rect((0, 0), (0, 0), (-2 * inset, -2 * inset), (0.5, 0.5), (1, 1))


def image(color, sprite="RoundedRect", radius=None, raycast=True, **extra):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if radius is not None:
        c["cornerRadius"] = radius
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(words, size, color=WHITE, align="MiddleCenter", bold=True, raycast=False, **extra):
    c = {"type": "Text", "text": words, "fontSize": size, "color": color, "alignment": align,
         "font": "DejaVuSans-Bold" if bold else "DejaVuSans"}
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def shadow(alpha=0.35, drop=6):
    return {"type": "Shadow", "effectColor": [0, 0, 0, alpha], "effectDistance": [0, -drop]}


def node(name, components, children=None, active=True, **extra):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    o.update(extra)
    return o


def label(name, r, words, size, color=WHITE, align="MiddleCenter", bold=True, **extra):
    return node(name, [r, text(words, size, color, align, bold, **extra)])


def icon(name, r, sprite, color=WHITE, **extra):
    return node(name, [r, image(color, sprite, raycast=False, **extra)])


def on(target, op, arg=None, component=None):
    """One bound call of an event."""
    c = {"target": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, r, color, words=None, calls=(), size=40, radius=32, icon_sprite=None, icon_size=56,
           text_color=WHITE, interactable=True, children=(), shadow_drop=6, text_offset=0):
    """A large rounded button: a caption, an optional icon left of it, a press tint and a shadow."""
    kids = []
    if icon_sprite and words:
        kids.append(icon("Icon", rect((0, 0.5), (34, 0), (icon_size, icon_size), (0, 0.5)), icon_sprite))
        text_offset = text_offset or icon_size / 2 + 12
    elif icon_sprite:
        kids.append(icon("Icon", rect((0.5, 0.5), (0, 0), (icon_size, icon_size)), icon_sprite))
    if words:
        kids.append(node("Label", [rect((0, 0), (text_offset, 0), (-2 * abs(text_offset), 0), (0.5, 0.5), (1, 1)),
                                   text(words, size, text_color)]))
    kids += list(children)
    comps = [r, image(color, radius=radius),
             {"type": "Button", "interactable": interactable, "colors": BUTTON_COLORS, "onClick": list(calls)}]
    if shadow_drop:
        comps.append(shadow(0.35, shadow_drop))
    return node(name, comps, kids)


def canvas(name, children, order=0, match=1.0, extra=None):
    """A screen canvas scaled from 1920x1080 (matching the height by default, so wide phones get
    more room at the sides rather than smaller controls)."""
    comps = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": order},
             {"type": "CanvasScaler", "matchWidthOrHeight": match}]
    comps += extra or []
    return node(name, comps, children)


def slider(name, r, value_color, calls):
    """A volume slider: a dark track, a coloured fill and a white knob."""
    return node(name, [r, image("#00000000", sprite=None),
                       {"type": "Slider", "fillRect": "./Fill Area/Fill", "handleRect": "./Handle Slide Area/Handle",
                        "targetGraphic": "./Handle Slide Area/Handle", "value": 1.0, "colors": BUTTON_COLORS,
                        "onValueChanged": list(calls)}], [
        node("Background", [fill_parent(), image(NAVY_DEEP, radius=12)]),
        node("Fill Area", [rect((0, 0), (0, 0), (-8, -8), (0.5, 0.5), (1, 1))], [
            node("Fill", [{"type": "RectTransform", "sizeDelta": [0, 0]}, image(value_color, radius=10, raycast=False)])]),
        node("Handle Slide Area", [rect((0, 0), (0, 0), (-56, 0), (0.5, 0.5), (1, 1))], [
            node("Handle", [{"type": "RectTransform", "sizeDelta": [56, 16]}, image(WHITE, "Circle"), shadow(0.4, 4)])]),
    ])


def coin_pill(name, r, balance_component=True):
    """A rounded pill with a gold coin and the stored balance."""
    comps = [r, image("#0B132BD0", radius=36)]
    return node(name, comps, [
        icon("Coin", rect((0, 0.5), (10, 0), (64, 64), (0, 0.5)), "Coin", GOLD),
        node("Amount", [rect((0, 0), (44, 0), (-96, 0), (0.5, 0.5), (1, 1)), text("0", 40, GOLD_TEXT, "MiddleLeft")]
             + ([{"type": "CoinBalance", "label": "."}] if balance_component else [])),
    ])


def panel(name, r, title, children, color=PANEL):
    """A dark rounded card with a title along its top."""
    return node(name, [r, image(color, radius=36), shadow(0.3, 8)], [
        label("Title", rect((0, 1), (0, -28), (-80, 56), (0.5, 1), (1, 1)), title, 34, DIM, "MiddleLeft"),
    ] + children)


def dimmer(name, children, active=False, calls=None):
    """A full-screen dark veil under a modal card; it takes the pointer so nothing below is pressed."""
    comps = [fill_parent(), image("#050A18B8", sprite=None)]
    return node(name, comps, children, active=active)
