#pragma once
// The time on the end menu: each time the menu is shown, this label takes the text of the
// survival timer's label, which stopped at the moment of death. The end menu is also the pause
// menu, so copying only when it was first shown would keep the time of an earlier pause, and
// the end menu records the time it shows as the result.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class Text;

class PanelPoints : public Behaviour {
public:
    Ref<Text> points; ///< the label whose text is copied

    void onEnable() override;

    static void describe(Describe<PanelPoints>& d);
};
