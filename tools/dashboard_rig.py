"""The player's dashboard: the template "Dashboard" and the hook that puts it on a player rig.

    from dashboard_rig import with_dashboard
    write("templates/PlayerController.json", with_dashboard({...the rig...}))

with_dashboard adds an instance of "Dashboard" under the rig and lists it among the rig's
InitializeObjects, so binding the rig to a bike binds the dashboard too. Importing this module
writes nothing; make_menu_content.py writes the template itself.
"""
import copy

from menu_ui import (DIM, GOLD, NAVY_DEEP, ORANGE, WHITE, canvas, icon, image, label, node, rect, text)

# Needle travel: 120 degrees left of straight up at 0 rpm to 120 right at the engine's maximum;
# the bar fills the same 240 degree arc (two thirds of a turn).
NEEDLE_ZERO, NEEDLE_MAX = 120, -120
ARC_FILL = 240 / 360
DIAL = 300          # canvas units across the tachometer
CLUSTER_W = 760     # canvas units across the whole dashboard
WHEEL_SPREAD = 46   # canvas units from the diagram's centre to the farthest wheel icon


def _arc(name, color, fill, width):
    # A ring filled clockwise from the needle's zero position: the image's "bottom" origin is
    # turned 60 degrees clockwise, onto the lower left of the dial.
    return node(name, [rect((0.5, 0.5), (0, 0), (DIAL - 28, DIAL - 28)),
                       image(color, "Ring", raycast=False, outlineWidth=width, imageType="Filled",
                             fillMethod="Radial360", fillOrigin=0, fillClockwise=True, fillAmount=fill)],
                rotation=[0, 0, -60])


def dashboard_template():
    dial = node("Dial", [rect((0.5, 0), (0, 0), (DIAL, DIAL), (0.5, 0))], [
        node("Face", [rect((0.5, 0.5), (0, 0), (DIAL, DIAL)), image("#0B132BE6", "Circle", raycast=False)]),
        _arc("TachTrack", "#FFFFFF24", ARC_FILL, 18),
        _arc("TachFill", "#4CC9F0", 0.0, 18),
        label("Rpm", rect((0.5, 0.5), (0, 62), (200, 30)), "RPM", 22, DIM),
        node("NeedlePivot", [rect((0.5, 0.5), (0, 0), (0, 0))], [
            node("Needle", [rect((0.5, 0.5), (0, 0), (10, 118), (0.5, -0.12)), image(WHITE, radius=5, raycast=False)])]),
        node("Hub", [rect((0.5, 0.5), (0, 0), (34, 34)), image(WHITE, "Circle", raycast=False)]),
        node("GearRing", [rect((0.5, 0.5), (0, -84), (96, 96)), image(WHITE, "Ring", raycast=False, outlineWidth=7)], [
            node("Gear", [rect((0.5, 0.5), (0, 0), (96, 96)), text("N", 60, WHITE)])]),
    ])
    speed = node("SpeedPanel", [rect((0.5, 0), (-262, 20), (220, 210), (0.5, 0))], [
        node("Warnings", [rect((0.5, 1), (0, 0), (220, 44), (0.5, 1))], [
            node("ABS", [rect((0, 0.5), (0, 0), (72, 44), (0, 0.5)), text("ABS", 26, GOLD)]),
            node("TCS", [rect((0.5, 0.5), (0, 0), (72, 44)), text("TCS", 26, GOLD)]),
            node("Handbrake", [rect((1, 0.5), (0, 0), (72, 44), (1, 0.5)), text("(P)", 26, "#FF5A5F")]),
        ]),
        node("Speed", [rect((0.5, 0.5), (0, 0), (220, 110)), text("0", 96, WHITE)]),
        node("Units", [rect((0.5, 0), (0, 6), (220, 40), (0.5, 0)), text("kmh", 28, DIM)]),
    ])
    boost = node("Boost", [rect((0.5, 0), (225, 140), (130, 70), (0.5, 0))], [
        label("Caption", rect((0, 1), (0, 0), (130, 32), (0, 1)), "BOOST", 22, DIM, "MiddleLeft"),
        node("Track", [rect((0, 0), (0, 6), (130, 24), (0, 0)), image("#FFFFFF22", radius=12, raycast=False)]),
        node("Fill", [rect((0, 0), (0, 6), (130, 24), (0, 0)),
                      image(ORANGE, radius=12, raycast=False, imageType="Filled", fillMethod="Horizontal",
                            fillOrigin=0, fillAmount=1.0)]),
    ])
    turbo = node("Turbo", [rect((0.5, 0), (225, 30), (130, 100), (0.5, 0))], [
        label("Caption", rect((0.5, 0), (0, 0), (130, 28), (0.5, 0)), "TURBO", 20, DIM),
        node("Face", [rect((0.5, 0), (0, 30), (70, 70), (0.5, 0)), image("#FFFFFF22", "Ring", raycast=False, outlineWidth=6)]),
        node("NeedlePivot", [rect((0.5, 0), (0, 65), (0, 0))], [
            node("Needle", [rect((0.5, 0.5), (0, 0), (6, 30), (0.5, 0)), image(GOLD, radius=3, raycast=False)])]),
    ])
    # The wheel icons are placed about the diagram's own origin: its pivot is its centre.
    diagram = node("Diagram", [rect((0.5, 0), (336, 120), (60, 200), (0.5, 0.5))], [
        node("Body", [rect((0.5, 0.5), (0, 0), (34, 118)), image("#FFFFFF30", "Circle", raycast=False)]),
        node("WheelIcon", [rect((0.5, 0.5), (0, 0), (30, 44)), image(WHITE, radius=10, raycast=False)]),
        icon("EngineIcon", rect((0.5, 0.5), (0, 0), (44, 44)), "Gear"),
    ])
    # Narrow enough to sit between a phone's steering buttons and its pedals.
    cluster = node("Cluster", [rect((0.5, 0), (0, 20), (CLUSTER_W, DIAL), (0.5, 0))], [
        node("Backplate", [rect((0.5, 0), (0, 0), (CLUSTER_W, 230), (0.5, 0)), image("#0B132BB0", radius=44, raycast=False)]),
        speed, dial, boost, turbo, diagram,
    ])
    fps = node("FrameRate", [rect((0, 1), (28, -24), (420, 48), (0, 1)), text("", 30, WHITE, "MiddleLeft")])
    fps["components"].append({"type": "FrameRateCounter", "label": "."})
    hud = {
        "type": "CarStateUI", "UpdateSpeedTime": 0.1,
        "CurrentSpeedText": "./Cluster/SpeedPanel/Speed", "CurrentGearText": "./Cluster/Dial/GearRing/Gear",
        "MeasurementUnits": "./Cluster/SpeedPanel/Units",
        "GearCircleImage": "./Cluster/Dial/GearRing", "ArrowImage": "./Cluster/Dial/NeedlePivot/Needle",
        "ArrowRotateTransform": "./Cluster/Dial/NeedlePivot",
        "ZeroRpmArrowAngle": NEEDLE_ZERO, "MaxRpmArrowAnle": NEEDLE_MAX,
        "FillTachometrImage": "./Cluster/Dial/TachFill", "ZeroRpmFill": 0.0, "MaxRpmFill": round(ARC_FILL, 4),
        "LowRpmColor": WHITE, "MediumRpmColor": GOLD, "HighRpmColor": "#FF4D4D", "ChangeColorSpeed": 10,
        "TurboStateGO": "./Cluster/Turbo", "TurboArrowTransform": "./Cluster/Turbo/NeedlePivot",
        "ZeroTurboAngle": 90, "MaxTurboAngle": -90,
        "BoostStateGO": "./Cluster/Boost", "BoostFillImage": "./Cluster/Boost/Fill",
        "ZeroBoostFillAmount": 0.0, "MaxBoostFillAmount": 1.0,
        "ABSIcon": "./Cluster/SpeedPanel/Warnings/ABS", "TCSIcon": "./Cluster/SpeedPanel/Warnings/TCS",
        "HandbrakeIcon": "./Cluster/SpeedPanel/Warnings/Handbrake",
        "WheelImageRef": "./Cluster/Diagram/WheelIcon", "EngineImage": "./Cluster/Diagram/EngineIcon",
        "FullHPPartColor": "#2ECC71", "HightHPPartColor": "#B5E655", "LowHPPartColor": "#FF8C42",
        "DeadPartColor": "#5A6275", "MaxLocalDistanceBetweenWheels": WHEEL_SPREAD,
    }
    root = canvas("Dashboard", [cluster, fps], order=5, extra=[hud])
    return root


def with_dashboard(rig):
    """The rig with a Dashboard instance added and bound with the rest of its InitializeObjects."""
    rig = copy.deepcopy(rig)
    rig.setdefault("children", []).append({"name": "Dashboard", "template": "Dashboard"})
    for c in rig["components"]:
        if c.get("type") == "PlayerController":
            c.setdefault("InitializeObjects", []).append("./Dashboard")
    return rig
