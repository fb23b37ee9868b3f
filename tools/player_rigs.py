"""The player's rigs and the touch HUD: what make_vehicle_content.py calls to write them.

  templates/MobileControls.json             the touch HUD: three schemes (index 3 the joystick
                                            variant of the button scheme), the scheme cycler and
                                            the slide-out panel of extra buttons
  templates/PlayerController_ForMobile.json the desktop rig plus the touch HUD
  templates/PlayerController.json           the desktop rig, given the steering ease below
  the test track                            a label for the time scale

The HUD is laid out on a 1920x1080 canvas; elements are pinned to the screen corner they sit in,
so other aspect ratios keep the pedals under the right thumb and the steering under the left. The
canvas scales by the screen's tighter side (expanding the other), so a screen narrower than 16:9
shrinks the HUD with its width: the steering block (440 canvas units from the left edge) and the
pedals (430 from the right) then still clear the dashboard between them, which keeps its size to
the screen's height (760 units across), down to a 4:3 tablet.
"""
import json
import os

# The steering ease of the player's input, in steering units per second: full lock takes 0.2 s,
# and letting go brings the input back in 0.1 s. The bike's own steering rate follows more slowly,
# so the bars lag a little either way. Measured on the bike coasting at 29 km/h: a 0.15 s tap
# turns it about 8 degrees, a 0.6 s hold about 50, and the bars are straight 0.2 s after either.
# (With the keys' own axis smoothing, as before, the tap gave 7 degrees, the hold 57 of which 21
# came after the key was let go, with the bars straight only after 0.4 s.)
STEER_EASE = {"HorizontalChangeSpeed": 5, "HorizontalReturnSpeed": 10}

FONT = "DejaVuSans-Bold"
# Pedal and button colours: strong fills under white labels, a little see-through over the track.
GAS, BRAKE, BOOST, HANDBRAKE, STEER = "#27C46BE6", "#E5473BE6", "#17B8E6E6", "#F2A33AE6", "#3A86FFE6"
PANEL, DARK = "#0B1428D9", "#0B1428B3"
# A finger over a button darkens it: steering, boost and the hand brake act as a finger slides on.
TINTS = {"normalColor": "#FFFFFF", "highlightedColor": "#9A9A9A", "pressedColor": "#7A7A7A",
         "disabledColor": "#C8C8C866", "fadeDuration": 0.06}

ROOT = "MobileControls"
CLICK = {"target": ROOT, "component": "ButtonClickSound", "op": "Play"}

# Corners of the screen as anchors (and pivots): elements sit in from them.
BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_CENTRE, TOP_RIGHT = (0, 0), (1, 0), (0, 1), (0.5, 1), (1, 1)


def rect(corner, position, size, pivot=None):
    return {"type": "RectTransform", "anchorMin": list(corner), "anchorMax": list(corner),
            "pivot": list(pivot or corner), "anchoredPosition": list(position), "sizeDelta": list(size)}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def label(text, size=40, name="Label", color="#FFFFFF"):
    return {"name": name, "components": [
        fill(), {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": "MiddleCenter",
                 "font": FONT, "raycastTarget": False}]}


def icon(sprite, inset=56):
    return {"name": "Icon", "components": [
        {**fill(), "sizeDelta": [-inset, -inset]},
        {"type": "Image", "sprite": sprite, "color": "#FFFFFF", "preserveAspect": True, "raycastTarget": False}]}


def button(name, corner, position, size, color, content, kind="ButtonCustom", on_click=None, radius=36, pivot=None):
    """A large rounded button with a press state: a coloured face, a shadow and a label or icon."""
    b = {"type": kind, "colors": TINTS}
    if on_click:
        b["onClick"] = on_click
    return {"name": name, "components": [
        rect(corner, position, size, pivot),
        {"type": "Image", "sprite": "RoundedRect", "color": color, "cornerRadius": radius},
        b,
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -6]}],
        "children": [content]}


# --- the driving buttons, the same place in every scheme -------------------------------------
def pedals():
    """Gas and brake under the right thumb, boost above gas, hand brake above brake."""
    return {
        "Accelerate": button("Accelerate", BOTTOM_RIGHT, (-24, 60), (200, 300), GAS, label("GAS", 48)),
        "Brake": button("Brake", BOTTOM_RIGHT, (-240, 60), (190, 230), BRAKE, label("BRAKE", 40)),
        "HandBrake": button("HandBrake", BOTTOM_RIGHT, (-240, 320), (190, 130), HANDBRAKE, label("HANDBRAKE", 25)),
        "Boost": button("Boost", BOTTOM_RIGHT, (-24, 390), (200, 150), BOOST, label("BOOST", 42)),
    }


def pedal_refs(scheme):
    path = ROOT + "/" + scheme + "/"
    return {"AccelerationBtn": path + "Accelerate", "BrakeReverseBtn": path + "Brake",
            "HandBrakeBtn": path + "HandBrake", "BoostBtn": path + "Boost"}


def scheme(name, component, children):
    return {"name": name, "components": [fill(), component], "children": children}


def buttons_scheme():
    p = pedals()
    # Children 3 and 4 are the steering buttons: the joystick variant hides exactly those.
    children = [p["Accelerate"], p["Brake"], p["HandBrake"],
                button("SteerLeft", BOTTOM_LEFT, (24, 60), (200, 240), STEER, icon("ArrowLeft")),
                button("SteerRight", BOTTOM_LEFT, (240, 60), (200, 240), STEER, icon("ArrowRight")),
                p["Boost"]]
    return scheme("Buttons", {"type": "ButtonControls", **pedal_refs("Buttons"),
                              "LeftSteerBtn": ROOT + "/Buttons/SteerLeft", "RightSteerBtn": ROOT + "/Buttons/SteerRight",
                              "_joystick": ROOT + "/Joystick/Stick"}, children)


def tilt_scheme():
    p = pedals()
    hint = {"name": "Hint", "components": [
        rect(BOTTOM_LEFT, (24, 60), (420, 150)),
        {"type": "Image", "sprite": "RoundedRect", "color": DARK, "cornerRadius": 30, "raycastTarget": False}],
        "children": [label("TILT TO STEER", 40)]}
    return scheme("Tilt", {"type": "AccelerometerControls", **pedal_refs("Tilt")},
                  [p["Accelerate"], p["Brake"], p["HandBrake"], p["Boost"], hint])


def wheel_scheme():
    p = pedals()
    spoke = lambda name, rotation: {"name": name, "rotation": [0, 0, rotation], "components": [
        {"type": "RectTransform", "sizeDelta": [330, 34]},
        {"type": "Image", "sprite": "RoundedRect", "color": "#D8DEE9", "cornerRadius": 17, "raycastTarget": False}]}
    # The whole disc takes the finger; the rim, the spokes and the top mark show the turn.
    wheel = {"name": "Wheel", "components": [
        rect(BOTTOM_LEFT, (224, 280), (400, 400), pivot=(0.5, 0.5)),
        {"type": "Image", "sprite": "Circle", "color": DARK},
        {"type": "SteerWheelUI"}], "children": [
        {"name": "Rim", "components": [
            {**fill(), "sizeDelta": [-16, -16]},
            {"type": "Image", "sprite": "Ring", "color": "#E8ECF2", "outlineWidth": 40, "raycastTarget": False}]},
        spoke("SpokeAcross", 0), spoke("SpokeDown", 90),
        {"name": "Hub", "components": [
            {"type": "RectTransform", "sizeDelta": [110, 110]},
            {"type": "Image", "sprite": "Circle", "color": "#3A86FF", "raycastTarget": False}]},
        {"name": "TopMark", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -10], "sizeDelta": [44, 44]},
            {"type": "Image", "sprite": "Circle", "color": "#FFC83A", "raycastTarget": False}]}]}
    return scheme("Wheel", {"type": "SteerWheelControls", **pedal_refs("Wheel"), "SteerWheelUI": ROOT + "/Wheel/Wheel"},
                  [wheel, p["Accelerate"], p["Brake"], p["HandBrake"], p["Boost"]])


def joystick_scheme():
    """Index 3: the button scheme's pedals with a stick in place of the steering buttons. The
    stick steers through the button scheme (its _joystick) while held; let go, it centres."""
    buttons = ROOT + "/Buttons"
    stick = {"name": "Stick", "components": [
        rect(BOTTOM_LEFT, (224, 250), (400, 400), pivot=(0.5, 0.5)),
        {"type": "Image", "sprite": "Circle", "color": DARK},
        {"type": "Joystick", "handle": "./Handle", "handleRange": 0.7, "deadZone": 0.08, "axisOptions": "Horizontal",
         "onPointerDown": [{"target": buttons, "op": "joyTrue"}],
         "onPointerUp": [{"target": buttons, "op": "joyFalse"}, {"target": buttons, "op": "LeftcontrolUp"}]}],
        "children": [
            {"name": "Ring", "components": [
                {**fill(), "sizeDelta": [-24, -24]},
                {"type": "Image", "sprite": "Ring", "color": "#3A86FF99", "outlineWidth": 10, "raycastTarget": False}]},
            {"name": "Handle", "components": [
                {"type": "RectTransform", "sizeDelta": [170, 170]},
                {"type": "Image", "sprite": "Circle", "color": "#3A86FF", "raycastTarget": False},
                {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -6]}]}]}
    return scheme("Joystick", {"type": "BaseControls"}, [stick])


# --- the top bar and the extra buttons --------------------------------------------------------
EXTRA = [  # (object name, label, the MobileUI field that wires it)
    ("GearUp", "GEAR +", "NextGearBtn"), ("GearDown", "GEAR -", "PrevGearBtn"),
    ("Lights", "LIGHTS", "SwitchLightsBtn"), ("Reset", "RESET", "ResetCarBtn"),
    ("Repair", "REPAIR", "RestoreCarBtn"), ("View", "VIEW", "ChangeViewBtn"),
    ("Restart", "RESTART", "RestartSceneBtn"), ("NextBike", "NEXT", "SetNextCarBtn"),
    ("Exit", "EXIT", "ExitFromCar"),
]
EXTRA_W, EXTRA_H, EXTRA_GAP = 150, 104, 14
PANEL_W = len(EXTRA) * (EXTRA_W + EXTRA_GAP) + EXTRA_GAP
PANEL_H = EXTRA_H + 2 * EXTRA_GAP
# Closed the panel waits above the screen's top edge; open it hangs under the top bar.
PANEL_CLOSED_Y, PANEL_OPEN_Y = PANEL_H + 20, -150


def panel():
    # A row that closes up over buttons MobileUI hides (exit, while the car cannot be left).
    children = [button(name, TOP_LEFT, (0, 0), (EXTRA_W, EXTRA_H), "#2B3A55F2", label(text, 28), kind="Button",
                       on_click=[CLICK], radius=24) for name, text, _ in EXTRA]
    pad = {"left": EXTRA_GAP, "right": EXTRA_GAP, "top": EXTRA_GAP, "bottom": EXTRA_GAP}
    return {"name": "Panel", "components": [
        rect(TOP_CENTRE, (0, PANEL_CLOSED_Y), (PANEL_W, PANEL_H)),
        {"type": "Image", "sprite": "RoundedRect", "color": PANEL, "cornerRadius": 30},
        {"type": "HorizontalLayoutGroup", "padding": pad, "spacing": EXTRA_GAP, "childAlignment": "MiddleCenter"},
        {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"},
        {"type": "MobileButtonsPanel", "CloseY": PANEL_CLOSED_Y, "OpenY": PANEL_OPEN_Y, "OpenCloseSpeed": 1000,
         "OpenButton": ROOT + "/PanelOpen", "CloseButton": ROOT + "/PanelClose"}], "children": children}


def top_bar():
    cycle = button("NextScheme", TOP_CENTRE, (0, -30), (460, 100), "#0B1428E6", label("Buttons", 40, name="SchemeName"),
                   kind="Button", on_click=[CLICK], radius=50)
    cycle["children"].append({"name": "Next", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
         "anchoredPosition": [-24, 0], "sizeDelta": [52, 52]},
        {"type": "Image", "sprite": "Play", "color": "#FFC83A", "raycastTarget": False}]})
    return [
        cycle,
        button("PanelOpen", TOP_LEFT, (30, -30), (100, 100), "#0B1428E6", icon("Gear", 30), kind="Button",
               on_click=[CLICK], radius=50),
        button("PanelClose", TOP_LEFT, (30, -30), (100, 100), "#0B1428E6", icon("Close", 34), kind="Button",
               on_click=[CLICK], radius=50),
    ]


def mobile_controls():
    ui = {"type": "MobileUI", "CurrentControlText": ROOT + "/NextScheme/SchemeName",
          "AllControls": [ROOT + "/Buttons", ROOT + "/Tilt", ROOT + "/Wheel", ROOT + "/Joystick"],
          "SelectNextControl": ROOT + "/NextScheme"}
    for name, _, field in EXTRA:
        ui[field] = ROOT + "/Panel/" + name
    return {"name": ROOT, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10},
        {"type": "CanvasScaler", "screenMatchMode": "Expand"}, ui, {"type": "ButtonClickSound"},
        # The race's check of the stored scheme: the joystick variant trades the button scheme's
        # steering buttons for the stick from the HUD's first frame.
        {"type": "JoystickCheck", "button_sControl": ROOT + "/Joystick"}],
        "children": [buttons_scheme(), tilt_scheme(), wheel_scheme(), joystick_scheme(), panel()] + top_bar()}


# --- the rigs ---------------------------------------------------------------------------------
def read(rel):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", rel)) as f:
        return json.load(f)


def tune_input(rig):
    for child in rig.get("children", []):
        for c in child.get("components", []):
            if c.get("type") == "CarControllerInput":
                c.update(STEER_EASE)
    return rig


def time_scale_label(scene):
    """A label the GameController shows while the time scale is not 1."""
    scene["objects"].append({"name": "HUD", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 0}, {"type": "CanvasScaler", "matchWidthOrHeight": 0.5}],
        "children": [{"name": "TimeScale", "components": [
            rect(TOP_RIGHT, (-40, -40), (460, 80)),
            {"type": "Text", "text": "Time scale: 1", "fontSize": 44, "color": "#FFFFFF", "alignment": "MiddleRight",
             "font": FONT, "raycastTarget": False},
            {"type": "Shadow", "effectColor": [0, 0, 0, 0.5], "effectDistance": [0, -4]}]}]})
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "GameController":
                c["TimeScaleText"] = "HUD/TimeScale"


def add_touch_content(write, scene):
    """Call after the desktop rig is written and before the test track is: tunes the desktop rig,
    writes the touch HUD and the mobile rig, and gives the test track its time-scale label."""
    desktop = tune_input(read("templates/PlayerController.json"))
    write("templates/PlayerController.json", desktop)
    write("templates/MobileControls.json", mobile_controls())
    mobile = json.loads(json.dumps(desktop))
    mobile["name"] = "PlayerController_ForMobile"
    mobile.setdefault("children", []).append(
        {"name": "MobileControls", "template": "MobileControls", "components": [{"type": "MobileUI", "UserInput": "../Input"}]})
    write("templates/PlayerController_ForMobile.json", mobile)
    time_scale_label(scene)
