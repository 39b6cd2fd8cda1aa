#pragma once
// Writes what a player does as an input script (see InputScript.h): the run's first scene, seed,
// screen and step first, then every pointer and key event with the run time of the frame it was fed in.
// Played back with `--input FILE --headless`, the same events reach the same frames, so the game
// goes the same way. Lines go out at the end of each frame, whole. The recording also names the
// content it was made on (a fingerprint of its files) and, when the run ends, the frame it ended
// with, where a replay stops.
#include "engine/core/Result.h"
#include "engine/scene/EngineSystem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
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
    /// Writes the frame the run ended with and closes the file; a failure to write any of the
    /// recording, now or before, is the result (said once in the log).
    Status finish();
    /// A fingerprint of the content in `root`: every file's path and bytes.
    static std::string contentFingerprint(const std::filesystem::path& root);
    /// Quotes a field of a script line that needs it (spaces, quotes, `#`), escaping quotes
    /// and backslashes, so that it reads back as it was.
    static std::string quoted(const std::string& field);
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
    std::string error_; ///< why the recording could not be written
    bool finished_ = false;
};
