#pragma once
// Scenes by name, and the moves between them. A scene comes from a source that first prepares it
// (reads and decodes what it needs; for an asynchronous load this runs on a worker thread) and
// then builds it into the running scene on the game thread. Switching happens at the end of a
// frame: the old scene's objects are removed, except those kept alive, and the new ones are made.
//
// An asynchronous load reports progress rising from 0 and stopping at exactly 0.9 while it waits
// for activation to be allowed; once allowed, the new scene replaces the current one at the end
// of that frame and the operation reads done (progress 1).
//
// While some of the content is still on its way (a browser page that starts with only what its
// first screen needs), a load waits at progress 0, behind its loading bar, and reads nothing:
// it starts once the rest has arrived.
#include "engine/core/Result.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class Scene;
class Log;

/// Work counter a source advances while it prepares a scene.
class LoadProgress {
public:
    void setTotal(int n) { total_.store(n); }
    void advance(int n = 1) { done_.fetch_add(n); }
    int total() const { return total_.load(); }
    int done() const { return done_.load(); }

private:
    std::atomic<int> total_{0};
    std::atomic<int> done_{0};
};

/// A scene read and decoded, ready to be built on the game thread.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    /// On the game thread, before the switch: makes what can still fail, outside the scene. A
    /// failure keeps the current scene.
    virtual Status materialize(Scene&) { return {}; }
    /// Puts the scene's objects into `scene` (which has just been cleared).
    virtual void build(Scene& scene) = 0;
};

/// Where a named scene comes from.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Reads what the scene needs; may run on a worker thread, so it touches no scene object.
    virtual Result<std::unique_ptr<PreparedScene>> prepare(LoadProgress& progress) const = 0;
};

/// The state of one asynchronous load.
class AsyncOperation {
public:
    /// From 0, stopping at exactly 0.9 until activation is allowed; 1 when done.
    float progress() const { return progress_; }
    /// True once the new scene is active (or the load failed).
    bool isDone() const { return done_; }
    /// True if the scene could not be loaded (unknown name or bad data); it never activates.
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool ready_ = false;
    bool waiting_ = false; // for the rest of the content
    std::unique_ptr<PreparedScene> prepared_;
    LoadProgress work_;
    std::thread worker_;
    std::atomic<bool> finished_{false};
    Result<std::unique_ptr<PreparedScene>> result_ =
        Result<std::unique_ptr<PreparedScene>>::failure("not prepared");
    int polls_ = 0;
};

/// Scenes by name; immediate and asynchronous loads.
class SceneManager {
public:
    SceneManager(Scene& scene, Log& log) : scene_(scene), log_(log) {}
    SceneManager(const SceneManager&) = delete;
    ~SceneManager();

    /// Registers a scene source under a name.
    void add(std::string name, std::shared_ptr<const SceneSource> source);
    /// Registers a scene built by code.
    void add(std::string name, std::function<void(Scene&)> build);
    /// Called for a name nobody registered: a chance to find the scene elsewhere (files).
    std::function<std::shared_ptr<const SceneSource>(std::string_view)> fallback;
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;

    /// The active scene's name.
    const std::string& activeSceneName() const;
    /// Loads a scene, replacing the current one at the end of this frame. An unknown or bad scene
    /// is logged and the current scene stays; returns false then.
    bool loadScene(std::string_view name);
    /// Starts an asynchronous load. An unknown or bad scene gives an operation that is done and
    /// failed, with a log line; the current scene stays.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    /// Switches to a scene at once (the runner uses this for the first scene).
    bool loadNow(std::string_view name);
    /// Starts reading a scene on a worker thread, for a `loadNow` of it to come: the runner
    /// reads the first scene while the window opens. That load then takes what was read (or the
    /// failure) instead of reading again; another load leaves it unused.
    void prepareAhead(std::string_view name);

    /// When true, a worker's progress reaches the game one step per frame and the game waits for
    /// the worker when it is behind, so that a run replays exactly (headless and tests).
    bool lockstep = true;

    /// False while some of the content has not arrived yet: loads (but the runner's first
    /// `loadNow`) wait until it is set again, reading no file before.
    bool contentArrived = true;

    // Frame loop hooks.
    /// Start of the frame: takes the workers' progress.
    void poll();
    /// End of the frame: performs a pending switch.
    void applyPending();
    /// Number of scene switches so far.
    int loadCount() const { return loads_; }

private:
    std::shared_ptr<const SceneSource> source(std::string_view name) const;
    bool activate(const std::string& name, PreparedScene& prepared);
    bool prepare(std::string_view name);
    bool start(const std::shared_ptr<AsyncOperation>& op);
    void join(AsyncOperation& op);

    Scene& scene_;
    Log& log_;
    std::map<std::string, std::shared_ptr<const SceneSource>, std::less<>> sources_;
    std::vector<std::shared_ptr<AsyncOperation>> ops_;
    std::string pendingName_;
    std::string waitingName_; // a load asked for before the content was all there
    std::unique_ptr<PreparedScene> pending_;
    struct Ahead {
        std::string name;
        std::thread worker;
        LoadProgress work;
        Result<std::unique_ptr<PreparedScene>> result =
            Result<std::unique_ptr<PreparedScene>>::failure("not prepared");
    };
    std::unique_ptr<Ahead> ahead_;
    int loads_ = 0;
};
