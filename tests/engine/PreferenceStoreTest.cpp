// The preference store against a real SQLite file in a temporary folder.
#include "engine/PreferenceStore.h"

#include "engine/Log.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace {
struct PrefsTest : testing::Test {
    TempDir dir;
    Log log;
    std::vector<std::string> lines;
    void SetUp() override {
        log.toStderr = false;
        log.onLine = [this](Log::Level, const std::string& t) { lines.push_back(t); };
    }
    std::filesystem::path file() const { return dir / "prefs.sqlite3"; }
};

TEST_F(PrefsTest, DefaultsForAbsentKeysAndOtherKinds) {
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    EXPECT_EQ(p.getInt("ShowAd"), 0);
    EXPECT_EQ(p.getInt("ShowAd", 7), 7);
    EXPECT_EQ(p.getString("NewName", "AAA"), "AAA");
    p.setFloat("sharkVelocity", 12.5f);
    p.setString("name", "RUV");
    // A value stored under another kind reads as the caller's default.
    EXPECT_EQ(p.getInt("sharkVelocity", -1), -1);
    EXPECT_EQ(p.getString("sharkVelocity", "x"), "x");
    EXPECT_FLOAT_EQ(p.getFloat("name", 3), 3);
    EXPECT_FLOAT_EQ(p.getFloat("sharkVelocity"), 12.5f);
}

TEST_F(PrefsTest, ValuesSurviveAReopenAndOnlyCommittedOnesReachTheFile) {
    {
        PreferenceStore p;
        ASSERT_TRUE(p.open(file(), &log));
        p.setInt("RuvoScore", 3);
        p.setFloat("bulletDamage", 0.25f);
        p.setString("leaderboard[0].name", "A'B\"; DROP TABLE prefs;--");
        ASSERT_TRUE(p.commit());
        p.setInt("RuvoScore", 4);
        p.deleteKey("bulletDamage");
        // Not committed yet: another reader sees the last commit.
        PreferenceStore other;
        ASSERT_TRUE(other.open(file(), &log));
        EXPECT_EQ(other.getInt("RuvoScore"), 3);
        EXPECT_FLOAT_EQ(other.getFloat("bulletDamage"), 0.25f);
    } // destruction commits the rest
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    EXPECT_EQ(p.getInt("RuvoScore"), 4);
    EXPECT_FALSE(p.hasKey("bulletDamage"));
    EXPECT_EQ(p.getString("leaderboard[0].name"), "A'B\"; DROP TABLE prefs;--");
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, ACorruptFileIsMovedAsideWithOneLogLine) {
    {
        std::ofstream f(file(), std::ios::binary);
        f << "this is not a database, just some bytes that happen to be here...............";
    }
    PreferenceStore p;
    EXPECT_TRUE(p.open(file(), &log)); // a fresh store is in use
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved it to"), std::string::npos) << lines[0];
    EXPECT_EQ(p.getInt("ShowAd", 5), 5);
    p.setInt("ShowAd", 1);
    EXPECT_TRUE(p.commit());
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(PrefsTest, AnUnusableFolderLeavesTheStoreInMemory) {
    { std::ofstream(dir / "blocker") << "x"; } // a file where the folder should be
    PreferenceStore p;
    EXPECT_FALSE(p.open(dir / "blocker" / "prefs.sqlite3", &log));
    EXPECT_EQ(lines.size(), 1u);
    p.setInt("a", 1);
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_TRUE(p.commit());
}

TEST_F(PrefsTest, TheFrameLoopCommitsEachFramesWritesTogether) {
    auto e = makeEngine();
    ASSERT_TRUE(e->prefs().open(file(), &e->log()));
    struct Writer : Behaviour {
        void update() override {
            scene().prefs().setInt("frame", static_cast<int>(scene().time().frameCount()));
            scene().prefs().setInt("twice", static_cast<int>(scene().time().frameCount()) * 2);
        }
    };
    loadScene(*e, [](Scene& s) { s.createObject("W")->addComponent<Writer>(); });
    e->runFrames(3);
    EXPECT_FALSE(e->prefs().hasPendingWrites());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'twice'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 6);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}
} // namespace
