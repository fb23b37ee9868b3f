#!/usr/bin/env python3
"""Writes the pickup car and its trailer (built in carpark_parts.py), the character on foot, the
main-camera template and the CarPark scene; and gives the player's rig its vehicle camera.

make_vehicle_content.py passes the player's rig through with_vehicle_camera(); importing this
module does no work. The numbers live here and in carpark_parts.py with their reasons; run it
after changing a value: python3 tools/make_carpark_content.py
"""
import json
import os

import carpark_parts
from carpark_parts import CAR_HITCH, TRAILER_HITCH, box, mat, part

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")


# --- the vehicle camera ------------------------------------------------------------------------
# The rig's joints: the controller's object sits at the vehicle's centre turned with it, then yaw,
# pitch, and the camera's pose. Markers under the pitch joint give each third-person preset its
# pose for a 5 m vehicle (min) and a 40 m one (max); the camera rides at the pose itself (no
# extra offset), so the obstacle ray reaches the camera.
def _marker(name, position, pitch):
    return {"name": name, "position": position, "rotation": [pitch, 0, 0]}


CAMERA_PRESETS = [
    # Close behind and a little above, leaning with acceleration, kept in front of walls.
    {"PresetName": "Chase", "CheckObstacles": True, "EnableRotation": True, "EnableGForceOffset": True,
     "AccelerationGForceMultiplier": 6, "BrakeGForceMultiplier": 3, "GForceLerp": 0.05,
     "MinCameraLocalPosition": "./Yaw/Pitch/ChaseMin", "MaxCameraLocalPosition": "./Yaw/Pitch/ChaseMax",
     # From a 5 m car alone to a car and trailer of 16 m, which it frames from behind the trailer.
     "MinTargetVehicleSize": 5, "MaxTargetVehicleSize": 16,
     "VelocityMultiplier": 2, "StandardFOV": 60, "BoostFOV": 72, "SpeedFOVOffset": 25},
    # Further back and higher: the whole rig and its trailer in view.
    {"PresetName": "Far", "CheckObstacles": True, "EnableRotation": True,
     "MinCameraLocalPosition": "./Yaw/Pitch/FarMin", "MaxCameraLocalPosition": "./Yaw/Pitch/FarMax",
     "MinTargetVehicleSize": 5, "MaxTargetVehicleSize": 16,
     "StandardFOV": 55, "BoostFOV": 65, "SpeedFOVOffset": 20},
    # The driver's eyes; looking back stops at 170 degrees with the head leaning out.
    {"PresetName": "Driver", "IsFirstPerson": True, "EnableRotation": True, "EnableShake": False,
     "StandardFOV": 68, "BoostFOV": 78, "SpeedFOVOffset": 15},
    # Straight down from high above, north up, centred a little behind the vehicle: the whole
    # yard round it, for backing up to a trailer.
    {"PresetName": "Overview", "EnableRotation": False, "EnableShake": False,
     "MinCameraLocalPosition": "./Yaw/Pitch/OverviewMin", "MaxCameraLocalPosition": "./Yaw/Pitch/OverviewMax",
     "StandardFOV": 50, "BoostFOV": 50, "SpeedFOVOffset": 0},
]


def vehicle_camera():
    return {"name": "VehicleCamera", "components": [{
        "type": "CameraController", "UserControl": "../Input", "CameraPresets": CAMERA_PRESETS,
        "HorizontalRotation": "./Yaw", "VerticalRotation": "./Yaw/Pitch",
        "CameraParentTransform": "./Yaw/Pitch/CameraParent",
        "localPositionOffset": [0, 0, 0], "localRotationOffset": [0, 0, 0],
        # The vehicles themselves (with a body) never block; decks, ground, walls and props do.
        "ObstacleMask": ["Default", "Track", "Props"], "DistanceToObstacle": 0.2,
        "ChangeCameraSpeed": 4, "DellayAfterMouseMove": 4}],
        "children": [{"name": "Yaw", "children": [{"name": "Pitch", "children": [
            {"name": "CameraParent"},
            _marker("ChaseMin", [0, 1.8, -5.8], 19), _marker("ChaseMax", [0, 4.8, -24], 17),
            _marker("FarMin", [0, 2.8, -9.5], 15), _marker("FarMax", [0, 7.5, -30], 17),
            _marker("OverviewMin", [0, 28, -8], 90), _marker("OverviewMax", [0, 64, -18], 90),
        ]}]}]}


def with_vehicle_camera(rig):
    """Adds the vehicle camera to a player rig, bound after its other parts; returns the rig."""
    rig["components"][0]["InitializeObjects"].append("./VehicleCamera")
    rig.setdefault("children", []).append(vehicle_camera())
    return rig


MAIN_CAMERA = {"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 900}]}


# --- the character on foot ------------------------------------------------------------------
# A 1.8 m capsule centred on the root; the eyes are 1.6 m above the feet.
CHAR_HEIGHT = 1.8
CHAR_RADIUS = 0.32
SKIN = mat("CharacterSkin", "#E0B08C", glossiness=0.3)
SHIRT = mat("CharacterShirt", "#E8603C", glossiness=0.3)
TROUSERS = mat("CharacterTrousers", "#2D3A55", glossiness=0.25)
SHOES = mat("CharacterShoes", "#1E1F24", glossiness=0.3)


def rect(anchor, position, size, pivot=None):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor,
            "anchoredPosition": position, "sizeDelta": size}


def ui_text(text, size, color="#FFFFFF", alignment="MiddleCenter", bold=True):
    t = {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": alignment}
    if bold:
        t["font"] = "DejaVuSans-Bold"
    return t


def stick(name, anchor, position, color):
    return {"name": name, "components": [
        rect(anchor, position, [300, 300]), {"type": "Image", "sprite": "Circle", "color": "#0A1222AA"},
        {"type": "Joystick", "handle": "./Handle", "handleRange": 0.6, "deadZone": 0.08}],
        "children": [
            {"name": "Ring", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [-24, -24]},
                {"type": "Image", "sprite": "Ring", "color": color + "80", "outlineWidth": 8, "raycastTarget": False}]},
            {"name": "Handle", "components": [
                {"type": "RectTransform", "sizeDelta": [120, 120], "anchoredPosition": [0, 0]},
                {"type": "Image", "sprite": "Circle", "color": color, "raycastTarget": False}]}]}


def round_button(name, anchor, position, color, label):
    return {"name": name, "components": [
        rect(anchor, position, [190, 190]), {"type": "Image", "sprite": "Circle", "color": color},
        {"type": "Button", "interactable": True}],
        "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            {**ui_text(label, 40), "raycastTarget": False}]}]}


def touch_controls():
    """The on-screen controls of the character (shown on a phone or with --touch)."""
    return {"name": "TouchControls", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5}, {"type": "CanvasScaler", "matchWidthOrHeight": 0.5}],
        "children": [
            stick("MoveStick", [0, 0], [260, 260], "#3A86FF"),
            stick("ViewStick", [1, 0], [-260, 260], "#2ECC71"),
            round_button("Enter", [1, 0], [-560, 420], "#FF9F1C", "IN"),
            round_button("Jump", [1, 0], [-560, 180], "#8E5CF7", "JUMP")]}


def character_template():
    limb = lambda name, size, pos, m: part(name, box(size), [m], pos)
    return {
        "name": "Character",
        "components": [
            {"type": "CharacterController", "height": CHAR_HEIGHT, "radius": CHAR_RADIUS, "center": [0, 0, 0],
             "stepOffset": 0.35, "slopeLimit": 50},
            {"type": "SimpleCharacterController", "Input": "./Input", "CameraParent": "./Eyes",
             "MaxSpeed": 5, "RunMultiplier": 1.8, "JumpSpeed": 4.5}],
        "children": [
            {"name": "Eyes", "position": [0, CHAR_HEIGHT / 2 - 0.2, 0.05]},
            {"name": "Input", "components": [
                {"type": "CharacterInput", "PfrentForUI": "./TouchControls",
                 "MoveStick": "./TouchControls/MoveStick", "ViewStick": "./TouchControls/ViewStick",
                 "EntrerInCarBtn": "./TouchControls/Enter", "JumpBtn": "./TouchControls/Jump",
                 "MobileViewMultiplier": 3}],
             "children": [touch_controls()]},
            # A body below the eyes: seen when looking down, and by nobody else.
            {"name": "Model", "position": [0, -CHAR_HEIGHT / 2, 0], "children": [
                part("Torso", {"generator": "capsule", "radius": 0.2, "height": 0.68, "segments": 12}, [SHIRT], [0, 1.2, 0]),
                limb("LegLeft", [0.15, 0.82, 0.17], [-0.1, 0.45, 0], TROUSERS),
                limb("LegRight", [0.15, 0.82, 0.17], [0.1, 0.45, 0], TROUSERS),
                limb("FootLeft", [0.14, 0.08, 0.26], [-0.1, 0.04, 0.05], SHOES),
                limb("FootRight", [0.14, 0.08, 0.26], [0.1, 0.04, 0.05], SHOES),
                limb("ArmLeft", [0.1, 0.62, 0.12], [-0.28, 1.15, 0.02], SHIRT),
                limb("ArmRight", [0.1, 0.62, 0.12], [0.28, 1.15, 0.02], SHIRT),
                limb("HandLeft", [0.09, 0.12, 0.1], [-0.28, 0.79, 0.02], SKIN),
                limb("HandRight", [0.09, 0.12, 0.1], [0.28, 0.79, 0.02], SKIN)]},
        ],
    }


# --- the CarPark scene ------------------------------------------------------------------------
# A lit yard at dusk: 70 m x 70 m of asphalt with parking bays, containers, cones and barrels,
# a warehouse, lamp posts, grass beyond. The player starts on foot facing the pickup; the trailer
# stands 6 m behind it, its drawbar toward the pickup's tow ball; the bike waits across the lane.
YARD = 70.0
CAR_AT = [6, 0.02, 6]
TRAILER_AT = [6, 0.02, CAR_AT[2] + CAR_HITCH[2] - TRAILER_HITCH[2] - 6.0]
BIKE_AT = [-5, 0.02, 6]
CHARACTER_AT = [CAR_AT[0] - 9.0, CHAR_HEIGHT / 2 + 0.02, CAR_AT[2] + 0.6]

ASPHALT = mat("YardAsphalt", "#5E636B", glossiness=0.1)
PAINT_LINE = mat("YardLine", "#ECEDEA", glossiness=0.1)
GRASS = mat("YardGrass", "#4E7A3A", glossiness=0.05)
CONCRETE = mat("YardConcrete", "#9EA3A8", glossiness=0.1)


def static_box(name, center, size, materials, layer="Props", rotation=None, ground=None):
    o = part(name, box(size), materials, center, rotation)
    o["layer"] = layer
    o["components"].append({"type": "BoxCollider", "size": size})
    if ground:
        o["components"].append({"type": "ObjectGroundEntity", "GroundType": ground})
    return o


def container(name, center, heading, color):
    return static_box(name, center, [2.44, 2.6, 6.06], [mat(name + "Paint", color, glossiness=0.35)],
                      rotation=[0, heading, 0])


def cone(name, x, z):
    return {"name": name, "layer": "Props", "position": [x, 0.35, z], "components": [
        {"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 0.2, "radiusTop": 0.04, "height": 0.7, "segments": 14}},
        {"type": "MeshRenderer", "materials": [mat("Cone", "#FF6A1A", glossiness=0.4)]},
        {"type": "Rigidbody", "mass": 3, "drag": 0.2, "angularDrag": 0.4},
        {"type": "CapsuleCollider", "radius": 0.18, "height": 0.7}]}


def barrel(name, x, z, color):
    return {"name": name, "layer": "Props", "position": [x, 0.45, z], "components": [
        {"type": "MeshFilter", "mesh": {"generator": "cylinder", "radius": 0.3, "height": 0.9, "segments": 16}},
        {"type": "MeshRenderer", "materials": [mat("Barrel" + color[1:], color, metallic=0.4, glossiness=0.5)]},
        {"type": "Rigidbody", "mass": 40, "drag": 0.1, "angularDrag": 0.3},
        {"type": "MeshCollider", "convex": True}]}  # the drum's hull: flat ends, it stands


def lamp_post(name, x, z, heading):
    return {"name": name, "layer": "Props", "position": [x, 0, z], "rotation": [0, heading, 0], "components": [
        {"type": "BoxCollider", "center": [0, 3.5, 0], "size": [0.25, 7, 0.25]}], "children": [
        part("Pole", {"generator": "cylinder", "radius": 0.1, "height": 7, "segments": 10}, [CONCRETE], [0, 3.5, 0]),
        part("Arm", box([0.1, 0.1, 1.4]), [CONCRETE], [0, 6.9, 0.6]),
        part("Head", box([0.5, 0.14, 0.8]), [mat("PostLamp", "#FFE9B8", emission="#FFDFA0")], [0, 6.82, 1.2], shadows=False),
        {"name": "Light", "position": [0, 6.2, 1.3], "components": [
            {"type": "Light", "lightType": "Point", "color": "#FFD9A0", "intensity": 1.6, "range": 24}]}]}


def bay_lines(x0, z0, count, step, length):
    return [part("Bay%d" % i, box([0.12, 0.01, length]), [PAINT_LINE], [x0 + i * step, 0.006, z0], shadows=False)
            for i in range(count + 1)]


HELP = ("On foot: WASD walk   Shift run   Space jump   mouse look   F get in   Esc back\n"
        "Driving: arrows or WASD (W starts the engine)   Space hand brake   F get out   C camera   mouse orbit   R reset\n"
        "Lamps and trailer: L lights   Q / E turn signals   X hazards   T hitch / unhitch")


def help_overlay():
    return {"name": "Help", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1}, {"type": "CanvasScaler", "matchWidthOrHeight": 0.5}],
        "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -16], "sizeDelta": [-80, 128]},
            {"type": "Image", "sprite": "RoundedRect", "color": "#0B1428B0", "cornerRadius": 20}],
            "children": [{"name": "Keys", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [-40, -12]},
                {**ui_text(HELP, 24, "#E8EEFA", "MiddleLeft", bold=False), "lineSpacing": 1.2}]}]}]}


def carpark_scene():
    half = YARD / 2
    objects = [
        {"name": "Back", "components": [{"type": "SceneLink", "escapeTo": "MainMenu"}]},
        {"name": "RenderSettings", "components": [
            {"type": "SceneRenderSettings", "ambientMode": "Trilight",
             "ambientSkyColor": "#5D6F96", "ambientEquatorColor": "#5E5A62", "ambientGroundColor": "#34312E",
             "fog": True, "fogMode": "Linear", "fogColor": "#C2AEB0", "fogStartDistance": 70, "fogEndDistance": 380,
             "skybox": {"shader": "Skybox/Procedural", "name": "CarParkSky",
                        "properties": {"_SkyTint": "#3E5F9E", "_HorizonColor": "#F0B48A", "_GroundColor": "#6E6A6A",
                                       "_CloudCover": 0.35, "_Exposure": 0.9}},
             "sun": "Sun"}]},
        # A low evening sun from the west.
        {"name": "Sun", "rotation": [22, 70, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": "#FFC996", "intensity": 0.95, "shadows": "Soft",
             "shadowStrength": 0.75}]},
        {"template": "GroundDetection"},
        {"name": "GameController", "components": [{"type": "GameController"}]},
        {"name": "Grass", "layer": "Track", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [400, 1, 400]}, {"type": "ObjectGroundEntity", "GroundType": "Ground"}],
         "children": [part("Surface", {"generator": "plane", "width": 400, "depth": 400, "subdivisions": 40}, [GRASS],
                           [0, 0.5, 0], shadows=False)]},
        # The yard stands 1 cm proud of the grass.
        {"name": "Yard", "layer": "Track", "position": [0, -0.49, 0], "components": [
            {"type": "BoxCollider", "size": [YARD, 1, YARD]}, {"type": "ObjectGroundEntity", "GroundType": "Asphalt"}],
         "children": [part("Surface", {"generator": "plane", "width": YARD, "depth": YARD, "subdivisions": 28}, [ASPHALT],
                           [0, 0.5, 0], shadows=False)]},
        {"name": "Markings", "children":
            bay_lines(-14, 20, 6, 3.0, 5.5) + bay_lines(-14, -20, 6, 3.0, 5.5) +
            [part("LaneLeft", box([0.15, 0.01, 50]), [PAINT_LINE], [-17.5, 0.006, 0], shadows=False),
             part("LaneRight", box([0.15, 0.01, 50]), [PAINT_LINE], [17.5, 0.006, 0], shadows=False)]},
        static_box("Warehouse", [-22, 4, -22], [18, 8, 14], [mat("WarehouseWall", "#B7ADA2", glossiness=0.15)]),
        static_box("WarehouseRoof", [-22, 8.2, -22], [18.6, 0.4, 14.6], [mat("WarehouseRoof", "#6F4A3A", glossiness=0.2)]),
        part("WarehouseDoor", box([5, 4.5, 0.05]), [mat("WarehouseDoor", "#4C5E74", metallic=0.4, glossiness=0.4)],
             [-22, 2.25, -14.97]),
        container("ContainerRed", [22, 1.3, -18], 0, "#B8382E"),
        container("ContainerBlue", [25, 1.3, -18], 0, "#2E5FB8"),
        container("ContainerGreen", [23.5, 3.9, -18], 0, "#3E8A4A"),
        container("ContainerOrange", [24, 1.3, 16], 90, "#E07A2A"),
        static_box("WallNorth", [0, 0.6, half + 0.3], [YARD, 1.2, 0.4], [CONCRETE]),
        static_box("WallSouth", [0, 0.6, -half - 0.3], [YARD, 1.2, 0.4], [CONCRETE]),
        static_box("WallEast", [half + 0.3, 0.6, 0], [0.4, 1.2, YARD], [CONCRETE]),
        static_box("WallWest", [-half - 0.3, 0.6, 0], [0.4, 1.2, YARD], [CONCRETE]),
        lamp_post("LampNorthEast", 14, 14, 180), lamp_post("LampNorthWest", -14, 14, 180),
        lamp_post("LampSouthEast", 14, -14, 0), lamp_post("LampSouthWest", -14, -14, 0),
        # A slalom of cones along the east lane and barrels by the containers.
        *[cone("Cone%d" % i, 12 + (i % 2) * 1.5, -10 + i * 5) for i in range(6)],
        barrel("BarrelA", 19.5, -14, "#2A6FB8"), barrel("BarrelB", 20.3, -14.6, "#2A6FB8"),
        barrel("BarrelC", 19.8, -15.5, "#C43A2A"),
        {"name": "Pickup", "template": "CarPickup", "position": CAR_AT},
        {"name": "Trailer", "template": "CarTrailer", "position": TRAILER_AT},
        {"name": "Bike", "template": "BikeSport", "position": BIKE_AT},
        # Facing the pickup's driver door, 8 m from it: walk up to it and F gets in.
        {"name": "Character", "template": "Character", "position": CHARACTER_AT, "rotation": [0, 90, 0]},
        help_overlay(),
    ]
    return {"objects": objects}


if __name__ == "__main__":
    write("templates/CarPickup.json", carpark_parts.pickup())
    write("templates/CarTrailer.json", carpark_parts.trailer())
    write("templates/Character.json", character_template())
    write("templates/MainCamera.json", MAIN_CAMERA)
    write("scenes/CarPark.json", carpark_scene())
    print("trailer at z = %.2f; its coupling %.2f m behind the tow ball" % (
        TRAILER_AT[2], (CAR_AT[2] + CAR_HITCH[2]) - (TRAILER_AT[2] + TRAILER_HITCH[2])))
