"""The end of a pirate game in the pirate scene: the pirate's contact rules on its body, the
screen overlay with the death picture (the main camera's second child), the virtual camera
and the end menu. tools/pirate_scene.py puts these into the scene file."""

INK = "#1d2b3aff"
CREAM = "#fff6e0ff"
MID_X = (-85.0 + 81.0) / 2
CAMERA_AT, CAMERA_TURN = [MID_X, 120, -40], [53, 0, 0]  # where the main camera sits (pirate_scene.py)


def rect(anchor=(0.5, 0.5), size=(0, 0), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size)}


def label(t, size, color=INK):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "font": "DejaVuSans-Bold", "raycastTarget": False}


def button(name, pos, icon, caption, calls, extra=()):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect(size=(420, 140)), {"type": "Image", "sprite": "button"},
                           {"type": "AudioSource", "clip": "click"},
                           {"type": "Button", "onClick": calls + [{"target": ".", "op": "play"}]}, *extra],
            "children": [{"name": "Icon", "position": [-140, 0, 0],
                          "components": [rect(size=(84, 84)), {"type": "Image", "sprite": icon, "raycastTarget": False}]},
                         {"name": "Label", "position": [40, 0, 0], "components": [rect(size=(280, 100)), label(caption, 52)]}]}


# The screen overlay: a canvas of its own drawn over the game's, with the death picture that
# flies from the pirate's last place on screen to the middle; the end of the death animation
# shows the end menu.
overlay = {"name": "Overlay", "components": [
    {"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 1}, rect(stretch=True),
    {"type": "Animator", "controller": "pirate_overlay"}, {"type": "CanvasCamera"},
    {"type": "Show_EndGame", "finishMenu": "Canvas/End Menu", "pirata": "Main Camera/Overlay/Pirata"}],
    "children": [{"name": "Pirata", "active": False, "position": [4.4, 25.6, 0],
                  "components": [rect(size=(420, 420)), {"type": "Image", "sprite": "pirate_death", "raycastTarget": False}]}]}

death_sounds = {"name": "Death Sounds", "components": [
    {"type": "AudioSource"}, {"type": "DeathSounds", "cannonHit": "cannon_hit", "sharkHit": "shark_bite"}]}

CAMERA_CHILDREN = [death_sounds, overlay]

# The end menu: the title above the death picture, the time below it, replay and menu controls.
end_menu = {"name": "End Menu", "active": False, "components": [rect(stretch=True)], "children": [
    {"name": "Shade", "components": [rect(stretch=True), {"type": "Image", "color": "#0b2a3566"}]},
    {"name": "Banner", "position": [0, 390, 0], "components": [rect(size=(1000, 217)), {"type": "Image", "sprite": "title_banner", "raycastTarget": False}]},
    {"name": "Title", "position": [0, 400, 0], "components": [rect(size=(900, 120)), label("Game over", 84)]},
    {"name": "Time Plate", "position": [0, -250, 0], "components": [rect(size=(540, 180)), {"type": "Image", "sprite": "timer_plate", "raycastTarget": False}]},
    {"name": "Time Caption", "position": [0, -200, 0], "components": [rect(size=(500, 60)), label("You survived", 38, CREAM)]},
    {"name": "Time", "position": [0, -272, 0], "components": [rect(size=(500, 100)), label("0000", 84, CREAM),
                                                               {"type": "PanelPoints", "points": "Canvas/Timer"}]},
    button("Play Again", (-300, -430), "icon_restart", "Again", [], extra=[{"type": "RestartLevel"}]),
    button("To Menu", (300, -430), "icon_back", "Menu", [{"target": "Loader", "op": "LoadScene", "arg": "Play_Menu"}]),
]}

CANVAS = [end_menu]

# The virtual camera sits where the main camera stands and shakes it for a tenth of a second on
# a stun or a big wave; at rest its noise is silent.
rig = {"name": "Camera Rig", "position": CAMERA_AT, "rotation": CAMERA_TURN, "components": [
    {"type": "VirtualCamera"},
    {"type": "CameraNoise", "amplitudeGain": 0, "positionAmplitude": [0.06, 0.06, 0], "positionFrequency": [1.1, 0.9, 1],
     "rotationAmplitude": [0.12, 0.12, 0.08], "rotationFrequency": [0.8, 1.2, 1], "seed": 7},
    {"type": "CameraShake", "canvas": "Main Camera/Overlay", "VirtualCamera": "Camera Rig"}]}

# Now and then a crest of foam rolls across the open water; it hides itself when done.
waves = {"name": "Waves", "position": [MID_X + 30, 0.1, 120], "components": [{"type": "RandomWaves"}], "children": [
    {"name": "Wave", "active": False, "components": [
        {"type": "SpriteRenderer", "sprite": "foam", "flat": True, "size": [40, 10], "sortingOrder": -5},
        {"type": "Animator", "controller": "wave_roll"}, {"type": "DisableObject"}]}]}

# A horn over the water shortly after the scene opens: the heroes' ships are coming.
horn = {"name": "Ship Horn", "components": [{"type": "AudioSource", "clip": "ship_horn", "volume": 0.6},
                                            {"type": "Pirate_Sound_Delay"}]}

OBJECTS = [rig, waves, horn]

BODY_COMPONENTS = [{"type": "Pirate", "Explosion": {"template": "Pirate_Explosion"},
                    "manager": "Click_Detector", "clickManager": "Click_Detector",
                    "stars": "Pirate/Outer/Body/Stars", "pirata": "Main Camera/Overlay/Pirata",
                    "timer": "Canvas/Timer", "deathSounds": "Main Camera/Death Sounds",
                    "canvasRect": "Main Camera/Overlay"}]

# Dizzy stars over the pirate's head during a stun, with a bonk when they appear.
BODY_CHILDREN = [{"name": "Stars", "active": False, "position": [0, 12, 0], "components": [
    {"type": "SpriteRenderer", "sprite": "stars", "size": [16, 8]}, {"type": "Face_Camera"},
    {"type": "AudioSource", "clip": "stun_bonk", "playOnAwake": True}]}]

explosion = {"name": "Pirate_Explosion", "components": [
    {"type": "SpriteRenderer", "sprite": "explosion", "size": [30, 30], "sortingOrder": 5}, {"type": "Face_Camera"},
    {"type": "AudioSource", "clip": "mine_blast", "playOnAwake": True},
    {"type": "Animator", "controller": "pirate_explosion"}, {"type": "DeleteObject"}]}

TEMPLATES = {"Pirate_Explosion": explosion}
