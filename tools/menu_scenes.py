#!/usr/bin/env python3
"""Writes the three menu scenes (content/scenes/*.json). The menus share one look: the sea
background, a title banner, wooden buttons, the menu music and the loading screen. Edit the
layout here and run it again; the files it writes are plain scene files."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "scenes")
INK = "#1d2b3aff"


def rect(anchor=(0.5, 0.5), size=(0, 0), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "sizeDelta": list(size)}


def label(text, size, color=INK, name="Label", bold=True):
    return {"name": name, "components": [rect(stretch=True),
            {"type": "Text", "text": text, "fontSize": size, "color": color,
             "font": "DejaVuSans-Bold" if bold else "DejaVuSans", "raycastTarget": False}]}


def button(name, text, pos, calls, size=(520, 150)):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect(size=size), {"type": "Image", "sprite": "button"},
                           {"type": "AudioSource", "clip": "click"},
                           {"type": "Button", "onClick": calls + [{"target": ".", "op": "play"}]}],
            "children": [label(text, 54)]}


def load(scene):
    return [{"target": "Loader", "op": "LoadScene", "arg": scene}]


def loading_screen():
    # The loader fills the image on the third child (index 2) with the load's progress.
    return {"name": "Loading", "active": False, "components": [rect(stretch=True)], "children": [
        {"name": "Background", "components": [rect(stretch=True), {"type": "Image", "sprite": "loading_background"}]},
        {"name": "Frame", "position": [0, -200, 0],
         "components": [rect(size=(1000, 80)), {"type": "Image", "sprite": "loading_bar_frame"}]},
        {"name": "Bar", "position": [0, -200, 0],
         "components": [rect(size=(980, 60)), {"type": "Image", "sprite": "loading_bar_fill", "imageType": "filled",
                                               "fillMethod": "horizontal", "fillAmount": 0}]},
        {"name": "Caption", "position": [0, -90, 0], "components": [rect(size=(1000, 100)),
            {"type": "Text", "text": "Loading...", "fontSize": 60, "color": "#ffffffff", "font": "DejaVuSans-Bold"}]},
    ]}


def menu(name, title, buttons, extra=()):
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
              "children": [
                  {"name": "Background", "components": [rect(stretch=True), {"type": "Image", "sprite": "menu_background"}]},
                  {"name": "Title", "position": [0, -60, 0],
                   "components": [rect(anchor=(0.5, 1), pivot=(0.5, 1), size=(1200, 260)),
                                  {"type": "Image", "sprite": "title_banner"}],
                   "children": [label(title, 92)]},
                  *extra, *buttons, loading_screen()]}
    scene = {"objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "backgroundColor": "#2bb5b8ff"}]},
        {"name": "Music", "components": [
            {"type": "AudioSource", "clip": "menu_music", "loop": True, "playOnAwake": True, "volume": 0.6},
            {"type": "Non_Stop_Music"}]},
        {"name": "Loader", "components": [{"type": "LoadSceneScript", "loadingScreen": "Canvas/Loading"}]},
        canvas]}
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


menu("Principal_Menu", "Pirate Copters", [
    button("Play", "Play", (0, 40), load("Play_Menu")),
    button("High Scores", "High Scores", (0, -150), load("High_Scores")),
])
menu("Play_Menu", "Choose a game", [
    button("Pirate", "Pirate Survival", (0, 60), load("Pirate_Survival"), size=(640, 150)),
    button("Copters", "Copters Duel", (0, -130), load("Cannon_Copters"), size=(640, 150)),
    button("Back", "Back", (-700, -400), load("Principal_Menu"), size=(360, 130)),
])
menu("High_Scores", "High Scores", [
    button("Back", "Back", (-700, -400), load("Principal_Menu"), size=(360, 130)),
], extra=[{"name": "Board", "position": [0, -90, 0],
           "components": [rect(size=(900, 620)), {"type": "Image", "sprite": "panel"}],
           "children": [{"name": "Empty", "components": [rect(stretch=True),
                         {"type": "Text", "text": "No results yet.\nSurvive a pirate game to be the first!",
                          "fontSize": 48, "color": INK, "font": "DejaVuSans"}]}]}])
