#pragma once
// An engine service that takes part in the frame (physics, animation, drawing, ...). The engine
// calls its systems in the order they were added, at fixed points of the frame:
//   physics → input → pointer events → start → update → timed sequences → animate → lateUpdate → removals →
//   scene switch → preference commit → draw
class Scene;

/// A service that runs at fixed points of each frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// First in the frame: move bodies, find contacts, deliver entries.
    virtual void physics(Scene&) {}
    /// Gather input for this frame.
    virtual void input(Scene&) {}
    /// After the input phase, once this frame's input is applied: hand presses and taps to what
    /// is under them (the screen interface), before any behaviour's `start` or `update`.
    virtual void pointerEvents(Scene&) {}
    /// After the timed sequences: advance animation players and fire their events.
    virtual void animate(Scene&) {}
    /// After the removals and a scene switch, before the preferences are committed.
    virtual void endFrame(Scene&) {}
    /// Last: present the frame.
    virtual void draw(Scene&) {}
};
