#pragma once
// The final time on the end menu: when the menu is first shown, this label takes the text of
// the survival timer's label, which stopped at the moment of death.
#include "engine/Behaviour.h"
#include "engine/Handle.h"

class Text;

class PanelPoints : public Behaviour {
public:
    Ref<Text> points; ///< the label whose text is copied

    void start() override;

    static void describe(Describe<PanelPoints>& d);
};
