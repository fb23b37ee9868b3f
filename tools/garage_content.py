"""The garage scene ("BikeSelection"): the six race bikes and the ten riders on a turntable, their
prices and stat bars, buy and select, the notification toast and the garage's first-visit tutorial.

Everything about the bikes comes from what the race generator wrote: content/race/BikeList.json
(prices and the stat bars it works out from each bike's tuning), content/race/RiderList.json, and
the bike templates themselves, from which the showroom copies are made (the same parts and paint,
without physics, sound or effects). Importing this module writes nothing.
"""
import copy
import json
import os

from menu_ui import (BLUE, DIM, GOLD, GOLD_TEXT, GREEN, NAVY, NAVY_DEEP, WHITE, button, canvas, fill_parent,
                     icon, image, label, node, on, rect, shadow, text)
from menu_tutorials import make_step, tutorial

M = "Garage"            # the object with the SelectionManager
UI = "Canvas"
MODEL_X = 260           # canvas units right of the screen centre where the turntable shows

# Parts of a race bike the showroom copy leaves out: the rider models, the finish celebration,
# the boost flame, the sound and the effects. Only meshes are kept of what remains.
DROP = {"Celebration", "RiderModelA", "RiderModelB", "BoostEffect", "Sound", "Effects", "RiderVolume"}
KEEP = {"MeshFilter", "MeshRenderer"}


def read(root, rel):
    path = os.path.join(root, rel)
    if not os.path.exists(path):
        raise SystemExit("garage: %s is missing; run tools/make_race_content.py first" % path)
    with open(path) as f:
        return json.load(f)


def showroom_bike(race_bike, index):
    """A still copy of a race bike: its meshes and paint in place, nothing that moves or plays."""
    def strip(o):
        out = {k: v for k, v in o.items() if k in ("name", "position", "rotation", "scale", "active")}
        comps = [c for c in o.get("components", []) if c["type"] in KEEP]
        if comps:
            out["components"] = comps
        kids = [strip(c) for c in o.get("children", []) if c.get("name") not in DROP]
        kids = [k for k in kids if k.get("components") or k.get("children")]
        if kids:
            out["children"] = kids
        return out

    bike = strip(copy.deepcopy(race_bike))
    bike["name"] = "ShowBike%d" % index
    return bike


# A standing rider for the showroom: weight on one leg, a slow breath, the arms relaxed.
def _keys(t_values):
    return [[t, v] for t, v in t_values]


POSE = {"name": "Stand", "length": 4.0, "loop": True, "interpolation": "Smooth", "curves": [
    {"bone": "Hips", "position": _keys([(0, [0, 0.94, 0]), (2, [0, 0.935, 0]), (4, [0, 0.94, 0])]),
     "rotation": _keys([(0, [0, 0, 2]), (2, [0, 0, 1]), (4, [0, 0, 2])])},
    {"bone": "Spine", "rotation": _keys([(0, [-2, 0, -2]), (2, [-4, 0, -2]), (4, [-2, 0, -2])])},
    {"bone": "Chest", "rotation": _keys([(0, [-2, 0, 0]), (2, [0, 0, 0]), (4, [-2, 0, 0])])},
    {"bone": "Neck", "rotation": [[0, [0, 0, 0]]]},
    {"bone": "Head", "rotation": _keys([(0, [4, -8, 0]), (2, [2, 8, 0]), (4, [4, -8, 0])])},
    {"bone": "LeftUpperArm", "rotation": _keys([(0, [4, 0, -10]), (2, [2, 0, -12]), (4, [4, 0, -10])])},
    {"bone": "LeftLowerArm", "rotation": [[0, [-14, 0, 0]]]},
    {"bone": "LeftHand", "rotation": [[0, [0, 0, 0]]]},
    {"bone": "RightUpperArm", "rotation": _keys([(0, [4, 0, 10]), (2, [2, 0, 12]), (4, [4, 0, 10])])},
    {"bone": "RightLowerArm", "rotation": [[0, [-14, 0, 0]]]},
    {"bone": "RightHand", "rotation": [[0, [0, 0, 0]]]},
    {"bone": "LeftUpperLeg", "rotation": [[0, [0, 0, -4]]]},
    {"bone": "LeftLowerLeg", "rotation": [[0, [4, 0, 0]]]},
    {"bone": "LeftFoot", "rotation": [[0, [0, 0, 0]]]},
    {"bone": "RightUpperLeg", "rotation": [[0, [-6, 0, 6]]]},
    {"bone": "RightLowerLeg", "rotation": [[0, [10, 0, 0]]]},
    {"bone": "RightFoot", "rotation": [[0, [-4, 0, 0]]]},
]}


def rider_animator():
    return {"type": "AnimatorController", "parameters": [], "clips": [POSE],
            "states": [{"name": "Stand", "motion": "Stand"}], "transitions": [], "defaultState": "Stand",
            "ikPass": False}


def showroom_rider(entry):
    i = entry["index"]
    suit = {"shader": "Standard", "name": "GarageSuit%d" % i, "color": entry["suit_color"], "glossiness": 0.25}
    helmet = {"shader": "Standard", "name": "GarageHelmet%d" % i, "color": entry["helmet_color"], "glossiness": 0.7}
    helmet_parts = ["./ChinGuard"] + (["./Peak"] if entry["model"] == "RiderB" else [])
    return {"name": "Rider%d" % i, "template": entry["model"], "position": [0, 0.2, 0], "rotation": [0, 200, 0],
            "scale": [1.15, 1.15, 1.15], "active": False, "components": [
                {"type": "Animator", "runtimeAnimatorController": {"asset": "GarageRiderAnimator"}},
                # Dressed in its own colours, whichever rider is selected.
                {"type": "PlayerMeterialHAndler", "playerskin": "./Hips/Spine/Chest/Torso",
                 "helmet": "./Hips/Spine/Chest/Neck/Head/Helmet", "playerBodyMat": [suit] * 10,
                 "playerHelmetMat": [helmet] * 5}],
            "overrides": {"Hips/Spine/Chest/Neck/Head": {"components": [
                {"type": "MaterialGroup", "source": "./Helmet", "renderers": helmet_parts}]}}}


def turntable(bike_count, riders):
    models = [{"name": "Bike%d" % i, "template": "garage/ShowBike%d" % i, "position": [0, 0.2, 0],
               "rotation": [0, 110, 0], "active": i == 0} for i in range(bike_count)]
    models += [showroom_rider(r) for r in riders]
    return {"name": "Turntable", "position": [0, 0.06, 0], "components": [
        {"type": "ObjectRotator", "rotationSpeed": 14, "rotationSpeedfinger": 0.6, "touchManager": UI + "/TouchArea"}],
        "children": [
            node("Plinth", [{"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 2.1, "height": 0.36,
                                                           "segments": 48}},
                            {"type": "MeshRenderer", "shadowCastingMode": "Off",
                             "materials": [{"shader": "Standard", "name": "GaragePlinth", "color": "#B4BBC5",
                                            "glossiness": 0.3}]}]),
            node("Rim", [{"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 2.13, "height": 0.05,
                                                        "segments": 48}},
                         {"type": "MeshRenderer", "shadowCastingMode": "Off",
                          "materials": [{"shader": "Standard", "name": "GarageGlow", "color": GOLD, "emission": "#C8901A"}]}],
                 position=[0, 0.02, 0]),
        ] + models}


# --- the screen -------------------------------------------------------------------------------

def stat_row(name, caption, y, color):
    return node(name + "Row", [rect((0, 1), (40, y), (-80, 64), (0, 1), (1, 1))], [
        label("Caption", rect((0, 1), (0, 0), (250, 64), (0, 1)), caption, 30, DIM, "MiddleLeft"),
        node("Track", [rect((0, 0.5), (260, 0), (-260, 30), (0, 0.5), (1, 0.5)), image(NAVY_DEEP, radius=15)], [
            node("Fill", [fill_parent(), image(color, radius=15, raycast=False, imageType="Filled",
                                               fillMethod="Horizontal", fillAmount=0.5)])]),
    ])


def info_card():
    stats = node("Stats", [rect((0, 1), (0, -210), (0, 280), (0.5, 1), (1, 1))], [
        label("Heading", rect((0, 1), (40, 0), (-80, 50), (0, 1), (1, 1)), "PERFORMANCE", 28, GOLD_TEXT, "MiddleLeft"),
        stat_row("Brake", "BRAKING", -62, "#FF6B6B"),
        stat_row("Acceleration", "ACCELERATION", -136, GREEN),
        stat_row("Control", "HANDLING", -210, BLUE),
    ])
    wallet = node("Wallet", [rect((0, 0), (40, 34), (380, 70), (0, 0)), image(NAVY_DEEP, radius=35)], [
        icon("Coin", rect((0, 0.5), (10, 0), (54, 54), (0, 0.5)), "Coin", GOLD),
        label("Caption", rect((0, 0.5), (76, 0), (170, 60), (0, 0.5)), "YOU HAVE", 24, DIM, "MiddleLeft"),
        node("Amount", [rect((0, 0.5), (220, 0), (150, 60), (0, 0.5)), text("0", 36, GOLD_TEXT, "MiddleLeft")]),
    ])
    riders = node("RiderNote", [rect((0, 1), (0, -210), (0, 280), (0.5, 1), (1, 1))], [
        label("Heading", rect((0, 1), (40, 0), (-80, 50), (0, 1), (1, 1)), "YOUR RIDER", 28, GOLD_TEXT, "MiddleLeft"),
        label("Words", rect((0, 1), (40, -60), (-80, 200), (0, 1), (1, 1)),
              "Suit and helmet colours for every race. Riders do not change how a bike rides.", 32, WHITE,
              "UpperLeft", False)], active=False)
    locked = node("Locked", [rect((1, 1), (-34, -44), (170, 64), (1, 1)), image("#0B132B", radius=32, raycast=False)], [
        icon("LockIcon", rect((0, 0.5), (14, 0), (40, 40), (0, 0.5)), "Lock", GOLD),
        label("Words", rect((0, 0.5), (60, 0), (100, 50), (0, 0.5)), "LOCKED", 24, GOLD_TEXT, "MiddleLeft")],
        active=False)
    return node("Info", [rect((0, 0.5), (60, -84), (640, 620), (0, 0.5)), image("#14213DE0", radius=40), shadow(0.3, 8)], [
        node("Name", [rect((0, 1), (40, -34), (-80, 90), (0, 1), (1, 1)), text("", 72, WHITE, "MiddleLeft")]),
        node("Detail", [rect((0, 1), (40, -124), (-80, 50), (0, 1), (1, 1)), text("", 32, DIM, "MiddleLeft")]),
        locked, stats, riders, wallet,
    ])


def tab(name, caption, x):
    b = button(name, rect((0, 1), (x, -176), (280, 96), (0, 1)), "#22345C", caption, size=38, radius=30, shadow_drop=4,
               calls=[on(M, "_buttonsound")])
    b["children"].append(node("Mark", [rect((0.5, 0), (0, -14), (200, 12), (0.5, 0)), image(GOLD, radius=6, raycast=False)],
                              active=False))
    return b


def price_badge(name, price_name):
    # Locked: the lock and the price in gold above the unlock button.
    return node(name, [rect((0.5, 0.5), (MODEL_X, -215), (360, 86)), image("#0B132BE0", radius=43), shadow(0.35, 5)], [
        node("Lock", [rect((0, 0.5), (14, 0), (64, 64), (0, 0.5)), image("#1B2233", "Circle", raycast=False)], [
            icon("LockIcon", rect((0.5, 0.5), (0, 2), (40, 40)), "Lock")]),
        icon("Coin", rect((0, 0.5), (90, 0), (56, 56), (0, 0.5)), "Coin", GOLD),
        node(price_name, [rect((0, 0.5), (158, 0), (190, 70), (0, 0.5)), text("0", 44, GOLD_TEXT, "MiddleLeft")]),
    ], active=False)


def screen():
    T = UI + "/Tutorial"
    prev = button("Previous", rect((0.5, 0.5), (MODEL_X - 400, -340), (150, 150)), NAVY_DEEP, icon_sprite="ArrowLeft",
                  icon_size=70, radius=75, calls=[on(M, "_buttonsound")])
    nxt = button("Next", rect((0.5, 0.5), (MODEL_X + 400, -340), (150, 150)), NAVY_DEEP, icon_sprite="ArrowRight",
                 icon_size=70, radius=75, calls=[on(M, "_buttonsound")])
    unlock = button("Unlock", rect((0.5, 0.5), (MODEL_X, -340), (460, 140)), "#E0A21A", "UNLOCK", size=50, radius=44,
                    icon_sprite="Lock", icon_size=60, calls=[on(M, "_buttonsound")])
    select_bike = button("SelectBike", rect((0.5, 0.5), (MODEL_X, -340), (460, 140)), GREEN, "SELECT", size=50, radius=44,
                         icon_sprite="Check", icon_size=60, calls=[on(M, "_buttonsound"), on(M, "bikeselected")])
    select_rider = button("SelectRider", rect((0.5, 0.5), (MODEL_X, -340), (460, 140)), GREEN, "SELECT", size=50,
                          radius=44, icon_sprite="Check", icon_size=60,
                          calls=[on(M, "_buttonsound"), on(M, "characterselected")])
    select_rider["active"] = False
    bikes_tab, riders_tab = tab("Bikes", "BIKES", 40), tab("Riders", "RIDERS", 340)
    make_step(nxt, T, UI + "/Next", (150, 150), "Browse the bikes", (0, 150), (400, 84), radius=75)
    # Beside the tab: below it lies the card with the item's name.
    make_step(riders_tab, T, UI + "/Riders", (280, 100), "Riders are here", (380, 0), (400, 84), radius=30)
    make_step(bikes_tab, T, UI + "/Bikes", (280, 100), "Back to the bikes: buy one, then select it", (300, -120),
              (640, 84), radius=30)
    # Along the bottom, under the controls: a tall rider fills the top of the view.
    toast = node("Notification", [rect((0.5, 0), (MODEL_X, 12), (820, 100), (0.5, 0)), image(NAVY, radius=50),
                                  shadow(0.4, 8)], [
        node("Text", [fill_parent(), text("", 40, GOLD_TEXT)])], active=False)
    back = [node("Back", [{"type": "RectTransform"}, {"type": "SceneLink", "escapeTo": "MainMenu"}, {"type": "ClickSound"}]),
            button("BackButton", rect((0, 1), (40, -40), (150, 120)), NAVY_DEEP,
                   calls=[on(UI + "/Back", "_buttonsound"), on(UI + "/Back", "Load", "MainMenu")],
                   icon_sprite="ArrowLeft", icon_size=64, radius=36)]
    header = node("Coins", [rect((1, 1), (-44, -44), (300, 84), (1, 1)), image("#0B132BD0", radius=36)], [
        icon("Coin", rect((0, 0.5), (10, 0), (64, 64), (0, 0.5)), "Coin", GOLD),
        node("Amount", [rect((0, 0), (44, 0), (-96, 0), (0.5, 0.5), (1, 1)), text("0", 40, GOLD_TEXT, "MiddleLeft")])])
    touch = node("TouchArea", [rect((0.5, 0.5), (MODEL_X, 60), (1000, 560)), image("#00000000", sprite=None),
                               {"type": "TouchManager"},
                               {"type": "EventTrigger", "pointerDown": [{"target": UI + "/TouchArea", "op": "touchdown"}],
                                "pointerUp": [{"target": UI + "/TouchArea", "op": "touchup"}]}])
    hint = label("Hint", rect((0.5, 0), (MODEL_X, 24), (900, 50), (0.5, 0)), "Drag the turntable to look round", 30, "#14213D")
    guide = tutorial("Tutorial", "SelectionTutorial", [UI + "/Next", UI + "/Riders", UI + "/Bikes"],
                     [UI + "/BackButton", UI + "/Previous", UI + "/Unlock", UI + "/SelectBike", UI + "/SelectRider"],
                     hand_rotation=90)
    return canvas(UI, [touch] + back + [
        node("Heading", [rect((0.5, 1), (0, -50), (1000, 110), (0.5, 1)), text("GARAGE", 80, WHITE), shadow(0.45, 6)]),
        # The tabs after the card, so their tutorial captions draw over it.
        header, info_card(), bikes_tab, riders_tab, price_badge("BikePrice", "Price"),
        price_badge("RiderPrice", "Price"), prev, nxt, unlock, select_bike, select_rider, hint, toast, guide])


def manager(bikes, riders):
    def bike_item(b):
        return {"model": "Turntable/Bike%d" % b["index"], "unlockCost": b["price"], "brake": b["bars"]["braking"],
                "acceleration": b["bars"]["acceleration"], "controller": b["bars"]["handling"], "name": b["name"].upper(),
                "detail": "Top speed %d km/h" % round(b["top_speed_kmh"])}

    def rider_item(r):
        return {"model": "Turntable/Rider%d" % r["index"], "unlockCost": r["price"], "name": r["name"].upper(),
                "detail": "Racing leathers" if r["model"] == "Rider" else "Off-road kit"}

    return node(M, [{
        "type": "SelectionManager",
        "bikes": [bike_item(b) for b in bikes], "characters": [rider_item(r) for r in riders],
        "notificationPanel": UI + "/Notification", "notificationText": UI + "/Notification/Text",
        "coinText": UI + "/Info/Wallet/Amount", "_totalcoins": UI + "/Coins/Amount",
        "bikeSelectionButton": UI + "/Bikes", "characterSelectionButton": UI + "/Riders",
        "nextButton": UI + "/Next", "previousButton": UI + "/Previous", "unlockButton": UI + "/Unlock",
        "selectButtonBike": UI + "/SelectBike", "selectButtonCharacter": UI + "/SelectRider",
        "_brakeFillerImage": UI + "/Info/Stats/BrakeRow/Track/Fill",
        "_accelerationFillerImage": UI + "/Info/Stats/AccelerationRow/Track/Fill",
        "_controllerFillerImage": UI + "/Info/Stats/ControlRow/Track/Fill",
        "bikeSelector": UI + "/Bikes", "characterSelector": UI + "/Riders",
        "_price": UI + "/BikePrice/Price", "_Charprice": UI + "/RiderPrice/Price",
        "_priceimage": UI + "/BikePrice", "_Chapriceimage": UI + "/RiderPrice",
        "nameText": UI + "/Info/Name", "detailText": UI + "/Info/Detail", "statsPanel": UI + "/Info/Stats",
        "riderPanel": UI + "/Info/RiderNote", "lockedMark": UI + "/Info/Locked",
        "bikeTabMark": UI + "/Bikes/Mark", "characterTabMark": UI + "/Riders/Mark"}])


def write_garage(root, write, backdrop):
    """Writes the showroom bikes, the riders' pose and the scene; returns a one-line summary."""
    bikes = read(root, "race/BikeList.json")["bikes"]
    riders = read(root, "race/RiderList.json")["riders"]
    for b in bikes:
        write("templates/garage/ShowBike%d.json" % b["index"],
              showroom_bike(read(root, "templates/%s.json" % b["template"]), b["index"]))
    write("assets/GarageRiderAnimator.json", rider_animator())
    objects = backdrop("Garage", [-1.35, 1.55, -6.4], [9, 3, 0], bike=False)
    write("scenes/BikeSelection.json", {"objects": objects + [turntable(len(bikes), riders), screen(),
                                                               manager(bikes, riders)]})
    return "garage: %d bikes, %d riders" % (len(bikes), len(riders))
