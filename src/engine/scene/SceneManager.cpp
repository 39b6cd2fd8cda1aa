#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Trace.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

namespace {
class CodePrepared : public PreparedScene {
public:
    explicit CodePrepared(std::function<void(Scene&)> fn) : fn_(std::move(fn)) {}
    void build(Scene& scene) override { fn_(scene); }

private:
    std::function<void(Scene&)> fn_;
};

class CodeSource : public SceneSource {
public:
    explicit CodeSource(std::function<void(Scene&)> fn) : fn_(std::move(fn)) {}
    Result<std::unique_ptr<PreparedScene>> prepare(LoadProgress&) const override {
        return std::unique_ptr<PreparedScene>(std::make_unique<CodePrepared>(fn_));
    }

private:
    std::function<void(Scene&)> fn_;
};

constexpr float kReady = 0.9f;

// Whatever goes wrong while a scene is read (even running out of memory) fails that load only.
Result<std::unique_ptr<PreparedScene>> prepareSafely(const SceneSource& src, LoadProgress& progress) {
    try {
        return src.prepare(progress);
    } catch (const std::exception& e) {
        return Result<std::unique_ptr<PreparedScene>>::failure(std::string("it could not be read (") +
                                                               e.what() + ")");
    }
}
} // namespace

SceneManager::~SceneManager() {
    for (auto& op : ops_)
        join(*op);
    if (ahead_ && ahead_->worker.joinable()) ahead_->worker.join();
}

void SceneManager::add(std::string name, std::shared_ptr<const SceneSource> source) {
    sources_[std::move(name)] = std::move(source);
}

void SceneManager::add(std::string name, std::function<void(Scene&)> build) {
    add(std::move(name), std::make_shared<CodeSource>(std::move(build)));
}

bool SceneManager::has(std::string_view name) const {
    return source(name) != nullptr;
}

std::vector<std::string> SceneManager::names() const {
    std::vector<std::string> out;
    for (auto& [n, s] : sources_)
        out.push_back(n);
    return out;
}

std::shared_ptr<const SceneSource> SceneManager::source(std::string_view name) const {
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    return fallback ? fallback(name) : nullptr;
}

const std::string& SceneManager::activeSceneName() const {
    return scene_.name();
}

bool SceneManager::loadScene(std::string_view name) {
    if (!contentArrived) {
        // Made at the end of the frame the rest of the content arrives in.
        waitingName_ = std::string(name);
        return true;
    }
    return prepare(name);
}

bool SceneManager::prepare(std::string_view name) {
    auto src = source(name);
    if (!src) {
        log_.error("there is no scene named \"" + std::string(name) + "\"; staying in \"" + scene_.name() +
                   "\"");
        return false;
    }
    Result<std::unique_ptr<PreparedScene>> prepared = Result<std::unique_ptr<PreparedScene>>::failure("");
    if (ahead_) {
        // What was read ahead is taken by a load of that scene, and dropped by any other.
        if (ahead_->worker.joinable()) ahead_->worker.join();
        bool same = ahead_->name == name;
        if (same) prepared = std::move(ahead_->result);
        ahead_.reset();
        if (!same) {
            LoadProgress progress;
            prepared = prepareSafely(*src, progress);
        }
    } else {
        LoadProgress progress;
        prepared = prepareSafely(*src, progress);
    }
    if (!prepared) {
        log_.error("scene \"" + std::string(name) + "\" cannot be loaded: " + prepared.error());
        return false;
    }
    pending_ = std::move(prepared.value());
    pendingName_ = std::string(name);
    return true;
}

bool SceneManager::loadNow(std::string_view name) {
    if (!prepare(name)) return false;
    auto prepared = std::move(pending_);
    return activate(pendingName_, *prepared);
}

void SceneManager::prepareAhead(std::string_view name) {
    if (ahead_ && ahead_->worker.joinable()) ahead_->worker.join();
    ahead_.reset();
    auto src = source(name);
    if (!src) return; // the load will say there is no such scene
    ahead_ = std::make_unique<Ahead>();
    ahead_->name = std::string(name);
    Ahead* raw = ahead_.get();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    raw->result = prepareSafely(*src, raw->work);
#else
    try {
        raw->worker = std::thread([raw, src] { raw->result = prepareSafely(*src, raw->work); });
    } catch (const std::system_error&) {
        ahead_.reset(); // no thread to spare: the load reads the scene itself
    }
#endif
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = std::string(name);
    if (!contentArrived) {
        // Not even the name is looked up before the scenes' files are there.
        op->waiting_ = true;
        ops_.push_back(op);
        return op;
    }
    if (start(op)) ops_.push_back(op);
    return op;
}

bool SceneManager::start(const std::shared_ptr<AsyncOperation>& op) {
    const std::string& name = op->name_;
    auto src = source(name);
    if (!src) {
        log_.error("there is no scene named \"" + name + "\"; staying in \"" + scene_.name() + "\"");
        op->done_ = op->failed_ = true;
        return false;
    }
    AsyncOperation* raw = op.get();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser page without threads reads the scene here, at once; lockstep polls still show
    // its progress rising one step a frame, as with a worker.
    raw->result_ = src->prepare(raw->work_);
    raw->finished_.store(true, std::memory_order_release);
#else
    raw->worker_ = std::thread([raw, src] {
        raw->result_ = prepareSafely(*src, raw->work_);
        raw->finished_.store(true, std::memory_order_release);
    });
#endif
    return true;
}

void SceneManager::join(AsyncOperation& op) {
    if (op.worker_.joinable()) op.worker_.join();
}

void SceneManager::poll() {
    for (auto& opPtr : ops_) {
        AsyncOperation& op = *opPtr;
        if (op.done_ || op.ready_) continue;
        if (op.waiting_) {
            if (!contentArrived) continue; // its bar stays at 0
            op.waiting_ = false;
            if (!start(opPtr)) continue;
        }
        ++op.polls_;
        if (lockstep) {
            // Wait until the worker has done as much as this many frames may show; once they may
            // show all of it, wait for the worker to hand the scene over too.
            while (!op.finished_.load(std::memory_order_acquire)) {
                int total = op.work_.total();
                if (total > 0 && op.polls_ < total && op.work_.done() >= op.polls_) break;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
        bool finished = op.finished_.load(std::memory_order_acquire);
        int total = op.work_.total();
        int done = std::min(op.work_.done(), total);
        if (lockstep) done = std::min(done, op.polls_);
        float frac = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.0f;
        bool shownAll = total == 0 || done >= total;
        if (finished && !op.result_) {
            // A load that fails early never gets to its last step: it ends here, failed.
            join(op);
            log_.error("scene \"" + op.name_ + "\" cannot be loaded: " + op.result_.error() +
                       "; staying in \"" + scene_.name() + "\"");
            op.done_ = op.failed_ = true;
            continue;
        }
        if (finished && shownAll) {
            join(op);
            op.prepared_ = std::move(op.result_.value());
            op.ready_ = true;
            op.progress_ = kReady;
        } else {
            op.progress_ = std::min(kReady * frac, std::nextafter(kReady, 0.0f));
        }
    }
    std::erase_if(ops_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });
}

void SceneManager::applyPending() {
    if (!waitingName_.empty() && contentArrived) {
        std::string name = std::move(waitingName_);
        waitingName_.clear();
        prepare(name);
    }
    if (pending_) {
        auto prepared = std::move(pending_);
        activate(pendingName_, *prepared);
        return;
    }
    for (auto it = ops_.begin(); it != ops_.end(); ++it) {
        AsyncOperation& op = **it;
        if (!op.ready_ || !op.allowSceneActivation) continue;
        auto keep = *it; // the operation outlives the scene that asked for it
        ops_.erase(it);
        bool ok = activate(op.name_, *op.prepared_);
        op.prepared_.reset();
        op.progress_ = ok ? 1.0f : op.progress_;
        op.failed_ = !ok;
        op.done_ = true;
        return;
    }
}

bool SceneManager::activate(const std::string& name, PreparedScene& prepared) {
    Status made;
    try {
        made = prepared.materialize(scene_);
    } catch (const std::exception& e) {
        made = Status::failure(std::string("it could not be made (") + e.what() + ")");
    }
    if (Status s = made; !s) {
        log_.error("scene \"" + name + "\" cannot be loaded: " + s.error() + "; staying in \"" +
                   scene_.name() + "\"");
        return false;
    }
    scene_.clear(name);
    ++loads_;
    SceneAccess::trace(scene_).event("scene", {{"name", name}});
    prepared.build(scene_);
    return true;
}
