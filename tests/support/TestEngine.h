#pragma once
// Small helpers for engine tests: a quiet engine on the fixed step, a scene built by a lambda,
// and a behaviour that writes down every lifecycle call it gets.
#include "engine/host/Engine.h"
#include "engine/scene/GameObject.h"
#include "support/Printers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// An engine with its log kept off standard error and the errors counted.
inline std::unique_ptr<Engine> makeEngine(EngineConfig cfg = {}) {
    auto e = std::make_unique<Engine>(cfg);
    e->log().toStderr = false;
    return e;
}

/// Loads a scene built by `build` as "Test" and returns the scene.
inline Scene& loadScene(Engine& e, std::function<void(Scene&)> build, const std::string& name = "Test") {
    e.scenes().add(name, std::move(build));
    e.scenes().loadNow(name);
    return e.scene();
}

/// Writes "<label>:<hook>" into a shared list for every call.
class Recorder : public Behaviour {
public:
    std::string label;
    std::vector<std::string>* out = nullptr;
    std::function<void(Recorder&)> onUpdate; ///< extra work in update (tests of changes mid-frame)

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }

private:
    void note(const char* hook) {
        if (out) out->push_back(label + ":" + hook);
    }
};

/// Adds a recorder to `g`.
inline Recorder* record(GameObject* g, std::string label, std::vector<std::string>& out) {
    // Set the label before the lifecycle can call it: build detached, then attach.
    auto r = std::make_unique<Recorder>();
    r->label = std::move(label);
    r->out = &out;
    return g->addComponent(std::move(r));
}
