#include "engine/internal/sdl/SdlGamepads.h"

#include "engine/platform/Input.h"

#include <SDL.h>

namespace {
const char* kFire[2] = {"fire_left", "fire_right"};

bool isFace(Uint8 b) {
    return b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_X ||
           b == SDL_CONTROLLER_BUTTON_Y;
}
} // namespace

SdlGamepads::SdlGamepads() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlGamepads::count() const {
    int n = 0;
    for (const Pad& p : pads_)
        n += p.controller ? 1 : 0;
    return n;
}

void SdlGamepads::letGo(Pad& pad, int slot, Input& input) {
    if (pad.fireHeld > 0) input.action(kFire[slot], false);
    if (pad.pauseHeld) {
        input.action("pause", false);
        input.action("resume", false);
    }
    pad.fireHeld = 0;
    pad.pauseHeld = false;
}

bool SdlGamepads::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        for (Pad& p : pads_) {
            if (p.controller) continue;
            p.controller = SDL_GameControllerOpen(e.cdevice.which);
            if (p.controller)
                p.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.controller));
            break;
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        for (int i = 0; i < 2; ++i) {
            Pad& p = pads_[static_cast<size_t>(i)];
            if (!p.controller || p.instance != e.cdevice.which) continue;
            letGo(p, i, input);
            SDL_GameControllerClose(p.controller);
            p = Pad{};
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        for (int i = 0; i < 2; ++i) {
            Pad& p = pads_[static_cast<size_t>(i)];
            if (!p.controller || p.instance != e.cbutton.which) continue;
            if (isFace(e.cbutton.button)) {
                // Several face buttons may be held: the action lets go with the last of them.
                int before = p.fireHeld;
                p.fireHeld = down ? p.fireHeld + 1 : (p.fireHeld > 0 ? p.fireHeld - 1 : 0);
                if ((before == 0) != (p.fireHeld == 0)) input.action(kFire[i], down);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && p.pauseHeld != down) {
                // Start pauses a running game and resumes a paused one.
                p.pauseHeld = down;
                input.action("pause", down);
                input.action("resume", down);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

void SdlGamepads::rumble() {
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerRumble(p.controller, 0xA000, 0xA000, 250);
}
