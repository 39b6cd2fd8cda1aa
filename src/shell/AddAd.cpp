/*
 * Counts one visit at start through `adMobScript`, keeping no state itself.
 */
#include "shell/AddAd.h"

#include "shell/adMobScript.h"

void AddAd::start() {
    adMobScript::countVisit(scene());
}

void AddAd::describe(Describe<AddAd>&) {}
