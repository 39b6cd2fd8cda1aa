#pragma once
// One run of the scene loader on arbitrary bytes, shared by the fuzz target and the regression
// test that replays the files the fuzzer found. Whatever the bytes, the loader must refuse them
// with a message or load them; it must never crash, hang or leak.
#include "engine/host/Engine.h"
#include "engine/internal/SceneFileReader.h"
#include "engine/internal/SceneFiles.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace scenefuzz {

/// A component with a field of every kind a file can set.
struct Everything : Behaviour {
    bool b = false;
    int i = 0;
    float f = 0;
    std::string t;
    Vec2 v2;
    Vec3 v3;
    Color c;
    Quat q;
    Ref<GameObject> obj;
    std::vector<Ref<GameObject>> objs;
    Ref<Everything> peer;
    std::vector<float> floats;
    void poke() {}
    static void describe(Describe<Everything>& d) {
        d.name("Everything")
            .field("b", &Everything::b)
            .field("i", &Everything::i)
            .field("f", &Everything::f)
            .field("t", &Everything::t)
            .field("v2", &Everything::v2)
            .field("v3", &Everything::v3)
            .field("c", &Everything::c)
            .field("q", &Everything::q)
            .field("obj", &Everything::obj)
            .field("objs", &Everything::objs)
            .field("peer", &Everything::peer)
            .field("floats", &Everything::floats)
            .op("poke", &Everything::poke);
    }
};

/// An engine over a small content folder with one template, made once.
inline Engine& engine() {
    static std::unique_ptr<Engine> e = [] {
        auto root = std::filesystem::temp_directory_path() / "scene-fuzz-content";
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "templates" / "T.json")
            << R"({ "name": "T", "components": [ { "type": "Everything", "i": 1 } ], "children": [ { "name": "C" } ] })";
        EngineConfig cfg;
        cfg.contentRoot = root;
        auto eng = std::make_unique<Engine>(cfg);
        eng->log().toStderr = false;
        eng->registry().add<Everything>();
        return eng;
    }();
    return *e;
}

/// Reads, checks and makes the bytes as a scene file (and as a template file).
inline void run(std::string_view bytes) {
    Engine& e = engine();
    SceneFileReader reader(e.registry(), e.content());
    for (bool tmpl : {false, true}) {
        auto def = reader.read(bytes, "fuzz.json", "Fuzz", tmpl);
        if (!def) continue;
        if (!e.sceneFiles().checkReferences(def.value())) continue;
        auto made = e.sceneFiles().make(def.value());
        (void)made; // refused or made; either way it goes away here
    }
}
} // namespace scenefuzz
