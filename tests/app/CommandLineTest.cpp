// The command line and the headless runner as a player's tools see them.
#include "app/CommandLine.h"

#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {
TEST(CommandLine, ParsesEveryOption) {
    auto o = parseCommandLine({"--headless", "--scene", "Play_Menu", "--seed", "7", "--step", "0.02",
                               "--frames", "30", "--window", "800x450", "--data-dir", "/tmp/x", "--input",
                               "in.txt", "--trace", "-", "--players", "1"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scene, "Play_Menu");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_FLOAT_EQ(o->step, 0.02f);
    EXPECT_EQ(*o->frames, 30u);
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 450);
    EXPECT_EQ(o->traceFile, "-");
    EXPECT_EQ(o->players, 1);
    EXPECT_EQ(parseCommandLine({})->players, 0) << "the stored choice unless given";
}

TEST(CommandLine, RefusesBadArguments) {
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--seed"},
                                               {"--seed", "-1"},
                                               {"--step", "0"},
                                               {"--step", "abc"},
                                               {"--seconds", "nan"},
                                               {"--frames", "1.5"},
                                               {"--window", "800"},
                                               {"--window", "8x8"},
                                               {"--seconds", "1", "--frames", "2"},
                                               {"--bogus"},
                                               {"--scene", ""},
                                               {"--device-model"},
                                               {"--ad-unit", ""},
                                               {"--players"},
                                               {"--players", "3"},
                                               {"--players", "0"},
                                               // Numbers that pass as doubles and break later: a step that is
                                               // 0 as a float, times whose frame counts overflow.
                                               {"--step", "1e-300"},
                                               {"--step", "1e-30"},
                                               {"--seconds", "1e308"},
                                               {"--seconds", "1e10"},
                                               {"--screenshot", "x.png@1e308"}}) {
        auto o = parseCommandLine(bad);
        EXPECT_FALSE(o) << bad[0];
        if (!o) {
            EXPECT_FALSE(o.error().empty());
        }
    }
}

TEST(Runner, AWindowWithoutADisplayIsRefusedWithWhatToDoInstead) {
    // SDL's stand-ins for a display show nothing: a windowed run on one would play unseen for ever.
    for (const char* driver : {"offscreen", "dummy"}) {
        GameRun r = runShell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=") + driver +
                             " \"$GAME\" --scene Empty --frames 5 2>&1");
        const std::string& out = r.out;
        EXPECT_EQ(r.status, 2) << driver << ": " << out;
        EXPECT_NE(out.find("run with --headless, or under xvfb-run"), std::string::npos) << out;
        EXPECT_NE(out.find("pirate-copters: no window can be opened"), std::string::npos) << out;
    }
}

TEST(Runner, HeadlessTraceIsJsonLinesWithTimeFrameAndEvent) {
    TempDir dir;
    auto [out, status] =
        runGame("--headless --frames 10 --trace - --scene Empty --data-dir " + dir.path().string());
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line); // throws (and fails the test) on a bad line
        EXPECT_TRUE(j.contains("t") && j.contains("frame") && j.contains("ev")) << line;
        ++count;
    }
    ASSERT_GE(count, 1);
    EXPECT_EQ(nlohmann::json::parse(out.substr(0, out.find('\n')))["ev"], "scene");
}

TEST(Runner, BadArgumentsExitWithStatusTwo) {
    EXPECT_EQ(runGame("--headless --frames x").status, 2);
    EXPECT_EQ(runGame("--headless --scene NoSuchScene --frames 1").status, 2);
    TempDir dir;
    std::string script = (dir / "bad.txt").string();
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fputs("0 tap 1\n", f);
    std::fclose(f);
    EXPECT_EQ(runGame("--headless --frames 1 --input " + script).status, 2);
    EXPECT_EQ(runGame("--headless --frames 1 --safe-area 1,2,3").status, 2);
    EXPECT_EQ(runGame("--headless --frames 1 --input " + dir.path().string()).status, 2); // a folder
    EXPECT_EQ(runGame("--headless --frames 1 --step 1e-300").status, 2);
    EXPECT_EQ(runGame("--headless --seconds 1e308").status, 2);
    EXPECT_EQ(runGame("--help").status, 0);
}

// Whatever goes wrong, each line the program writes to standard error starts with its name: a
// refused argument, a missing scene, a folder that is not the game's content, an unreadable input
// script, and a store that cannot be opened (the run goes on, its log line says why).
TEST(Runner, EveryErrorLineStartsWithTheProgramsName) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--bogus", "unknown option"},
        {"--headless --frames 1 --scene NoSuchScene" + data, "no scene named"},
        {"--headless --check-content --content " + dir.path().string(), "it is not the game's content"},
        {"--headless --frames 1 --input " + (dir / "missing.txt").string() + data, "input script"},
        {"--headless --frames 1 --scene Empty --data-dir /proc/no-such-folder", "preferences"},
    };
    for (const Case& c : cases) {
        const std::string out = runShell("\"$GAME\" " + c.args + " 2>&1 >/dev/null").out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ":\n" << out;
        std::istringstream lines(out);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_EQ(line.rfind("pirate-copters: ", 0), 0u) << c.args << ": " << line;
        EXPECT_GE(count, 1) << c.args;
    }
}

TEST(Runner, ATraceThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    auto [out, status] = runGame(
        "--headless --frames 200 --scene Empty --trace /dev/full --data-dir " + dir.path().string(), true);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("the trace could not be written to /dev/full: No space left on device"),
              std::string::npos)
        << out;
}

TEST(Runner, ChangesLostAtExitAreOneLineInTheTraceAndTheExitStatusIsOne) {
    TempDir dir;
    std::filesystem::path store = dir / "data" / "prefs.sqlite3";
    {
        PreferenceStore p;
        ASSERT_TRUE(p.open(store, nullptr));
        p.setInt("VibrationDisabled", 0);
        ASSERT_TRUE(p.close());
    }
    sqlite3* other = nullptr; // another program holds the write lock for the whole run
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The game writes as the scene starts (a counted visit) and on the start control.
    std::ofstream(dir / "start.txt") << "0.1 click Canvas/Start\n";
    std::string trace = (dir / "trace.jsonl").string();
    auto [out, status] =
        runGame("--headless --scene Pirate_Survival --frames 30 --input " + (dir / "start.txt").string() +
                " --data-dir " + (dir / "data").string() + " --trace " + trace);
    sqlite3_close(other);
    EXPECT_EQ(status, 1);
    std::ifstream in(trace);
    std::string line;
    std::vector<std::string> storeLines;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j["ev"] == "log" && j["text"].get<std::string>().rfind("preferences:", 0) == 0)
            storeLines.push_back(j["text"]);
    }
    ASSERT_EQ(storeLines.size(), 2u); // the first failure in a frame, and what the exit lost
    EXPECT_NE(storeLines[0].find("database is locked"), std::string::npos) << storeLines[0];
    EXPECT_NE(storeLines[1].find("failed (database is locked): 2 changes of this run are lost"),
              std::string::npos)
        << storeLines[1];
}

TEST(Runner, ChecksTheProjectsContentAndRefusesBrokenContent) {
    auto [out, status] = runGame(std::string("--check-content --content ") + GAME_SOURCE_DIR + "/content");
    EXPECT_EQ(status, 0) << out;
    TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    // The broken file is the main menu itself: a folder without that file is refused for its
    // absence, which would hide the component error.
    std::FILE* f = std::fopen((dir / "scenes" / "Principal_Menu.json").c_str(), "w");
    std::fputs(R"({ "objects": [ { "name": "A", "components": [ { "type": "NoSuchThing" } ] } ] })", f);
    std::fclose(f);
    auto [why, broken] = runGame("--check-content --content " + dir.path().string(), true);
    EXPECT_EQ(broken, 1);
    EXPECT_NE(why.find("unknown component \"NoSuchThing\""), std::string::npos) << why;
}

// Content that reads well file by file but that the game cannot use.
TEST(Runner, CheckContentRefusesWhatTheGameCannotUse) {
    auto menu = [](const std::string& target) {
        return R"({ "objects": [ { "name": "Loader", "components": [ { "type": "LoadSceneScript" } ] },
          { "name": "Play", "components": [ { "type": "Button", "onClick": [ { "target": "Loader", "op": "LoadScene",
            "arg": ")" +
               target + R"(" } ] } ] } ] })";
    };
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* message; // empty: the content is fine
    };
    const std::string headerOnly("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10", 24);
    // A path of 20,000 segments: a minute of rasterising.
    std::string longPath = "M 0 0";
    for (int i = 0; i < 20000; ++i)
        longPath += " L " + std::to_string(i * 7919 % 1000) + " " + std::to_string(i * 104729 % 1000);
    const std::string complex =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000"><path d=")" + longPath +
        R"( Z" fill="#f00"/></svg>)";
    for (
        const Case& c : std::vector<Case>{
            {"Fine",
             {{"scenes/Principal_Menu.json", menu("Other")}, {"scenes/Other.json", R"({ "objects": [] })"}},
             ""},
            {"Empty", {}, "has no scenes/Principal_Menu.json"},
            {"Foreign",
             {{"scenes/Level1.json", R"({ "objects": [] })"}},
             "has no scenes/Principal_Menu.json"},
            {"TypoInATarget",
             {{"scenes/Principal_Menu.json", menu("Othr")}, {"scenes/Other.json", R"({ "objects": [] })"}},
             "Play: Button.onClick: LoadScene names the scene \"Othr\", which has no file scenes/Othr.json"},
            {"HeaderOnlyPicture",
             {{"scenes/Principal_Menu.json", menu("Principal_Menu")}, {"sprites/icon.png", headerOnly}},
             "icon.png: cannot be decoded as a picture"},
            {"APictureTooComplexToDraw",
             {{"scenes/Principal_Menu.json", menu("Principal_Menu")}, {"sprites/tangle.svg", complex}},
             "sprites/tangle.svg: has shapes of 20001 points, more than the 4000 a picture may have"},
            {"NotAWebAddress",
             {{"scenes/Principal_Menu.json",
               R"({ "objects": [ { "name": "Games", "components": [ { "type": "UrlOpen" },
                  { "type": "Button", "onClick": [ { "target": ".", "op": "openUrl", "arg": "file:///etc/shadow" } ] } ] } ] })"}},
             "Games: Button.onClick: openUrl is given \"file:///etc/shadow\", which is not a web address"},
            // A key given twice: a JSON reader keeps the last one without a word.
            {"KeyTwiceInAScene",
             {{"scenes/Principal_Menu.json",
               R"({ "objects": [ { "name": "A" }, { "name": "B", "components": [ { "type": "Button", "type": "Image" } ] } ] })"}},
             "scenes/Principal_Menu.json: objects[1].components[0].type: the key is given twice"},
            {"KeyTwiceInASound",
             {{"scenes/Principal_Menu.json", menu("Principal_Menu")},
              {"sounds/beep.json",
               R"({ "volume": 0.5, "parts": [ { "wave": "sine", "duration": 0.1, "frequency": 440 } ], "volume": 4 })"}},
             "beep.json: volume: the key is given twice"},
        }) {
        TempDir dir;
        for (auto& [rel, text] : c.files) {
            std::filesystem::create_directories((dir / rel).parent_path());
            std::ofstream(dir / rel, std::ios::binary) << text;
        }
        auto [out, status] = runGame("--check-content --content " + dir.path().string(), true);
        EXPECT_EQ(status, *c.message ? 1 : 0) << c.name << ": " << out;
        if (*c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        }
    }
}
TEST(Runner, ALoopingLinkInTheContentIsRefusedWithItsNameByTheCheckAndTheGame) {
    for (const char* folder : {"scenes", "sprites", "templates"}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/Principal_Menu.json") << R"({ "objects": [] })";
        std::filesystem::create_directories(dir / folder);
        std::filesystem::create_symlink("loop.json", dir / folder / "loop.json");
        const std::string named = (dir / folder / "loop.json").string() + " cannot be read";
        auto [why, status] = runGame("--check-content --content " + dir.path().string(), true);
        EXPECT_EQ(status, 1) << folder << ": " << why;
        EXPECT_NE(why.find(named), std::string::npos) << why;
        auto [gameWhy, gameStatus] = runGame("--headless --frames 1 --data-dir " + (dir / "data").string() +
                                                 " --content " + dir.path().string(),
                                             true);
        EXPECT_EQ(gameStatus, 2) << folder << ": " << gameWhy;
        EXPECT_NE(gameWhy.find(named), std::string::npos) << gameWhy;
        EXPECT_EQ(std::count(gameWhy.begin(), gameWhy.end(), '\n'), 1) << "one line: " << gameWhy;
    }
}
} // namespace

#include "app/Game.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Device.h"

TEST(Runner, DeviceAndAdvertisingSettingsReachTheServices) {
    TempDir dir;
    auto o = parseCommandLine({"--headless", "--device-model", "iPad Pro", "--safe-area", "10,20,1200,680",
                               "--ad-unit", "unit-7", "--ad-fail", "--data-dir", dir.path().string()});
    ASSERT_TRUE(o) << o.error();
    Game game(o.value());
    ASSERT_TRUE(game.init());
    Device& d = game.engine().device();
    EXPECT_EQ(d.model(), "iPad Pro");
    EXPECT_EQ(d.safeArea().x, 10);
    EXPECT_EQ(d.safeArea().height, 680);
    EXPECT_EQ(game.engine().ads().settings.interstitialUnitId, "unit-7");
    EXPECT_TRUE(game.engine().ads().settings.failLoads);
}
