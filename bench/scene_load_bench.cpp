// Loading a scene file against parsing the same bytes with nlohmann-json alone, in one run.
// The scene is generated, shaped like a large game scene: close to a thousand objects with
// components, references between them, a canvas of labels and copies of a template.
#include "engine/host/Engine.h"
#include "engine/internal/SceneFiles.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {
struct Prop : Behaviour {
    float speed = 1;
    int count = 0;
    Vec3 offset;
    Ref<GameObject> target;
    Ref<GameObject> prefab;
    std::vector<Ref<GameObject>> points;
    static void describe(Describe<Prop>& d) {
        d.name("Prop")
            .field("speed", &Prop::speed)
            .field("count", &Prop::count)
            .field("offset", &Prop::offset)
            .field("target", &Prop::target)
            .field("prefab", &Prop::prefab)
            .field("points", &Prop::points);
    }
};

struct Fixture {
    std::filesystem::path root;
    std::string name;
    std::string bytes;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture x;
        x.root = std::filesystem::temp_directory_path() / "scene-load-bench";
        std::filesystem::create_directories(x.root / "scenes");
        std::filesystem::create_directories(x.root / "templates");
        std::ofstream(x.root / "templates" / "Hazard.json") << R"({
  "name": "Hazard", "tag": "Obj", "layer": 11,
  "components": [ { "type": "Prop", "speed": 2, "target": "Hazard/Body" } ],
  "children": [ { "name": "Body", "position": [0, 0.5, 0] }, { "name": "Shadow", "scale": [2, 1, 2] } ]
})";
        std::ostringstream s;
        s << "{\n  \"objects\": [\n    { \"name\": \"Main Camera\", \"tag\": \"MainCamera\", \"position\": "
             "[0, 60, -40], "
             "\"rotation\": [50, 0, 0], \"components\": [ { \"type\": \"Camera\" } ] },\n";
        s << "    { \"name\": \"Canvas\", \"components\": [ { \"type\": \"Canvas\" } ], \"children\": [\n";
        for (int i = 0; i < 60; ++i)
            s << "      { \"name\": \"Label" << i
              << "\", \"components\": [ { \"type\": \"RectTransform\", \"sizeDelta\": [200, 50] }, "
              << "{ \"type\": \"Text\", \"text\": \"0000\" } ] }" << (i + 1 < 60 ? ",\n" : "\n");
        s << "    ] },\n";
        for (int i = 0; i < 300; ++i) {
            s << "    { \"name\": \"Thing" << i << "\", \"position\": [" << i % 40 << ", 0, " << i / 40
              << "], \"components\": [ { \"type\": \"Prop\", \"count\": " << i
              << ", \"offset\": [1, 2, 3], \"target\": \"Thing" << (i + 1) % 300
              << "\", \"prefab\": { \"template\": \"Hazard\" }, \"points\": [\"Thing0\", \"Canvas/Label"
              << i % 60 << "\"] } ], \"children\": [ { \"name\": \"Child\", \"position\": [0, 1, 0] } ] },\n";
        }
        for (int i = 0; i < 100; ++i)
            s << "    { \"name\": \"H" << i << "\", \"use\": \"Hazard\", \"position\": [" << i << ", 0, 10] }"
              << (i + 1 < 100 ? ",\n" : "\n");
        s << "  ]\n}\n";
        x.name = "Generated";
        x.bytes = s.str();
        std::ofstream(x.root / "scenes" / "Generated.json") << x.bytes;
        std::ofstream(x.root / "scenes" / "Blank.json") << R"({ "objects": [] })";
        return x;
    }();
    return f;
}

// The raw work a scene load cannot do without: read the file's bytes and parse them with
// nlohmann-json into a document, which is dropped when done with, as the loader drops its own.
size_t rawParse(const std::filesystem::path& file) {
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    auto j = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(j);
    return j["objects"].size();
}

void BM_ParseOnly(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawParse(f.root / "scenes" / (f.name + ".json")));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
    state.SetLabel(f.name);
}
BENCHMARK(BM_ParseOnly);

// Read, check every reference and make every object, then put them in the scene. The scene's
// templates are made once per run, as in the game, and not counted.
void BM_LoadScene(benchmark::State& state) {
    const Fixture& f = fixture();
    EngineConfig cfg;
    cfg.contentRoot = f.root;
    Engine e(cfg);
    e.log().toStderr = false;
    e.registry().add<Prop>();
    e.sceneFiles().prototype("Hazard"); // templates are made once per run, not per load
    for (auto _ : state) {
        // Outside the measure: forgetting the files read, and removing the last load's objects.
        state.PauseTiming();
        e.scenes().loadNow("Blank");
        e.sceneFiles().reload();
        e.sceneFiles().prototype("Hazard");
        state.ResumeTiming();
        if (!e.scenes().loadNow(f.name)) state.SkipWithError("the scene did not load");
    }
    state.counters["objects"] = static_cast<double>(e.scene().objectCount());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
    state.SetLabel(f.name);
}
BENCHMARK(BM_LoadScene);
// Both in one loop: a raw read and parse of the file, then a load of the same file, so the
// ratio is not skewed by one running hotter.
void BM_LoadVsParse(benchmark::State& state) {
    const Fixture& f = fixture();
    EngineConfig cfg;
    cfg.contentRoot = f.root;
    Engine e(cfg);
    e.log().toStderr = false;
    e.registry().add<Prop>();
    e.sceneFiles().prototype("Hazard");
    const std::filesystem::path file = f.root / "scenes" / (f.name + ".json");
    using Clock = std::chrono::steady_clock;
    double load = 0, parse = 0;
    for (auto _ : state) {
        e.scenes().loadNow("Blank");
        e.sceneFiles().reload();
        e.sceneFiles().prototype("Hazard");
        auto t0 = Clock::now();
        bool ok = e.scenes().loadNow(f.name);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(rawParse(file));
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("the scene did not load");
        load += std::chrono::duration<double, std::milli>(t1 - t0).count();
        parse += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n;
    state.counters["parse_ms"] = parse / n;
    state.counters["ratio"] = parse > 0 ? load / parse : 0;
}
BENCHMARK(BM_LoadVsParse)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
