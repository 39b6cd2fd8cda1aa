#pragma once
// Game controllers through SDL's game controller API. The first two pads plugged in are the
// duel's two players: a face button (A, B, X or Y) holds "fire_left" on the first pad and
// "fire_right" on the second, Start holds "pause". A pad that goes away lets go of what it held,
// and the next one plugged in takes its place. Rumble on every pad is the device's vibration.
#include <array>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;
class Input;

/// The players' pads.
class SdlGamepads {
public:
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// Handles a controller event; false for events that are not about pads.
    bool handle(const SDL_Event& event, Input& input);
    /// A short buzz on every pad that can.
    void rumble();
    /// Pads open now.
    int count() const;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        int instance = -1;
        int fireHeld = 0;
        bool pauseHeld = false;
    };
    void letGo(Pad& pad, int slot, Input& input);
    std::array<Pad, 2> pads_;
    bool ready_ = false;
};
