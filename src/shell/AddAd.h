#pragma once
// A counted visit: each copy raises the stored visit count ("ShowAd") by one before its first
// frame. The check points (`ShowAd`, the play menu's loader, the duel's points panel) bring an
// advertisement from the third counted visit on.
#include "engine/scene/Behaviour.h"

class AddAd : public Behaviour {
public:
    void start() override;

    static void describe(Describe<AddAd>& d);
};
