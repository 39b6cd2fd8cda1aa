"""The hazards' part of the pirate scene: the heroes' ships, rocks, the places a player must not
hide in, the spawner and the templates it copies. tools/pirate_scene.py puts these into the
scene file.

Tuning, in one place. A ball starts BALL_HEIGHT above the water and falls at BALL_GRAVITY times
the world's gravity: about 0.75 s of fall after the marker's 0.5 s, so it lands some 1.25 s
after its warning shows, long enough for a pirate sailing at 50 units a second to get clear of
the marker (about 12 units) after a quick reaction. The marker's trigger reaches well below the
water so that even a slow frame cannot step a ball past it."""

LEFT, RIGHT, NEAR, FAR = -85.0, 81.0, -4.0, 169.0
MID_X, MID_Z = (LEFT + RIGHT) / 2, (NEAR + FAR) / 2
BALL_HEIGHT = 60.0
BALL_GRAVITY = 20.0        # times 9.81 units/s^2; keep in step with content/animations/ball_fall.json
BALL_RADIUS = 3.0
MARKER_SIZE = 12.0
HIDE_LAYER = 11
SHIP_Z = 22.0             # near the camera, where the view is wide enough to show them


def sprite(name, size, flat=False, order=0, **extra):
    c = {"type": "SpriteRenderer", "sprite": name, "size": list(size), "sortingOrder": order}
    if flat:
        c["flat"] = True
    c.update(extra)
    return c


def ship(name, sprite_name, x, yaw):
    # A flat ship sprite: the cannons (the picture's lower side) face the water once turned.
    flashes = [{"name": "Flash %d" % i, "active": False, "position": [dx, 1.0, -17],
                "components": [sprite("cannon_flash", (14, 14), flat=True, order=3),
                               {"type": "Animator", "controller": "ship_flash"}, {"type": "DisableObject"}]}
               for i, dx in enumerate((-11.0, 0.0, 11.0), start=1)]
    return {"name": name, "position": [x, 0, SHIP_Z], "rotation": [0, yaw, 0],
            "components": [{"type": "AudioSource", "clip": "cannon_shot"}],
            "children": [{"name": "Hull", "position": [0, 0.5, 0],
                          "components": [sprite(sprite_name, (48, 48), flat=True, order=2)]}] + flashes}


def rock(i, x, z):
    return {"name": "Rock %d" % i, "tag": "Obj Rock", "position": [x, 0, z],
            "components": [{"type": "CapsuleCollider", "radius": 6, "height": 24, "center": [0, 4, 0]}],
            "children": [{"name": "Picture", "position": [0, 0.3, 0],
                          "components": [sprite("rock", (18, 18), flat=True, order=1)]}]}


def hide_zone(name, x, z, size):
    # A thin trigger under the water: taps and balls never meet it, the mine search does.
    return {"name": name, "layer": HIDE_LAYER, "position": [x, -5, z],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [size[0], 4, size[1]]}]}


ROCKS = [(-52.0, 128.0), (46.0, 108.0), (-44.0, 62.0), (52.0, 30.0)]
CORNER = 26.0
HIDES = [hide_zone("Hide %s" % n, x, z, (CORNER * 2, CORNER * 2)) for n, x, z in (
    ("Near Left", LEFT, NEAR), ("Near Right", RIGHT, NEAR), ("Far Left", LEFT, FAR), ("Far Right", RIGHT, FAR))]

ships = [ship("Ship Ruvo", "ship_ruvo", LEFT - 26, -90), ship("Ship Tasi", "ship_tasi", RIGHT + 26, 90)]
rocks = [rock(i, x, z) for i, (x, z) in enumerate(ROCKS)]

spawner = {"name": "Hazards", "components": [{
    "type": "SpawnObjects", "enabled": False,
    "obj": [{"template": "CannonBall"}, {"template": "Mine"}, {"template": "Wood"}, {"template": "Warning"}],
    "positionObj": "Click_Detector", "topWater": "Water",
    "shipRootRuvo": "Ship Ruvo", "shipRootTasi": "Ship Tasi",
    "walls": ["Wall Left", "Wall Right", "Wall Near", "Wall Far"],
    "rocks": ["Rock %d" % i for i in range(len(ROCKS))]}]}

OBJECTS = ships + rocks + HIDES + [spawner]
CANVAS = []
SPAWNER = "Hazards"


def effect(name, picture, controller, clip, size, offset_z=0.0):
    return {"name": name, "components": [{"type": "AudioSource", "clip": clip, "playOnAwake": True},
                                         {"type": "Animator", "controller": controller}, {"type": "DeleteObject"}],
            "children": [{"name": "Picture", "position": [0, size[1] / 2 - 2, offset_z],
                          "components": [sprite(picture, size, order=6)]}]}


TEMPLATES = {
    "CannonBall": {
        "name": "CannonBall", "tag": "Obj Cannon", "position": [0, BALL_HEIGHT, 0],
        "components": [{"type": "Rigidbody", "gravityScale": BALL_GRAVITY},
                       {"type": "SphereCollider", "radius": BALL_RADIUS},
                       {"type": "CannonBallScript", "Explosion": {"template": "Explosion"},
                        "splash": {"template": "Splash"}, "woodExplosion": "wood_break"},
                       {"type": "Animator", "controller": "ball_fall"}],
        "children": [{"name": "Ball", "components": [sprite("cannon_ball", (BALL_RADIUS * 2.6, BALL_RADIUS * 2.6), order=5)]},
                     {"name": "Shadow", "position": [0, 0.2 - BALL_HEIGHT, 0],
                      "components": [sprite("ball_shadow", (9, 9), flat=True, order=1)]}]},
    "Warning": {
        "name": "Warning", "tag": "Warning", "position": [0, 0.3, 0],
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [MARKER_SIZE * 0.8, 16, MARKER_SIZE * 0.8],
                        "center": [0, -5, 0]},
                       {"type": "Animator", "controller": "warning_marker"}],
        "children": [{"name": "Ring", "components": [sprite("warning_marker", (MARKER_SIZE, MARKER_SIZE), flat=True, order=2)]}]},
    # Mine: the whole mine (removed) -> Visual -> Mine Collider (touched; the pirate's rule and
    # a ball remove its grandparent). It surfaces under its bubbles before it can be touched.
    "Mine": {
        "name": "Mine", "components": [{"type": "MineBubbles", "bubble": "Mine/Bubbles"},
                                       {"type": "Animator", "controller": "mine_surface"}],
        "children": [
            {"name": "Visual", "children": [
                {"name": "Picture", "position": [0, 0, 0], "components": [sprite("mine", (12, 12), order=3)]},
                {"name": "Mine Collider", "tag": "Obj Mine", "active": False,
                 "components": [{"type": "SphereCollider", "radius": 4.5, "center": [0, 2, 0]},
                                {"type": "ObjCollision", "Explosion": {"template": "Explosion"},
                                 "root": "Mine/Visual", "dad": "Mine"}]}]},
            {"name": "Bubbles", "position": [0, 1, 0], "components": [sprite("mine_bubbles", (10, 10), order=2)]}]},
    # Wood: the whole wood (removed) -> Visual (break animation, sound; child 1 the collider,
    # child 2 the foam ring a ball clears) -> Wood Collider (touched).
    "Wood": {
        "name": "Wood", "children": [
            {"name": "Visual", "components": [{"type": "Animator", "controller": "wood"},
                                              {"type": "AudioSource", "clip": "wood_break"}],
             "children": [
                 {"name": "Planks", "position": [0, 0.4, 0], "components": [sprite("wood", (18, 11), flat=True, order=2)]},
                 {"name": "Wood Collider", "tag": "Obj Wood",
                  "components": [{"type": "BoxCollider", "size": [16, 6, 9], "center": [0, 2, 0]},
                                 {"type": "ObjCollision", "root": "Wood/Visual", "dad": "Wood"},
                                 {"type": "AudioSource", "clip": "wood_break"}]},
                 {"name": "Foam Ring", "position": [0, 0.2, 0], "components": [sprite("foam", (22, 6), flat=True, order=1)]},
                 {"name": "Foam Trail", "position": [0, 0.2, -7], "components": [sprite("foam", (14, 4), flat=True, order=1)]},
                 {"name": "Break", "active": False, "position": [0, 4, 0], "components": [sprite("wood_break", (16, 16), order=4)]}]}]},
    "Explosion": effect("Explosion", "explosion", "hazard_blast", "explosion", (20, 20)),
    # The ball's splash is placed 10 units beyond its marker; its picture sits back on the mark.
    "Splash": effect("Splash", "splash", "water_splash", "splash", (14, 14), offset_z=-10.0),
}
