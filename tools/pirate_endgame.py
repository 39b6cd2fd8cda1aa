"""The end of a pirate game in the pirate scene: the pirate's contact rules on its body, the
screen overlay with the death picture (the main camera's second child), the virtual camera
and the end menu. tools/pirate_scene.py puts these into the scene file."""

OBJECTS = []          # extra root objects of the scene
CANVAS = []           # extra children of the scene's canvas
CAMERA_CHILDREN = []  # children of the main camera, in order (the overlay is the second)
BODY_COMPONENTS = []  # extra components of the pirate body (Pirate/Outer/Body)
TEMPLATES = {}        # template name -> template object, written to content/templates/
