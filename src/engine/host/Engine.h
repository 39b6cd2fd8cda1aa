#pragma once
// One run of the game: the services, the running scene and the frame loop. The same engine runs
// in a window or headless; what differs is which systems are added (drawing, audio, devices).
// The app and the tests hold an engine; game code reaches the services through its scene.
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeDesc.h"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class Physics3D;
class Physics2D;
class AnimationSystem;
class AudioSystem;
class ScreenInterface;
class Device;
class AdService;
class SceneFiles;
class Trace;

/// Settings of a run.
struct EngineConfig {
    float step = 1.0f / 60.0f; ///< game seconds per frame at time scale 1
    uint64_t seed = 0;
    bool lockstepLoading = true; ///< loads replay exactly (see SceneManager::lockstep)
    std::filesystem::path contentRoot = Content::defaultRoot();
};

/// The services and the frame loop of one run.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    ~Engine();

    Time& time() { return time_; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return prefs_; }
    Log& log() { return log_; }
    /// The event trace (the engine's own; the app opens it with `openTrace`).
    Trace& trace() { return *trace_; }
    Registry& registry() { return registry_; }
    Input& input() { return input_; }
    Content& content() { return content_; }
    SceneManager& scenes() { return *scenes_; }
    /// The scene and template files (the engine's own; the app uses the content calls below).
    SceneFiles& sceneFiles() { return *sceneFiles_; }
    /// Reads the active scene's files again and reloads it (keeps the run going).
    void reloadScene();
    Scene& scene() { return *scene_; }
    const EngineConfig& config() const { return config_; }

    // The platform services every run has, found without a search.
    Physics3D& physics3D() { return *physics3D_; }
    Physics2D& physics2D() { return *physics2D_; }
    AnimationSystem& animation() { return *animation_; }
    AudioSystem& audio() { return *audio_; }
    ScreenInterface& screen() { return *screen_; }
    Device& device() { return *device_; }
    AdService& ads() { return *ads_; }

    // ---- for the app ----
    /// Writes the trace to a file, or to standard output for "-".
    Status openTrace(const std::string& target);
    /// Fails once a trace line could not be written (a full disk), saying why.
    Status traceStatus();
    /// Loads and decodes every asset, and reads, checks and makes every scene and template, also
    /// looking up the scenes that operations name; the first error.
    Status checkContent();
    /// The names of the scene files and of the template files under the content folder.
    std::vector<std::string> sceneFileNames() const;
    std::vector<std::string> templateFileNames() const;

    /// Adds a frame system; the engine owns it. Systems run in the order they were added.
    template <class T> T& addSystem(std::unique_ptr<T> s) {
        T& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }

    /// Runs one frame of the fixed step, in the engine's frame order. While the screen is taller
    /// than wide the game is held instead: no game time passes, nothing the player does reaches
    /// it, its sound is held, and the screen shows only "Turn your device sideways". When the
    /// screen is landscape again the sound goes on and "pause" is pressed once, so that a game
    /// comes back paused (a menu simply goes on).
    void frame();
    /// The screen is upright and the game held.
    bool heldUpright() const { return upright_; }
    /// Runs frames until `frames` have run.
    void runFrames(uint64_t frames);
    /// Runs until game time has advanced by `seconds` at time scale 1 (frames of the fixed step).
    void runSeconds(double seconds);
    /// The last save of the preferences and the trace's last lines (also done on destruction).
    /// Fails when changes to the preferences were lost or the trace could not be written.
    Status shutdown();

private:
    void heldFrame();
    bool upright_ = false;      // the last frame was held
    int uprightFrames_ = 0;     // game frames run since the screen turned upright (at most 2)
    bool soundWasHeld_ = false; // the listener's pause before the hold
    // Members go in reverse: the store's last save logs, and the log writes to the trace, so the
    // trace comes before the log and both before the store.
    EngineConfig config_;
    Time time_;
    Random random_;
    std::unique_ptr<Trace> trace_;
    Log log_;
    PreferenceStore prefs_;
    Registry registry_;
    Input input_;
    Content content_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<SceneFiles> sceneFiles_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    Physics3D* physics3D_ = nullptr;
    Physics2D* physics2D_ = nullptr;
    AnimationSystem* animation_ = nullptr;
    AudioSystem* audio_ = nullptr;
    ScreenInterface* screen_ = nullptr;
    Device* device_ = nullptr;
    AdService* ads_ = nullptr;
};
