#pragma once
// A control that opens an address (the studio's page, ...) with the system's handler. The
// address goes to the device as it is, if it is a web address; nothing runs a shell.
#include "engine/scene/Behaviour.h"

#include <string>

class UrlOpen : public Behaviour {
public:
    /// Opens `url`; the address is the text bound to the control in the scene.
    void openUrl(std::string url);

    static void describe(Describe<UrlOpen>& d);
};
