// The real pirate scene after the start: the ships fire, warnings show under the pirate, balls
// fall onto them and splash, and nothing of a volley is left lying about.
#include "app/Game.h"
#include "engine/internal/Trace.h"
#include "engine/media/SpriteRenderer.h"
#include "pirate/Ship_Foam_Offset.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {
TEST(PirateHazards, AfterTheStartWarningsAndBallsLandAndSplash) {
    TempDir dir;
    // Started, then sailing back and forth across the water so the volleys keep coming.
    std::string script = "0.5 click Canvas/Start\n";
    for (int i = 0; i < 7; ++i)
        script += std::to_string(2.6 + 1.4 * i) + (i % 2 ? " tap 1000 380\n" : " tap 280 380\n");
    std::ofstream(dir / "input.txt") << script;
    Options o;
    o.headless = true;
    o.scene = "Pirate_Survival";
    o.seed = 3; // a game whose first mine lies off the sailed line
    o.seedGiven = true;
    o.dataDir = (dir / "data").string();
    o.inputFile = (dir / "input.txt").string();
    Game game(o);
    ASSERT_TRUE(game.init());
    Engine& e = game.engine();
    e.log().toStderr = false;
    std::map<std::string, int> created, removed;
    std::vector<std::string> sounds;
    e.trace().listener = [&](const nlohmann::ordered_json& j) {
        if (j["ev"] == "create") created[j.value("name", std::string())]++;
        if (j["ev"] == "remove") removed[j.value("name", std::string())]++;
        if (j["ev"] == "sound") sounds.push_back(j.value("clip", std::string()));
    };
    // Before the start nothing is fired.
    while (e.time().unscaledTime() < 0.45)
        e.frame();
    ASSERT_EQ(created["Warning"], 0);
    // The first warning 2 s after the spawner's first frame (2.4 s for a single shot).
    double firstWarning = -1;
    while (e.time().unscaledTime() < 12) {
        e.frame();
        if (firstWarning < 0 && created["Warning"] > 0) firstWarning = e.time().unscaledTime();
    }
    EXPECT_GT(firstWarning, 2.4);
    EXPECT_LT(firstWarning, 3.0);
    EXPECT_GE(created["Warning"], 3);
    EXPECT_GE(created["CannonBall"], 3);
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), "cannon_shot"), 2);
    // Balls landed: each splashed on its warning or blew up what it met, and was heard.
    EXPECT_GE(created["Splash"] + created["Explosion"], 1);
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), "splash") +
                  std::count(sounds.begin(), sounds.end(), "explosion"),
              1);
    // Landed balls take their warnings with them and the effects remove themselves.
    EXPECT_GE(removed["CannonBall"], created["CannonBall"] - 3);
    EXPECT_GE(removed["Warning"], created["Warning"] - 3);
    EXPECT_GE(removed["Splash"], created["Splash"] - 1);
    EXPECT_LE(game.engine().scene().objectCount(), 400u);
    EXPECT_EQ(e.log().errorCount(), 0);
    // The foam along each ship's hull scrolls with game time.
    for (const char* ship : {"Ship Ruvo", "Ship Tasi"}) {
        GameObject* foam = e.scene().findPath(std::string(ship) + "/Foam");
        ASSERT_NE(foam, nullptr) << ship;
        ASSERT_NE(foam->getComponent<Ship_Foam_Offset>(), nullptr) << ship;
        EXPECT_GT(foam->getComponent<SpriteRenderer>()->textureOffset.x, 1) << ship;
    }
}
} // namespace
