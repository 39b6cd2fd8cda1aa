#include "pirate/PanelPoints.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

void PanelPoints::onEnable() {
    Text* own = gameObject().getComponent<Text>();
    if (own && points) own->text = points->text;
}

void PanelPoints::describe(Describe<PanelPoints>& d) {
    d.GAME_FIELD(points);
}
