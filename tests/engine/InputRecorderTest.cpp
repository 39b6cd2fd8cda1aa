// A recording of fed input reads back as an input script that feeds the same events in the
// same frames, and the trace shows each event as it is fed.
#include "engine/host/InputRecorder.h"
#include "engine/host/InputScript.h"
#include "engine/internal/Trace.h"
#include "engine/ui/ScreenInterface.h"

#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
// What the trace says about input, one line per event.
std::vector<std::string> tracedInput(Engine& e, const std::function<void(Engine&)>& drive) {
    std::vector<std::string> seen;
    e.trace().listener = [&](const Trace::Json& j) {
        if (j["ev"] == "input") seen.push_back(std::to_string(j["frame"].get<uint64_t>()) + " " + j.dump());
    };
    drive(e);
    e.trace().listener = nullptr;
    return seen;
}

// A device: feeds its events in the input phase of the frames it is given, as the window does.
struct Feeder : EngineSystem {
    std::function<void(uint64_t frame, Input&)> feed;
    void input(Scene& s) override { feed(s.time().frameCount(), s.input()); }
};

TEST(InputRecorder, ARecordingReplaysTheSameEventsInTheSameFrames) {
    TempDir dir;
    std::string file = (dir / "rec.txt").string();
    std::vector<std::string> live, replayed;
    {
        auto e = makeEngine();
        e->screen().setWindowSize(800, 450);
        loadScene(*e, [](Scene&) {});
        auto rec = InputRecorder::open(*e, file, "Test", 9);
        ASSERT_TRUE(rec) << rec.error();
        e->addSystem(std::move(rec.value()));
        auto feeder = std::make_unique<Feeder>();
        uint64_t start = e->time().frameCount();
        feeder->feed = [start](uint64_t frame, Input& in) {
            if (frame == start + 3) {
                in.pointerDown({100, 400}, 0);
                in.pointerUp({100, 400}, 0); // the same frame: the release waits a frame
            } else if (frame == start + 5) {
                in.key("left shift", true);
                in.pointerMove({120.5f, 10}, 1);
            } else if (frame == start + 7) {
                in.pointerMove({300, 200}, 0);
                in.wheel({0, -2.5f}); // the wheel turned where the mouse is
            } else if (frame == start + 9) {
                in.key("left shift", false);
            }
        };
        e->addSystem(std::move(feeder));
        live = tracedInput(*e, [](Engine& en) { en.runFrames(12); });
    }
    ASSERT_EQ(live.size(), 7u);
    EXPECT_NE(live[5].find(R"("what":"wheel","x":300.0,"y":250.0,"notches":-2.5)"), std::string::npos)
        << live[5];
    EXPECT_NE(live[0].find(R"("what":"down","x":100.0,"y":50.0,"finger":0)"), std::string::npos) << live[0];

    ScriptSettings settings;
    auto events = InputScript::load(file, &settings);
    ASSERT_TRUE(events) << events.error();
    EXPECT_EQ(settings.seed, 9u);
    EXPECT_EQ(settings.scene, "Test");
    EXPECT_EQ(settings.window, (std::pair{800, 450}));
    auto e = makeEngine();
    e->screen().setWindowSize(800, 450);
    loadScene(*e, [](Scene&) {});
    e->addSystem(std::make_unique<InputScript>(std::move(events.value()), 800, 450));
    replayed = tracedInput(*e, [](Engine& en) { en.runFrames(12); });
    EXPECT_EQ(replayed, live);
}
TEST(InputRecorder, NamesWithQuotesBackslashesAndSpacesReadBackAndTheEndIsNoted) {
    TempDir dir;
    std::string file = (dir / "rec.txt").string();
    const std::vector<std::string> keys = {"a\"b", "\"", "\\", "left shift", "#", "x\\\"y z", "\\n"};
    {
        auto e = makeEngine();
        loadScene(*e, [](Scene&) {});
        auto rec = InputRecorder::open(*e, file, "Odd \"Scene\" \\ #1", 1);
        ASSERT_TRUE(rec) << rec.error();
        InputRecorder& recorder = e->addSystem(std::move(rec.value()));
        auto feeder = std::make_unique<Feeder>();
        feeder->feed = [&keys](uint64_t frame, Input& in) {
            if (frame <= keys.size()) in.key(keys[frame - 1], true);
        };
        e->addSystem(std::move(feeder));
        e->runFrames(10);
        EXPECT_TRUE(recorder.finish());
    }
    ScriptSettings settings;
    auto events = InputScript::load(file, &settings);
    ASSERT_TRUE(events) << events.error();
    EXPECT_EQ(settings.scene, "Odd \"Scene\" \\ #1");
    EXPECT_EQ(settings.endFrame, 10u);
    std::vector<std::string> read;
    for (auto& ev : events.value())
        read.push_back(ev.key);
    EXPECT_EQ(read, keys);
}
} // namespace
