#include "pirate/PanelPoints.h"

#include "engine/GameObject.h"
#include "engine/Text.h"

void PanelPoints::onEnable() {
    Text* own = gameObject().getComponent<Text>();
    if (own && points) own->text = points->text;
}

void PanelPoints::describe(Describe<PanelPoints>& d) {
    d.FIELD(points);
}
