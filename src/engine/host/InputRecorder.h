#pragma once
// Writes what a player does as an input script (see InputScript.h): the run's first scene, seed,
// screen and step first, then every pointer and key event with the run time of the frame it was fed in.
// Played back with `--input FILE --headless`, the same events reach the same frames, so the game
// goes the same way. Lines go out at the end of each frame, whole.
#include "engine/core/Result.h"
#include "engine/scene/EngineSystem.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class Engine;
struct FedInput;

/// Records the input a run is fed, as an input script.
class InputRecorder : public EngineSystem {
public:
    /// Opens `file` and writes the run's settings; a failure says why the file cannot be written.
    static Result<std::unique_ptr<InputRecorder>> open(Engine& engine, const std::string& file,
                                                       const std::string& scene, uint64_t seed);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void endFrame(Scene&) override;

private:
    InputRecorder(Engine& engine, std::FILE* out) : engine_(engine), out_(out) {}
    void record(const FedInput& e);
    void writePending();

    Engine& engine_;
    std::FILE* out_;
    std::string pending_;
    bool failed_ = false;
};
