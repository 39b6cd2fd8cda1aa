// The real pirate scene played by the automatic player until it takes a token: the big wave
// rises, the water is cleared of what lay on it (warning marks, balls, mines, wood, sharks
// within its reach) and the pirate comes through the shielded moment unharmed.
#include "app/Game.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct Seen {
    Ref<GameObject> obj;
    std::string what;
};

TEST(PirateToken, APickUpRaisesTheWaveAndTheWaveClearsTheWater) {
    // Not every game reaches a token: the first seed whose game does is played out.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        TempDir dir;
        Options o;
        o.headless = true;
        o.scene = "Pirate_Survival";
        o.bot = true;
        o.seed = seed;
        o.seedGiven = true;
        o.dataDir = (dir / "data").string();
        Game game(o);
        ASSERT_TRUE(game.init());
        Engine& e = game.engine();
        e.log().toStderr = false;
        Scene& s = e.scene();

        GameObject* wave = nullptr;
        while (!wave && e.time().unscaledTime() < 120 && s.findPath("Pirate")) {
            e.frame();
            for (auto& r : s.roots())
                if (r->name() == "BigWave") wave = r.get();
        }
        if (!wave) continue;

        // What lies on the water as the wave rises, and the sharks out within its reach.
        Vec3 from = wave->position();
        std::vector<Seen> before;
        for (auto& r : s.roots())
            for (const char* kind : {"Warning", "Mine", "Wood"})
                if (r->name() == kind) before.push_back({Ref<GameObject>(r.get()), kind});
        int sharks = 0;
        for (int lane = 1; lane <= 4; ++lane)
            for (const char* m : {"", " M"}) {
                std::string path =
                    "Sharks/Lane " + std::to_string(lane) + "/Shark " + std::to_string(lane) + m;
                GameObject* shark = s.findPath(path);
                ASSERT_NE(shark, nullptr) << path;
                Vec3 at = shark->position();
                if (shark->activeSelf() && std::fabs(at.x - from.x) < 150 && std::fabs(at.z - from.z) < 150) {
                    before.push_back({Ref<GameObject>(shark), "shark"});
                    ++sharks;
                }
            }
        Ref<GameObject> pirate(s.findPath("Pirate"));
        ASSERT_TRUE(s.findPath("Main Camera/Overlay/Flash")->activeSelf());

        e.runSeconds(2);
        for (const Seen& b : before) {
            if (b.what == "shark") {
                EXPECT_FALSE(b.obj->activeSelf()) << "seed " << seed << ": a shark still swims";
            } else {
                EXPECT_FALSE(b.obj) << "seed " << seed << ": a " << b.what << " is still on the water";
            }
        }
        EXPECT_TRUE(pirate) << "seed " << seed << ": the pirate did not come through its shield";
        EXPECT_EQ(e.log().errorCount(), 0);
        RecordProperty("seed", static_cast<int>(seed));
        RecordProperty("cleared", static_cast<int>(before.size()));
        RecordProperty("sharks", sharks);
        return;
    }
    FAIL() << "no game of seeds 1 to 12 reached a token";
}
} // namespace
