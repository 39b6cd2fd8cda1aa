#include "pirate/PirateBot.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"

#include <cstdio>

void PirateBot::tap(Vec2 screen) {
    pendingUp_ = screen;
    lastTap_ = clock_;
    ++taps_;
}

bool PirateBot::tapControl(Scene& scene, const char* path) {
    GameObject* g = scene.find(path);
    if (!g) return false;
    std::optional<Vec2> c = scene.screen().centreOf(*g);
    if (!c) return false;
    scene.input().pointerDown(*c, 0);
    tap(*c);
    return true;
}

void PirateBot::record(Scene& scene) {
    GameObject* time = scene.find("Canvas/End Menu/Time");
    const Text* label = time ? time->getComponent<Text>() : nullptr;
    results_.push_back({label ? label->text : std::string("?"), gameSeconds_});
    recorded_ = true;
    char line[160];
    std::snprintf(line, sizeof line,
                  "bot: game %zu over after %s seconds (%.2f s from the start tap to the end menu)",
                  results_.size(), results_.back().score.c_str(), gameSeconds_);
    scene.log().info(line);
}

void PirateBot::input(Scene& scene) {
    const float frameSeconds = scene.time().unscaledDeltaTime();
    clock_ += frameSeconds;
    Input& in = scene.input();
    // A tap is a press and, the next frame, a release at the same place.
    if (pendingUp_) {
        in.pointerUp(*pendingUp_, 0);
        pendingUp_.reset();
        return;
    }
    const std::string& sceneName = scene.name();
    // The way in from the menus, as a player goes.
    if (sceneName == "Principal_Menu" || sceneName == "Play_Menu") {
        if (clock_ - lastTap_ > 1)
            tapControl(scene, sceneName == "Principal_Menu" ? "Canvas/Play" : "Canvas/Pirate");
        return;
    }
    if (sceneName != "Pirate_Survival") return;
    const Camera* cam = Camera::main(scene);
    if (!cam) return;

    GameObject* endMenu = scene.find("Canvas/End Menu");
    if (endMenu && phase_ != Phase::Over) {
        phase_ = Phase::Over;
        phaseSince_ = clock_;
        planner_.stop();
        recorded_ = false;
        signed_ = 0;
        gameSeconds_ = clock_ - gameStart_;
    }
    switch (phase_) {
    case Phase::Over:
        if (!endMenu) { // the scene was loaded again
            phase_ = Phase::Waiting;
            phaseSince_ = clock_;
        } else if (clock_ - phaseSince_ > 0.8) {
            // The time on the menu is read, as a player reads it, once the menu has settled.
            if (!recorded_) record(scene);
            if (scene.find("Canvas/End Menu/Initials")) {
                // "BOT": B is one down from A, O twelve up (back round through Z), T seven up.
                static const char* const kLetters[] = {"Canvas/End Menu/Initials/Column 1/Down",
                                                       "Canvas/End Menu/Initials/Column 2/Up",
                                                       "Canvas/End Menu/Initials/Column 3/Up"};
                static const size_t kTaps[] = {1, 12, 7};
                if (clock_ - lastTap_ > 0.15) {
                    size_t n = signed_;
                    for (size_t c = 0; c < 3; ++c) {
                        if (n < kTaps[c]) {
                            tapControl(scene, kLetters[c]);
                            ++signed_;
                            return;
                        }
                        n -= kTaps[c];
                    }
                    if (clock_ - lastTap_ > 0.5) tapControl(scene, "Canvas/End Menu/Initials/Confirm");
                }
            } else if (clock_ - lastTap_ > 1.5) {
                tapControl(scene, "Canvas/End Menu/Play Again"); // from the score table
            }
        }
        return;
    case Phase::Waiting:
        if (scene.find("Canvas/Start")) {
            if (clock_ - phaseSince_ > 0.3 && clock_ - lastTap_ > 1 && tapControl(scene, "Canvas/Start"))
                gameStart_ = clock_;
        } else if (scene.find("Pirate")) {
            phase_ = Phase::Playing;
            planner_.restart();
            sight_.forget();
        }
        return;
    case Phase::Playing: {
        const PirateBotPlanner::Seen& seen = sight_.look(scene, *cam, clock_, frameSeconds, reaction);
        // A tap reaches the water where the camera shows the point now, away from the screen's edges.
        // Nothing moves while the bot looks for a course: the camera's view, taken at the first
        // point, holds for all the points of this frame.
        std::optional<Camera::Projection> view;
        float width = 0, height = 0;
        auto toScreen = [cam, &view, &width, &height](Vec2 water) -> std::optional<Vec2> {
            if (!view) {
                view = cam->projection();
                width = static_cast<float>(cam->pixelWidth());
                height = static_cast<float>(cam->pixelHeight());
            }
            Vec3 s = view->toScreen({water.x, 0, water.y});
            constexpr float kEdge = 8;
            if (!(s.z > 0) || s.x < kEdge || s.y < kEdge || s.x > width - kEdge || s.y > height - kEdge)
                return std::nullopt;
            return Vec2{s.x, s.y};
        };
        auto controls = [&scene] { return scene.screen().pointerBlockers(); };
        if (auto screen = planner_.steer(seen, clock_, lastTap_, toScreen, controls)) {
            scene.input().pointerDown(*screen, 0);
            tap(*screen);
        }
        return;
    }
    }
}
