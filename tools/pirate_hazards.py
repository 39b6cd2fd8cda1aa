"""The hazards' part of the pirate scene: the heroes' ships, rocks, the spawner and the
templates it copies. tools/pirate_scene.py puts these into the scene file."""

OBJECTS = []          # extra root objects of the scene
CANVAS = []           # extra children of the scene's canvas
TEMPLATES = {}        # template name -> template object, written to content/templates/
SPAWNER = None        # path of the object carrying the hazard spawner, for the start control
