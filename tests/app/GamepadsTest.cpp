// The players' pads, through SDL's own virtual game controllers: plugged in, pressed and pulled
// out as real ones are, with the events SDL makes of them.
#include "engine/internal/sdl/SdlGamepads.h"
#include "engine/platform/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace {
struct Pads : testing::Test {
    Input input;
    std::unique_ptr<SdlGamepads> pads;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        pads = std::make_unique<SdlGamepads>();
    }
    void TearDown() override {
        pads.reset();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Hands SDL's events to the pads and starts a frame, as the window's loop does.
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads->handle(e, input);
        input.beginFrame();
    }
    SDL_JoystickID plugIn() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        frame();
        return id;
    }
    void pullOut(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        frame();
    }
    void set(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
        SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(j, nullptr) << "the pads opened the pad";
        SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
        frame();
    }
};

TEST_F(Pads, EachPlayersFaceButtonsFireAndStartPauses) {
    SDL_JoystickID first = plugIn(), second = plugIn();
    ASSERT_EQ(pads->count(), 2);
    set(first, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input.getActionDown("fire_left"));
    EXPECT_FALSE(input.getAction("fire_right"));
    set(second, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(input.getActionDown("fire_right"));
    EXPECT_TRUE(input.getAction("fire_left")) << "both players hold at once";
    // Two face buttons on one pad: the fire lets go with the last of them.
    set(first, SDL_CONTROLLER_BUTTON_B, true);
    set(first, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(input.getAction("fire_left"));
    set(first, SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_TRUE(input.getActionUp("fire_left"));
    // Start on either pad presses "pause" and "resume" (the pause button of a running game, the
    // resume control of a paused one); other buttons do nothing.
    set(second, SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(input.getActionDown("pause"));
    EXPECT_TRUE(input.getActionDown("resume"));
    set(second, SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(input.getActionUp("pause"));
    EXPECT_TRUE(input.getActionUp("resume"));
    set(first, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_FALSE(input.getAction("pause"));
    EXPECT_FALSE(input.getAction("fire_left"));
}

TEST_F(Pads, APadPulledOutLetsGoAndTheNextOneTakesItsPlace) {
    SDL_JoystickID first = plugIn(), second = plugIn();
    set(first, SDL_CONTROLLER_BUTTON_Y, true);
    set(first, SDL_CONTROLLER_BUTTON_START, true);
    ASSERT_TRUE(input.getAction("fire_left"));
    pullOut(first);
    EXPECT_FALSE(input.getAction("fire_left")) << "nothing stays held by a pad that is gone";
    EXPECT_FALSE(input.getAction("pause"));
    EXPECT_EQ(pads->count(), 1);
    SDL_JoystickID third = plugIn(); // the left player's pad again
    set(third, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input.getAction("fire_left"));
    set(second, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input.getAction("fire_right"));
}
} // namespace
