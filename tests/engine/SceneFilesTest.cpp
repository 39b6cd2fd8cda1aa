// Scene and template files: written as a designer would, loaded, and refused when broken.
#include "engine/internal/SceneFiles.h"

#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {
// Checks the loading of JSON scenes and templates against real files in a temporary content root.
// The component declared first has a field for each kind of value the tests write, so one load
// covers numbers, text, vectors, colours, references and lists. The fixture starts an engine on
// that directory; a test writes its files, loads a scene by name or runs checkAll, then reads the
// objects made or the errors logged. The error list lives as long as the test, so it must be
// cleared before a count is meant to cover the next load alone.
struct Spawner : Behaviour {
    int count = 0;
    float speed = 1;
    bool armed = false;
    std::string label;
    Vec3 offset;
    Color tint;
    Ref<GameObject> target;
    // Has the same C++ type as target, but the form of the JSON value decides what it points at: a
    // path string gives an object of the scene, and { "template": "Mine" } gives the stored
    // template, which belongs to no scene.
    Ref<GameObject> prefab;
    std::vector<Ref<GameObject>> points;
    // A reference to a component is written as the path of its object. The object must carry a
    // Spawner, or the file is refused.
    Ref<Spawner> partner;
    void fire() {}
    // The strings given here are the keys a file may use inside a Spawner component. A key that is
    // not described, such as "cuont", makes the whole file fail, so a new member needs its line
    // here before a scene can set it.
    static void describe(Describe<Spawner>& d) {
        d.name("Spawner")
            .field("count", &Spawner::count)
            .field("speed", &Spawner::speed)
            .field("armed", &Spawner::armed)
            .field("label", &Spawner::label)
            .field("offset", &Spawner::offset)
            .field("tint", &Spawner::tint)
            .field("target", &Spawner::target)
            .field("prefab", &Spawner::prefab)
            .field("points", &Spawner::points)
            .field("partner", &Spawner::partner)
            .op("fire", &Spawner::fire);
    }
};

// The directory is declared before the engine, so it is destroyed after it and the content root
// outlives its user.
struct FilesTest : testing::Test {
    TempDir dir;
    std::unique_ptr<Engine> e;
    std::vector<std::string> errors;

    void SetUp() override {
        EngineConfig cfg;
        cfg.contentRoot = dir.path();
        e = makeEngine(cfg);
        // Must come before the first load, since files name the component by its described name
        // and an unregistered one is refused as unknown.
        e->registry().add<Spawner>();
        // Keeps error lines only, in the order they are logged, so that a test can demand exactly
        // one message for a refusal.
        e->log().onLine = [this](Log::Level l, const std::string& t) {
            if (l == Log::Level::Error) errors.push_back(t);
        };
        // An output stream does not create missing directories, so both must exist before the
        // first write.
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
    }
    // Replaces a file that already exists. The stream is a temporary that closes at the end of the
    // statement, so the text is complete on disk before the caller loads it.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
};

// The target path starts at the template's own root name, not at a name in the scene. It therefore
// still resolves when a copy is called something else, as FirstMine is below.
const char* kMine = R"({
  "name": "Mine", "tag": "Obj Mine", "layer": 11,
  "components": [ { "type": "Spawner", "target": "Mine/Body", "label": "boom" } ],
  "children": [ { "name": "Body", "position": [0, 0.5, 0] } ]
})";

// The first object refers to Zone and FirstMine, which come later in the file, so references can
// only be resolved once the objects of the scene exist.
TEST_F(FilesTest, LoadsASceneWithTemplatesAndReferences) {
    write("templates/Mine.json", kMine);
    write("scenes/Water.json", R"({ "objects": [
      { "name": "Spawner", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [ { "type": "Spawner", "count": 3, "speed": 2.5, "armed": true, "offset": [1, 0, -1],
                          "tint": "#ff800080", "target": "Zone/Left", "prefab": { "template": "Mine" },
                          "points": ["Zone/Left", "Zone/Right"], "partner": "FirstMine" } ] },
      { "name": "Zone", "tag": "Game Zone", "children": [ { "name": "Left" }, { "name": "Right", "active": false } ] },
      { "name": "FirstMine", "use": "Mine", "position": [5, 0, 5] }
    ] })");
    ASSERT_TRUE(e->scenes().loadNow("Water")) << (errors.empty() ? "" : errors[0]);
    Scene& s = e->scene();
    Spawner* sp = s.findPath("Spawner")->getComponent<Spawner>();
    EXPECT_EQ(sp->count, 3);
    EXPECT_FLOAT_EQ(sp->speed, 2.5f);
    EXPECT_TRUE(sp->armed);
    // The second colour pair is 80 in hexadecimal, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(sp->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(sp->target.get(), s.findPath("Zone/Left"));
    ASSERT_EQ(sp->points.size(), 2u);
    // The second point is "Right", which the file makes inactive: a path finds inactive objects
    // too, and the list keeps the order of the file.
    EXPECT_FALSE(sp->points[1]->activeSelf());
    EXPECT_EQ(sp->prefab->name(), "Mine");
    EXPECT_EQ(sp->prefab->scene(), nullptr); // the stored template, not a scene object
    EXPECT_NEAR(s.findPath("Spawner")->eulerAngles().y, 90, 1e-3);

    GameObject* mine = s.findPath("FirstMine");
    // The path names the copy by its name in the scene, and the reference ends at the component on
    // it rather than at the object.
    EXPECT_EQ(sp->partner.get(), mine->getComponent<Spawner>());
    EXPECT_EQ(mine->tag(), "Obj Mine");
    EXPECT_EQ(mine->layer(), 11);
    EXPECT_EQ(mine->getComponent<Spawner>()->target.get(), mine->child(0)); // points into the copy
    EXPECT_NEAR(mine->child(0)->position().y, 0.5f, 1e-6);

    // Instantiating through the prefab field shows that the stored template carries its component
    // values and not just its name.
    GameObject* copy = s.instantiate(*sp->prefab, Vec3{9, 0, 9}, Quat::identity());
    EXPECT_EQ(copy->getComponent<Spawner>()->label, "boom");
    EXPECT_TRUE(errors.empty());
}

struct Broken {
    const char* name;
    const char* scene;
    const char* message; // the refusal names file, object path and field
};

class BrokenFiles : public FilesTest, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenFiles, AreRefusedWithOnePreciseMessage) {
    write("templates/Mine.json", kMine);
    write("templates/Loop.json",
          R"({ "name": "Loop", "children": [ { "name": "Inner", "use": "Loop2" } ] })");
    write("templates/Loop2.json",
          R"({ "name": "Loop2", "children": [ { "name": "Back", "use": "Loop" } ] })");
    write("scenes/Good.json", R"({ "objects": [ { "name": "Keep" } ] })");
    write("scenes/Bad.json", GetParam().scene);
    ASSERT_TRUE(e->scenes().loadNow("Good"));
    errors.clear();
    EXPECT_FALSE(e->scenes().loadNow("Bad"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
    EXPECT_EQ(e->scenes().activeSceneName(), "Good"); // nothing of the bad file was made
    EXPECT_NE(e->scene().findPath("Keep"), nullptr);
    EXPECT_EQ(e->scene().objectCount(), 1u);
}

std::string deep(int levels) {
    std::string s = R"({ "objects": [ )";
    for (int i = 0; i < levels; ++i)
        s += "[";
    for (int i = 0; i < levels; ++i)
        s += "]";
    return s + " ] }";
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, BrokenFiles,
    testing::Values(
        Broken{"UnknownComponent",
               R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawnr" } ] } ] })",
               "scenes/Bad.json: A: unknown component \"Spawnr\""},
        Broken{
            "UnknownField",
            R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Spawner", "cuont": 1 } ] } ] } ] })",
            "scenes/Bad.json: A/B: Spawner: unknown field \"cuont\""},
        Broken{
            "WrongKind",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "count": "three" } ] } ] })",
            "scenes/Bad.json: A: Spawner.count: expected integer"},
        Broken{"FloatForInt",
               R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "count": 1.5 } ] } ] })",
               "Spawner.count: expected integer"},
        Broken{
            "HugeInteger",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "count": 99999999999999999999 } ] } ] })",
            "Spawner.count: "},
        Broken{
            "HugeFloat",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "speed": 1e400 } ] } ] })",
            "scenes/Bad.json"},
        Broken{"HugePosition", R"({ "objects": [ { "name": "A", "position": [0, 1e30, 0] } ] })",
               "scenes/Bad.json: A: position: number out of range"},
        Broken{
            "PathToNowhere",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "target": "A/Missing" } ] } ] })",
            "scenes/Bad.json: A: Spawner.target: there is no object at \"A/Missing\""},
        Broken{
            "PathInList",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "points": ["A", "Nope"] } ] } ] })",
            "A: Spawner.points: there is no object at \"Nope\""},
        Broken{
            "ComponentMissing",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "partner": "B" } ] }, { "name": "B" } ] })",
            "A: Spawner.partner: \"B\" has no Spawner"},
        Broken{
            "MissingTemplate",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "prefab": { "template": "Shark" } } ] } ] })",
            "there is no template file templates/Shark.json"},
        Broken{"CyclicTemplates", R"({ "objects": [ { "name": "A", "use": "Loop" } ] })", "contains itself"},
        Broken{
            "BadColour",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "tint": "#12" } ] } ] })",
            "A: Spawner.tint: colours are"},
        Broken{"UnknownObjectKey", R"({ "objects": [ { "name": "A", "positon": [0, 0, 0] } ] })",
               "A: unknown key \"positon\""},
        Broken{"NoName", R"({ "objects": [ { "tag": "x" } ] })", "every object needs a \"name\""},
        Broken{"Truncated", R"({ "objects": [ { "name": "A", "components": [ { "type": "Spa)",
               "scenes/Bad.json: not valid JSON"},
        Broken{"NotAScene", R"([1, 2, 3])", "a scene file is { \"objects\": [ ... ] }"}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

TEST_F(FilesTest, DeeplyNestedFilesAreRefused) {
    write("scenes/Deep.json", deep(100000));
    EXPECT_FALSE(e->scenes().loadNow("Deep"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nested more than 64 levels deep"), std::string::npos) << errors[0];
    std::string objects = R"({ "objects": [ )";
    for (int i = 0; i < 40; ++i)
        objects += R"({ "name": "N", "children": [ )";
    for (int i = 0; i < 40; ++i)
        objects += "] }";
    write("scenes/Tall.json", objects + " ] }");
    EXPECT_FALSE(e->scenes().loadNow("Tall"));
    EXPECT_EQ(errors.size(), 2u);
}

// Chains of templates are bounded as a whole, not file by file: each of these is refused at once
// with a message, where unbounded they would overflow the stack or take gigabytes.
TEST_F(FilesTest, TemplateChainsAreBoundedInDepthNestingAndObjects) {
    struct Case {
        const char* name;
        std::function<std::string(int)> templ; // the text of template T<i>, using T<i+1>
        int count;
        const char* message;
    };
    auto nested = [](int i, int levels, const std::string& inner) {
        std::string s = "{ \"name\": \"T" + std::to_string(i) + "\", \"children\": [ ";
        for (int l = 1; l < levels; ++l)
            s += "{ \"name\": \"L\", \"children\": [ ";
        s += inner;
        for (int l = 1; l < levels; ++l)
            s += " ] }";
        return s + " ] }";
    };
    std::vector<Case> cases{
        {"Deep",
         [&](int i) {
             return nested(i, 28, R"({ "name": "Next", "use": "T)" + std::to_string(i + 1) + "\" }");
         },
         1000, "nest more than 64 levels deep"},
        {"Doubling",
         [&](int i) {
             std::string next = "T" + std::to_string(i + 1);
             return "{ \"name\": \"T" + std::to_string(i) +
                    "\", \"children\": [ { \"name\": \"A\", \"use\": \"" + next +
                    "\" }, { \"name\": \"B\", \"use\": \"" + next + "\" } ] }";
         },
         24, "makes more than 20000 objects"},
        {"Nested",
         [](int i) {
             return "{ \"name\": \"T" + std::to_string(i) + "\", \"use\": \"T" + std::to_string(i + 1) +
                    "\" }";
         },
         400, "templates are nested more than 32 deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "templates");
        std::filesystem::create_directories(dir / "templates");
        e->sceneFiles().reload();
        for (int i = 0; i < c.count; ++i)
            write("templates/T" + std::to_string(i) + ".json", c.templ(i));
        write("templates/T" + std::to_string(c.count) + ".json",
              "{ \"name\": \"T" + std::to_string(c.count) + "\" }");
        write("scenes/Chain.json", R"({ "objects": [ { "name": "Root", "use": "T0" } ] })");
        errors.clear();
        EXPECT_FALSE(e->scenes().loadNow("Chain"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        Status all = e->sceneFiles().checkAll();
        ASSERT_FALSE(all);
        EXPECT_NE(all.error().find(c.message), std::string::npos) << all.error();
    }
}

TEST_F(FilesTest, ALongChainOfTemplatesNamingTheNextInAFieldIsMadeOneAfterTheOther) {
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i)
        write("templates/T" + std::to_string(i) + ".json",
              "{ \"name\": \"T" + std::to_string(i) +
                  "\", \"components\": [ { \"type\": \"Spawner\", \"count\": " + std::to_string(i) +
                  ", \"prefab\": { \"template\": \"T" + std::to_string(i + 1) + "\" } } ] }");
    write("templates/T" + std::to_string(kCount) + ".json",
          "{ \"name\": \"T" + std::to_string(kCount) + "\" }");
    write(
        "scenes/Chain.json",
        R"({ "objects": [ { "name": "Root", "components": [ { "type": "Spawner", "prefab": { "template": "T0" } } ] } ] })");
    ASSERT_TRUE(e->scenes().loadNow("Chain")) << (errors.empty() ? "" : errors[0]);
    const GameObject* t = e->scene().findPath("Root")->getComponent<Spawner>()->prefab.get();
    int steps = 0;
    for (; t && t->getComponent<Spawner>(); ++steps) {
        EXPECT_EQ(t->getComponent<Spawner>()->count, steps);
        t = t->getComponent<Spawner>()->prefab.get();
    }
    EXPECT_EQ(steps, kCount); // every copy has its fields
}

TEST_F(FilesTest, AsyncLoadReadsFilesOnTheWorkerAndHoldsAtNineTenths) {
    write("templates/Mine.json", kMine);
    write("scenes/Start.json", R"({ "objects": [ { "name": "Menu" } ] })");
    write("scenes/Water.json", R"({ "objects": [ { "name": "A", "use": "Mine" },
      { "name": "B", "components": [ { "type": "Spawner", "prefab": { "template": "Mine" } } ] } ] })");
    ASSERT_TRUE(e->scenes().loadNow("Start"));
    auto op = e->scenes().loadSceneAsync("Water");
    // Set before the first frame runs, so the load cannot switch scenes while its progress is
    // being recorded.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        e->runFrames(1);
        seen.push_back(op->progress());
    }
    EXPECT_GT(seen[0], 0.0f);
    EXPECT_LT(seen[0], 0.9f);
    // Compared exactly: a finished load that is not allowed to activate rests at 0.9 itself, not
    // near it.
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_EQ(e->scenes().activeSceneName(), "Start");
    op->allowSceneActivation = true;
    e->runFrames(1);
    EXPECT_TRUE(op->isDone());
    // Body exists only in the template, so finding it shows that the template was read and copied
    // as well as the scene.
    EXPECT_NE(e->scene().findPath("A/Body"), nullptr);
}

TEST_F(FilesTest, ReloadReadsChangedFilesAgain) {
    write("scenes/Tune.json",
          R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "speed": 1 } ] } ] })");
    ASSERT_TRUE(e->scenes().loadNow("Tune"));
    write("scenes/Tune.json",
          R"({ "objects": [ { "name": "A", "components": [ { "type": "Spawner", "speed": 4 } ] } ] })");
    e->reloadScene();
    e->runFrames(1);
    EXPECT_FLOAT_EQ(e->scene().findPath("A")->getComponent<Spawner>()->speed, 4.0f);
}

TEST_F(FilesTest, CheckAllStopsAtTheFirstBadFile) {
    write("templates/Mine.json", kMine);
    write("scenes/A.json", R"({ "objects": [ { "name": "A", "use": "Mine" } ] })");
    EXPECT_TRUE(e->sceneFiles().checkAll());
    write("scenes/B.json", R"({ "objects": [ { "name": "B", "use": "Mien" } ] })");
    Status s = e->sceneFiles().checkAll();
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("scenes/B.json: B: there is no template file templates/Mien.json"),
              std::string::npos)
        << s.error();
}
} // namespace
