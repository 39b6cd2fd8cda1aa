/*
 * Fetches the layout rectangle from the owning object on each call, caching nothing.
 */
#include "engine/Graphic.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}
