#pragma once
// The animation player on a scene object. It plays the states of its controller on layer 0:
// each frame (in the animate phase) it advances the current clip by the game time times its
// speed, writes the clip's tracks onto the object and its children, and calls the operations of
// the clip's events on its object as the clip passes their times. A clip that ends goes on to
// its next state, or loops, or holds its last pose.
//
// Promises:
// - Enabling the player (or activating its object) starts its controller's default state from
//   the start; the pose is first written in the next animate phase, so a player switched off in
//   the same frame writes nothing.
// - A disabled player (or one on an inactive object) holds its pose and fires no events.
// - Speed 0 freezes the clip: no time passes and no event fires.
// - `play` always starts the named state from its start (trace: "anim" {path, state}).
// - Each event fires once per pass of the clip, in time order; an event that changes the state,
//   disables the player or deactivates the object ends that frame's playing.
#include "engine/core/Handle.h"
#include "engine/media/AnimatorController.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Tintable;

/// Plays an animation state machine on its object.
class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller; ///< the states it can play
    float speed = 1;                                      ///< playback speed; 0 freezes, negative counts as 0

    /// Starts the named state on layer 0 from its start. An unknown name is logged and ignored.
    void play(const std::string& state);
    /// Sets a float parameter of the controller (a state's speed may follow one).
    void setFloat(std::string_view name, float value);
    /// A float parameter's value (0 for an unknown name).
    float getFloat(std::string_view name) const;

    /// Name of the current state ("" before any).
    const std::string& stateName() const;
    /// True when the current state is named `name`.
    bool stateIs(std::string_view name) const { return stateName() == name && !name.empty(); }
    /// True when the current state carries the tag.
    bool stateHasTag(std::string_view tag) const;
    /// Seconds into the current clip.
    float stateTime() const { return static_cast<float>(rt_.time); }
    /// Passes through the current clip (0 at its start, 1 at its end; looping clips keep counting).
    float normalizedTime() const;
    /// True once a non-looping clip without a next state has reached its end.
    bool stateFinished() const { return rt_.finished; }

    /// How many times larger than now the current state's scale tracks make `target` (the
    /// player's object or a descendant) or any object between it and the player, at most; 1
    /// when they do not grow it. The drawer sizes a growing picture's raster for its largest pose.
    float growthAhead(const GameObject& target) const;

    void onEnable() override;

    /// Advances by `dt` game seconds, fires the events passed and writes the pose (the animation
    /// system calls this each frame for live players).
    void advance(float dt);

    static void describe(Describe<Animator>& d);

private:
    friend class AnimationSystem;
    // Playing state of one player; a copied player starts fresh.
    struct Runtime {
        std::shared_ptr<const AnimatorController> bound; // the controller the rest belongs to
        std::vector<float> params;
        int state = -1;
        double time = 0;
        size_t nextEvent = 0;
        double loops = 0; // whole passes of a looping clip
        bool finished = false;
        bool dirty = false;      // the pose needs writing
        uint64_t generation = 0; // bumped on every state entry
        std::vector<Ref<GameObject>> targets;
        // Per track, the component it drives (a tint or sprite track's Tintable, a texture
        // offset's SpriteRenderer), found once rather than looked up every frame.
        std::vector<Ref<Component>> parts;
        std::vector<Tintable*> tints;
        bool registered = false; // in the animation system's list
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    const AnimatorController::State* current() const;
    bool bind(); // true when it (re)bound to a different controller
    void enter(int state);
    void fire(const AnimatorController::Event& e);
    void writePose();
    Tintable* tintOf(size_t track, const GameObject& g);
    Runtime rt_;
};
