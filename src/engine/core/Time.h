#pragma once
// Game time. Each frame advances it by the fixed step times the time scale; a time scale of 0
// is a pause (nothing that waits on game time runs down).
#include <cstdint>
#include <functional>

/// The frame clock of a run.
class Time {
public:
    /// Game seconds of the current frame (step times time scale).
    float deltaTime() const { return delta_; }
    /// The unscaled step of every frame.
    float unscaledDeltaTime() const { return step_; }
    /// Game seconds since the run started.
    float time() const { return static_cast<float>(time_); }
    /// The same, in full precision.
    double timeAsDouble() const { return time_; }
    /// Real seconds of frames run (steps, whatever the time scale).
    double unscaledTime() const { return unscaled_; }
    float timeScale() const { return scale_; }
    /// Sets the time scale (negative values are taken as 0).
    void setTimeScale(float s);
    /// Frames run so far; the first frame is frame 1.
    uint64_t frameCount() const { return frame_; }
    int targetFrameRate() const { return targetFps_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps; }

    /// Called when the time scale changes (the trace listens).
    std::function<void(float)> onTimeScale;

    // Driven by the frame loop.
    void setStep(float step) { step_ = step; }
    float step() const { return step_; }
    void advance() {
        ++frame_;
        delta_ = step_ * scale_;
        time_ += delta_;
        unscaled_ += step_;
    }
    /// A frame in which the game is held: run time goes on, game time stands still.
    void hold() {
        ++frame_;
        delta_ = 0;
        unscaled_ += step_;
    }

private:
    float step_ = 1.0f / 60.0f;
    float scale_ = 1;
    float delta_ = 0;
    double time_ = 0;
    double unscaled_ = 0;
    uint64_t frame_ = 0;
    int targetFps_ = 60;
};
