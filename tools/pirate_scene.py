#!/usr/bin/env python3
"""Writes the pirate survival scene (content/scenes/Pirate_Survival.json) and its tap-marker
template. The play area runs from x -85 to 81 and z -4 to 169 on water at y = 0; the camera
looks at it from the near side, high and tilted, as on a phone held sideways."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pirate_endgame  # noqa: E402  (the end of a game)
import pirate_hazards  # noqa: E402  (ships, spawner, hazards)

HERE = os.path.dirname(__file__)
SCENES = os.path.join(HERE, "..", "content", "scenes")
TEMPLATES = os.path.join(HERE, "..", "content", "templates")
INK = "#1d2b3aff"
LEFT, RIGHT, NEAR, FAR = -85.0, 81.0, -4.0, 169.0
MID_X, MID_Z = (LEFT + RIGHT) / 2, (NEAR + FAR) / 2


def rect(anchor=(0.5, 0.5), size=(0, 0), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "sizeDelta": list(size)}


def text(t, size, color=INK, bold=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": color,
            "font": "DejaVuSans-Bold" if bold else "DejaVuSans", "raycastTarget": False}


def sound_button(name, sprite, anchor, pos, size, calls, extra=(), children=()):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect(anchor=anchor, pivot=anchor, size=size), {"type": "Image", "sprite": sprite},
                           {"type": "AudioSource", "clip": "click"},
                           {"type": "Button", "onClick": calls + [{"target": ".", "op": "play"}]}, *extra],
            "children": list(children)}


def wall(name, pos, size, posts):
    return {"name": name, "position": list(pos),
            "components": [{"type": "BoxCollider", "size": list(size)},
                           {"type": "Wall", "scriptManager": "Click_Detector"}],
            "children": [{"name": "Post %d" % i, "position": list(p),
                          "components": [{"type": "SpriteRenderer", "sprite": "wall_post", "size": [4, 8]}]}
                         for i, p in enumerate(posts)]}


def posts_along(axis, length, count):
    step = length / (count - 1)
    return [([-length / 2 + i * step, 0, 0] if axis == "x" else [0, 0, -length / 2 + i * step]) for i in range(count)]


loading = {"name": "Loading", "active": False, "components": [rect(stretch=True)], "children": [
    {"name": "Background", "components": [rect(stretch=True), {"type": "Image", "sprite": "loading_background"}]},
    {"name": "Frame", "position": [0, -200, 0], "components": [rect(size=(1000, 80)), {"type": "Image", "sprite": "loading_bar_frame"}]},
    {"name": "Bar", "position": [0, -200, 0], "components": [rect(size=(980, 60)),
        {"type": "Image", "sprite": "loading_bar_fill", "imageType": "filled", "fillMethod": "horizontal", "fillAmount": 0}]},
    {"name": "Caption", "position": [0, -90, 0], "components": [rect(size=(1000, 100)), text("Loading...", 60, "#ffffffff")]},
]}

canvas = {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
    {"name": "Timer Plate", "position": [0, -24, 0],
     "components": [rect(anchor=(0.5, 1), pivot=(0.5, 1), size=(360, 120)), {"type": "Image", "sprite": "timer_plate"}]},
    # The timer's own object carries its label.
    {"name": "Timer", "position": [0, -24, 0],
     "components": [rect(anchor=(0.5, 1), pivot=(0.5, 1), size=(360, 120)), text("0000", 72, "#fff6e0ff"),
                    {"type": "Timer", "enabled": False}]},
    sound_button("Back", "button_round", (0, 1), (24, -24), (140, 140), [{"target": "Loader", "op": "LoadScene", "arg": "Play_Menu"}],
                 children=[{"name": "Icon", "components": [rect(size=(84, 84)), {"type": "Image", "sprite": "icon_back", "raycastTarget": False}]}]),
    sound_button("Replay", "button_round", (1, 1), (-24, -24), (140, 140), [], extra=[{"type": "RestartLevel"}],
                 children=[{"name": "Icon", "components": [rect(size=(84, 84)), {"type": "Image", "sprite": "icon_restart", "raycastTarget": False}]}]),
    sound_button("Start", "button", (0.5, 0.5), (0, -300), (560, 170),
                 [{"target": "GameManager", "op": "startGame"}, {"target": ".", "op": "disableMe"}],
                 extra=[{"type": "DisableObject"}],
                 children=[{"name": "Label", "components": [rect(stretch=True), text("Start", 68)]}]),
    {"name": "Hint", "position": [0, 60, 0], "components": [rect(anchor=(0.5, 0), pivot=(0.5, 0), size=(1400, 80)),
                                                            text("Tap the water to sail. Dodge the cannon balls!", 44, "#ffffffff")]},
    *pirate_hazards.CANVAS, *pirate_endgame.CANVAS,
    loading]}

scene = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [MID_X, 120, -40], "rotation": [53, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 1500, "backgroundColor": "#5cc8e8ff"}],
     "children": pirate_endgame.CAMERA_CHILDREN},
    {"name": "Water", "tag": "Game Zone", "position": [MID_X, 0, MID_Z],
     "components": [{"type": "SpriteRenderer", "sprite": "water", "flat": True, "size": [420, 420], "tiling": [5, 5],
                     "sortingOrder": -10},
                    {"type": "MeshCollider", "vertices": [[-300, 0, -250], [300, 0, -250], [300, 0, 250], [-300, 0, 250]],
                     "indices": [0, 2, 1, 0, 3, 2]}]},
    wall("Wall Left", (LEFT - 2, 5, MID_Z), (4, 20, FAR - NEAR + 8), posts_along("z", FAR - NEAR, 10)),
    wall("Wall Right", (RIGHT + 2, 5, MID_Z), (4, 20, FAR - NEAR + 8), posts_along("z", FAR - NEAR, 10)),
    wall("Wall Near", (MID_X, 5, NEAR - 2), (RIGHT - LEFT + 8, 20, 4), posts_along("x", RIGHT - LEFT, 10)),
    wall("Wall Far", (MID_X, 5, FAR + 2), (RIGHT - LEFT + 8, 20, 4), posts_along("x", RIGHT - LEFT, 10)),
    # The pirate: root (moved by the steering) -> outer animation -> body (collider, layer 14).
    # The root's forward points away from the target while sailing, so the boat faces -forward.
    {"name": "Pirate", "position": [MID_X, 0, 40], "children": [
        {"name": "Outer", "components": [{"type": "Animator", "controller": "pirate_outer"}], "children": [
            {"name": "Body", "layer": 14,
             "components": [{"type": "Animator", "controller": "pirate_body"},
                            {"type": "CapsuleCollider", "radius": 4, "height": 10, "center": [0, 4, 0]},
                            *pirate_endgame.BODY_COMPONENTS],
             "children": [{"name": "Model", "position": [0, 0.3, 0], "rotation": [0, 180, 0],
                           "components": [{"type": "SpriteRenderer", "sprite": "pirate", "flat": True, "size": [20, 20],
                                          "sortingOrder": 5}]},
                          *getattr(pirate_endgame, "BODY_CHILDREN", [])]}]},
        {"name": "Wake", "active": False, "position": [0, 0.2, 10],
         "components": [{"type": "SpriteRenderer", "sprite": "wake", "flat": True, "size": [12, 8],
                        "sortingOrder": 4}]}]},
    {"name": "Click_Detector", "components": [{"type": "Click_Position_Manager", "pirate": "Pirate",
                                               "click": {"template": "TapMarker"}, "waterBreakers": ["Pirate/Wake"],
                                               "cam": "Main Camera"}]},
    {"name": "GameManager", "components": [{"type": "Start_Game", "timer": "Canvas/Timer", "spawnObjects": pirate_hazards.SPAWNER},
                                           {"type": "Enable_Audio"}]},
    {"name": "Loader", "components": [{"type": "LoadSceneScript", "loadingScreen": "Canvas/Loading"}]},
    *pirate_hazards.OBJECTS, *pirate_endgame.OBJECTS,
    canvas]}

marker = {"name": "TapMarker", "position": [0, 0.15, 0],
          "components": [{"type": "SpriteRenderer", "sprite": "tap_marker", "flat": True, "size": [9, 9]},
                         {"type": "Animator", "controller": "tap_marker"}, {"type": "DeleteObject"}]}

os.makedirs(TEMPLATES, exist_ok=True)
with open(os.path.join(SCENES, "Pirate_Survival.json"), "w") as f:
    json.dump(scene, f, indent=2)
    f.write("\n")
for name, tmpl in {"TapMarker": marker, **pirate_hazards.TEMPLATES, **pirate_endgame.TEMPLATES}.items():
    with open(os.path.join(TEMPLATES, name + ".json"), "w") as f:
        json.dump(tmpl, f, indent=2)
        f.write("\n")
