// The preference store against a real SQLite file in a temporary folder.
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// Files moved aside in a folder.
std::vector<std::filesystem::path> movedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        // A moved store may take its -wal and -shm companions along. Skipping them makes one
        // damaged file count as one entry.
        if (n.find(".corrupt-") != std::string::npos && n.find("-wal") == std::string::npos &&
            n.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Another program's connection to the same file.
struct OtherProgram {
    // The destructor closes this, so a test that closes it earlier must set it back to null:
    // sqlite3_close ignores null but must not get the same handle twice.
    sqlite3* db = nullptr;
    explicit OtherProgram(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db); }
    ~OtherProgram() { sqlite3_close(db); }
    // Returns the SQLite result code for the caller to check. Rows of a SELECT are dropped, as no
    // callback is given, and with no busy timeout set a lock conflict fails at once.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// googletest builds a new fixture for each test, so every test starts with its own folder and no
// logged lines. Checks on the size of lines therefore also prove silence, not just wording.
struct PrefsTest : testing::Test {
    TempDir dir;
    Log log;
    std::vector<std::string> lines;
    void SetUp() override {
        log.toStderr = false;
        // Stores local to a test body are destroyed before the fixture, so whatever they log on
        // the way out still finds this vector alive.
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
    // The reads under the wrong kind above left the stored value as it was.
    EXPECT_FLOAT_EQ(p.getFloat("sharkVelocity"), 12.5f);
}

TEST_F(PrefsTest, ValuesSurviveAReopenAndOnlyCommittedOnesReachTheFile) {
    {
        PreferenceStore p;
        ASSERT_TRUE(p.open(file(), &log));
        p.setInt("RuvoScore", 3);
        p.setFloat("bulletDamage", 0.25f);
        // Pasted unescaped into a statement, the single quote would end the SQL literal early. The
        // text must come back unchanged after the reopen.
        p.setString("leaderboard[0].name", "A'B\"; DROP TABLE prefs;--");
        ASSERT_TRUE(p.commit());
        // One overwrite and one delete stay pending here. A second store must still find 3 and
        // 0.25, while the reopen after destruction must find 4 and no bulletDamage.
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

TEST_F(PrefsTest, WritingWhatIsHeldAlreadyCostsNoSave) {
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    p.setFloat("sharkVelocity", 12.5f);
    p.setInt("ShowAd", 2);
    p.setString("NewName", "BOT");
    ASSERT_TRUE(p.commit());
    const int saves = p.saveStats().attempts;
    p.setFloat("sharkVelocity", 12.5f); // the same again: nothing to save
    p.setInt("ShowAd", 2);
    p.setString("NewName", "BOT");
    EXPECT_FALSE(p.hasPendingWrites());
    // Another kind, another value, -0 for 0, or a value deleted meanwhile is a change.
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case changes[] = {
        {"another kind", [&] { p.setInt("sharkVelocity", 12); }},
        {"another value", [&] { p.setInt("ShowAd", 3); }},
        {"-0 for 0", [&] { p.setFloat("zero", 0.0f), (void)p.commit(), p.setFloat("zero", -0.0f); }},
        {"written back after a delete",
         [&] { p.deleteKey("NewName"), (void)p.commit(), p.setString("NewName", "BOT"); }},
    };
    for (const Case& c : changes) {
        c.write();
        EXPECT_TRUE(p.hasPendingWrites()) << c.what;
        ASSERT_TRUE(p.commit());
    }
    EXPECT_GT(p.saveStats().attempts, saves);
    PreferenceStore again;
    ASSERT_TRUE(again.open(file(), &log));
    EXPECT_EQ(again.getInt("sharkVelocity"), 12);
    EXPECT_EQ(again.getInt("ShowAd"), 3);
    EXPECT_TRUE(std::signbit(again.getFloat("zero", 1)));
    EXPECT_EQ(again.getString("NewName"), "BOT");
}

TEST_F(PrefsTest, ACountIsAddedToWhatTheFileHoldsAtTheSaveInTheOrderOfTheWrites) {
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    p.setInt("RuvoScore", 5);
    ASSERT_TRUE(p.commit());
    OtherProgram other(file()); // another copy of the game, saving meanwhile
    struct Case {
        const char* what;
        const char* otherSaves; // between this run's reading and its save
        std::function<void()> writes;
        int expected;
    } cases[] = {
        {"added to the other's count", "UPDATE prefs SET value = 9 WHERE key = 'RuvoScore'",
         [&] { p.addInt("RuvoScore", 1, 0, 0, INT_MAX); }, 10},
        {"a reset, then a win", "UPDATE prefs SET value = 20 WHERE key = 'RuvoScore'",
         [&] { p.setInt("RuvoScore", 0), p.addInt("RuvoScore", 1, 0, 0, INT_MAX); }, 1},
        {"a win, then a reset", "UPDATE prefs SET value = 30 WHERE key = 'RuvoScore'",
         [&] { p.addInt("RuvoScore", 1, 0, 0, INT_MAX), p.setInt("RuvoScore", 0); }, 0},
        {"at the top, stays there", "UPDATE prefs SET value = 2147483647 WHERE key = 'RuvoScore'",
         [&] { p.addInt("RuvoScore", 3, 0, 0, INT_MAX); }, INT_MAX},
        {"the other's negative value counts from 0", "UPDATE prefs SET value = -4 WHERE key = 'RuvoScore'",
         [&] { p.addInt("RuvoScore", 2, 0, 0, INT_MAX); }, 2},
        {"deleted by the other", "DELETE FROM prefs WHERE key = 'RuvoScore'",
         [&] { p.addInt("RuvoScore", 1, 0, 0, INT_MAX); }, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(other.exec(c.otherSaves), SQLITE_OK) << c.what;
        c.writes();
        ASSERT_TRUE(p.commit()) << c.what;
        EXPECT_EQ(p.getInt("RuvoScore"), c.expected) << c.what << ": this run's view";
        PreferenceStore again;
        ASSERT_TRUE(again.open(file(), &log));
        EXPECT_EQ(again.getInt("RuvoScore"), c.expected) << c.what << ": the file";
    }
}

TEST_F(PrefsTest, AFileLetGoAndReplacedMeanwhileTakesThisRunsChangesAtTheNextSave) {
    // A browser tab's store: while it lets its file go, the file is replaced by the copy another
    // tab saved (a new file in its place), or is gone; taken up again, the save merges into it.
    const std::filesystem::path theirs = dir / "theirs.sqlite3";
    {
        PreferenceStore other;
        ASSERT_TRUE(other.open(theirs, &log));
        other.setInt("RuvoScore", 9);
        other.setString("TheirName", "TWO");
        ASSERT_TRUE(other.close());
    }
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    p.setInt("RuvoScore", 5);
    ASSERT_TRUE(p.commit());
    p.addInt("RuvoScore", 1, 0, 0, INT_MAX);
    p.setString("MyName", "ONE");
    p.letGo();
    EXPECT_FALSE(p.commit()) << "no save while the file is let go";
    EXPECT_TRUE(p.hasPendingWrites());
    std::filesystem::rename(theirs, file());
    ASSERT_TRUE(p.takeUp());
    ASSERT_TRUE(p.commit());
    EXPECT_FALSE(p.hasPendingWrites());
    EXPECT_EQ(p.getInt("RuvoScore"), 10);
    {
        PreferenceStore again;
        ASSERT_TRUE(again.open(file(), &log));
        EXPECT_EQ(again.getInt("RuvoScore"), 10) << "added to the other tab's count";
        EXPECT_EQ(again.getString("TheirName"), "TWO");
        EXPECT_EQ(again.getString("MyName"), "ONE");
    }

    p.addInt("RuvoScore", 1, 0, 0, INT_MAX);
    p.letGo();
    std::filesystem::remove(file());
    ASSERT_TRUE(p.takeUp());
    ASSERT_TRUE(p.commit());
    PreferenceStore fresh;
    ASSERT_TRUE(fresh.open(file(), &log));
    EXPECT_EQ(fresh.getInt("RuvoScore"), 1) << "counted in the new file";
}

TEST_F(PrefsTest, ACorruptFileIsMovedAsideWithOneLogLine) {
    {
        // The inner scope closes the stream, so the bytes are in the file before the store opens
        // it.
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
    // Unlike movedAside, this count leaves out no companions, so it also shows that exactly one
    // entry in the folder carries the mark.
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(PrefsTest, AnUnusableFolderLeavesTheStoreInMemory) {
    { std::ofstream(dir / "blocker") << "x"; } // a file where the folder should be
    PreferenceStore p;
    // The parent in this path is a regular file, so no folder can be made there and no database
    // opened. open returns false, yet the set and get below still work from memory.
    EXPECT_FALSE(p.open(dir / "blocker" / "prefs.sqlite3", &log));
    EXPECT_EQ(lines.size(), 1u);
    p.setInt("a", 1);
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_FALSE(p.commit()); // not written, and not said to be
    EXPECT_EQ(lines.size(), 1u);
    // The failed commit above added no line; the loss is reported only here, when no later try can
    // save the change. The single key "a" gives a count of 1 and the singular wording.
    EXPECT_FALSE(p.close());
    EXPECT_EQ(p.lostChanges(), 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("1 change of this run is lost"), std::string::npos) << lines[1];
}

TEST_F(PrefsTest, TheFrameLoopCommitsEachFramesWritesTogether) {
    auto e = makeEngine();
    ASSERT_TRUE(e->prefs().open(file(), &e->log()));
    // Frame n writes n and 2n in one update, so after three frames "twice" must hold 6.
    struct Writer : Behaviour {
        void update() override {
            scene().prefs().setInt("frame", static_cast<int>(scene().time().frameCount()));
            scene().prefs().setInt("twice", static_cast<int>(scene().time().frameCount()) * 2);
        }
    };
    loadScene(*e, [](Scene& s) { s.createObject("W")->addComponent<Writer>(); });
    e->runFrames(3);
    // Nothing in this test calls commit, so an empty set of pending writes means the frame loop
    // did it.
    EXPECT_FALSE(e->prefs().hasPendingWrites());
    sqlite3* db = nullptr;
    // Reading through a separate SQLite connection, while the engine's store is still open, proves
    // the values are in the database and not just in the store's memory.
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'twice'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 6);
    sqlite3_finalize(st);
    // WAL mode is recorded in the database file itself, so a fresh connection reports what the
    // store chose.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // Statements must be finalized before sqlite3_close, which otherwise refuses with SQLITE_BUSY.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A file that is only locked is healthy: it is waited for, read if it can be, and never moved.
struct LockCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, as
    // googletest requires.
    const char* name;
    const char* journal;           // the store's journal mode
    // Run in order on one connection that stays open; the locks they take last until that
    // connection closes.
    std::vector<const char*> hold; // what the other program does and keeps doing
    bool readable;                 // whether this run still sees the stored values
};

class LockedStore : public PrefsTest, public testing::WithParamInterface<LockCase> {};

TEST_P(LockedStore, IsWaitedForReadIfPossibleAndNeverMovedAside) {
    {
        // The known value 1 is stored and the store closed before any lock is taken, so later
        // reads have something to find or miss.
        PreferenceStore p;
        ASSERT_TRUE(p.open(file(), &log));
        p.setInt("VibrationDisabled", 1);
        ASSERT_TRUE(p.close());
    }
    {
        // Changing the journal mode into or out of WAL needs the file to itself, so a short-lived
        // connection does it between the store's close and the other program's locks.
        OtherProgram setup(file());
        ASSERT_EQ(setup.exec(GetParam().journal), SQLITE_OK);
    }
    OtherProgram other(file());
    for (const char* sql : GetParam().hold)
        ASSERT_EQ(other.exec(sql), SQLITE_OK) << sql;
    // From here on, only what the locked open logs is counted.
    lines.clear();
    {
        PreferenceStore p;
        // The lock is held for the whole block, so the wait is bound to run out; 50 ms keeps the
        // test short. It must be set before open, which does the waiting.
        p.openWait = std::chrono::milliseconds(50);
        EXPECT_FALSE(p.open(file(), &log));
        EXPECT_EQ(p.mode(), PreferenceStore::Mode::ReadOnly);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("is locked by another program"), std::string::npos) << lines[0];
        // An unreadable store gives getInt's default of 0, which differs from the stored 1.
        EXPECT_EQ(p.getInt("VibrationDisabled"), GetParam().readable ? 1 : 0);
        // This write is refused, and the last check of the test relies on it: had the 0 reached
        // the file, the reopened store would not read 1.
        p.setInt("VibrationDisabled", 0);
        EXPECT_FALSE(p.commit());
        EXPECT_EQ(lines.size(), 1u); // said once, at the start
    }
    EXPECT_TRUE(movedAside(dir.path()).empty());
    // Closing the connection rolls back its open transaction and frees its locks. The null keeps
    // the destructor from closing the handle a second time.
    sqlite3_close(other.db);
    other.db = nullptr;
    PreferenceStore again;
    ASSERT_TRUE(again.open(file(), &log));
    EXPECT_EQ(again.getInt("VibrationDisabled"), 1); // the player's value, where it was
}

// In the first case the other connection holds the file exclusively, so nobody else can read it.
// In the second, BEGIN alone takes no lock; the SELECT takes a shared one and the open transaction
// keeps it. Others can then read the 1 but cannot commit a change.
INSTANTIATE_TEST_SUITE_P(Holders, LockedStore,
                         testing::Values(LockCase{"ExclusiveMode",
                                                  "PRAGMA journal_mode=WAL",
                                                  {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE",
                                                   "SELECT * FROM prefs"},
                                                  false},
                                         LockCase{"RollbackJournalWithAReader",
                                                  "PRAGMA journal_mode=DELETE",
                                                  {"BEGIN", "SELECT * FROM prefs"},
                                                  true}),
                         [](const testing::TestParamInfo<LockCase>& i) { return std::string(i.param.name); });

TEST_F(PrefsTest, CopiesStartedTogetherOnANewFolderAllUseTheOneStore) {
    constexpr int kCopies = 4;
    for (int round = 0; round < 20; ++round) {
        // Each round uses a folder that does not exist yet, so the copies race to create the
        // folder, the file and the table.
        std::filesystem::path f = dir / ("round" + std::to_string(round)) / "prefs.sqlite3";
        // The pipe is the starting gun: no byte is ever written, and the children's read returns
        // only at end of file, once every write end is closed.
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> copies;
        for (int c = 0; c < kCopies; ++c) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // The child inherited a write end too. Left open, it would keep the child's own
                // read from ever reaching end of file.
                close(go[1]);
                char b;
                (void)!read(go[0], &b, 1); // all start together, when the pipe closes
                int heard = 0;
                Log quiet;
                quiet.toStderr = false;
                quiet.onLine = [&](Log::Level, const std::string&) { ++heard; };
                PreferenceStore p;
                bool ok = static_cast<bool>(p.open(f, &quiet));
                // Each copy writes a key of its own. If one copy had replaced or moved another's
                // file, that key would be missing in the check after the round.
                p.setInt("copy" + std::to_string(c), c);
                p.commit(); // may meet another copy's save, and then waits for the next
                // close has to be called by hand because _exit runs no destructors. It must save
                // what the commit above could not, and a single logged line also fails the copy.
                ok = ok && p.close() && heard == 0;
                // _exit leaves at once, so the child does not run the fixture's cleanup or
                // googletest's exit work, which belong to the parent.
                _exit(ok ? 0 : 1);
            }
            copies.push_back(pid);
        }
        close(go[0]);
        // This releases the children, so it must come before the waitpid loop; the other way
        // round, parent and children would wait for each other forever.
        close(go[1]);
        for (pid_t pid : copies) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        EXPECT_TRUE(movedAside(f.parent_path()).empty()) << "round " << round;
        PreferenceStore p;
        ASSERT_TRUE(p.open(f, &log));
        // The default of -1 tells a missing key apart from copy 0, whose stored value is 0.
        for (int c = 0; c < kCopies; ++c)
            EXPECT_EQ(p.getInt("copy" + std::to_string(c), -1), c);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, DamagedFilesMovedAsideInTheSameSecondAreAllKept) {
    for (int i = 0; i < 3; ++i) {
        // The temporary stream closes at the end of the statement, before the store opens the
        // file. Each pass overwrites the fresh store that the pass before left behind.
        std::ofstream(file(), std::ios::binary) << "damaged copy " << i << std::string(600, '#');
        PreferenceStore p;
        EXPECT_TRUE(p.open(file(), &log));
    }
    auto aside = movedAside(dir.path());
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> kept;
    for (auto& f : aside) {
        std::ifstream in(f, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // "damaged copy " has 13 characters, so 14 include the digit. Had two moved files shared a
        // name, one digit would be missing from the set.
        kept.insert(text.substr(0, 14));
    }
    EXPECT_EQ(kept, (std::set<std::string>{"damaged copy 0", "damaged copy 1", "damaged copy 2"}));
}

TEST_F(PrefsTest, ATableOfAnotherShapeIsMovedAsideWithTheRealReason) {
    {
        OtherProgram other(file());
        // The key column has no PRIMARY KEY or UNIQUE constraint. SQLite rejects an ON CONFLICT
        // (key) clause on such a table, and that message is the reason the log line must carry.
        ASSERT_EQ(other.exec("CREATE TABLE prefs (key TEXT, kind INTEGER, value)"), SQLITE_OK);
        ASSERT_EQ(other.exec("INSERT INTO prefs VALUES ('ShowAd', 0, 2)"), SQLITE_OK);
    }
    {
        PreferenceStore p;
        EXPECT_TRUE(p.open(file(), &log));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("is not a preference store of this game"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("ON CONFLICT"), std::string::npos) << lines[0];
        p.setInt("ShowAd", 1);
        EXPECT_TRUE(p.commit());
    }
    // "not an error" is SQLite's text for a successful result. Finding it would mean the reason
    // was read from the wrong call.
    for (auto& l : lines)
        EXPECT_EQ(l.find("not an error"), std::string::npos) << l;
    EXPECT_EQ(movedAside(dir.path()).size(), 1u);
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    // The 1 comes from the new store; the table moved aside held 2.
    EXPECT_EQ(p.getInt("ShowAd"), 1);
}

TEST_F(PrefsTest, ATableThatRefusesEverySaveIsMovedAsideAndANewStoreMade) {
    const char* kOurs = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
    struct Case {
        const char* what;
        std::vector<std::string> sql;
    } cases[] = {
        {"another column that must be set",
         {"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, extra NOT "
          "NULL)"}},
        {"a trigger that aborts",
         {kOurs, "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END"}},
        {"a check",
         {"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind > 5), "
          "value)"}},
        {"a unique index", {kOurs, "CREATE UNIQUE INDEX one ON prefs (kind)"}},
    };
    for (const Case& c : cases) {
        TempDir here;
        std::filesystem::path f = here / "prefs.sqlite3";
        {
            OtherProgram other(f);
            for (auto& sql : c.sql)
                ASSERT_EQ(other.exec(sql.c_str()), SQLITE_OK) << c.what << ": " << sql;
        }
        lines.clear();
        {
            PreferenceStore p;
            EXPECT_TRUE(p.open(f, &log)) << c.what;
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_NE(lines[0].find("is not a preference store of this game"), std::string::npos) << lines[0];
            p.setInt("ShowAd", 1);
            EXPECT_TRUE(p.commit()) << c.what;
            EXPECT_TRUE(p.close()) << c.what;
        }
        EXPECT_EQ(movedAside(here.path()).size(), 1u) << c.what;
        PreferenceStore p;
        ASSERT_TRUE(p.open(f, &log));
        EXPECT_EQ(p.getInt("ShowAd"), 1) << c.what;
        EXPECT_EQ(lines.size(), 1u) << c.what << ": the new store is ours";
    }
}

TEST_F(PrefsTest, AWriteLockHeldElsewhereCostsTheFramesNoWaitAndTheChangesLandLater) {
    auto e = makeEngine();
    // The engine has its own log, so it is sent to the fixture's lines before the store opens.
    e->log().onLine = [this](Log::Level, const std::string& t) { lines.push_back(t); };
    ASSERT_TRUE(e->prefs().open(file(), &e->log()));
    struct Writer : Behaviour {
        void update() override {
            scene().prefs().setInt("frame", static_cast<int>(scene().time().frameCount()));
        }
    };
    loadScene(*e, [](Scene& s) { s.createObject("W")->addComponent<Writer>(); });
    // One frame without a rival saves normally, so the lock below meets a store that already
    // works.
    e->runFrames(1);
    OtherProgram other(file());
    // BEGIN IMMEDIATE takes the write lock without changing anything, and holds it until the
    // COMMIT further down.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    // A copy, not a reference, so it keeps the counts from before the 300 frames.
    PreferenceStore::SaveStats before = e->prefs().saveStats();
    e->runFrames(300);
    const PreferenceStore::SaveStats& during = e->prefs().saveStats();
    EXPECT_EQ(during.waits, before.waits);           // no frame waited for the lock
    // With gaps that double from one frame, the tries fall near frames 1, 2, 4 and so on up to
    // 256, about nine in 300 frames. Trying in every frame would give 300.
    EXPECT_GE(during.attempts - before.attempts, 8); // tried after 1, 2, 4, ... frames
    EXPECT_LE(during.attempts - before.attempts, 10);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not save to " + file().string() + ": database is locked"),
              std::string::npos)
        << lines[0];

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // By now the gap between tries may have grown to its limit, so this many frames are needed to
    // be sure of one more try.
    e->runFrames(PreferenceStore::kMaxRetryInterval);
    EXPECT_FALSE(e->prefs().hasPendingWrites());
    EXPECT_EQ(lines.size(), 2u); // and one line saying it works again
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other.db, "SELECT value FROM prefs WHERE key = 'frame'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The newest frame's value must be there, not the one that was pending when the lock was met.
    EXPECT_EQ(sqlite3_column_int(st, 0), static_cast<int>(e->time().frameCount()));
    sqlite3_finalize(st);
}

TEST_F(PrefsTest, TheLastSaveWaitsALittleThenSaysInOneLineWhatWasLost) {
    PreferenceStore p;
    ASSERT_TRUE(p.open(file(), &log));
    // The other program keeps its lock throughout, so close uses up this wait and then gives up.
    p.closeWait = std::chrono::milliseconds(50);
    OtherProgram other(file());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    p.setInt("oneTimeRuvo", 0);
    p.setInt("isTie", 0);
    EXPECT_FALSE(p.close());
    // Unlike a commit in the frame loop, the last save may wait for the lock.
    EXPECT_GT(p.saveStats().waits, 0);
    EXPECT_EQ(p.lostChanges(), 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the last save to " + file().string() +
                            " failed (database is locked): 2 changes of this run are lost"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(p.close()); // nothing more to say, at a second close or at destruction
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(PrefsTest, ABatchKeepsItsWritesOutOfCommitsUntilItCloses) {
    PreferenceStore p, reader;
    ASSERT_TRUE(p.open(file(), &log));
    {
        PreferenceStore::Batch batch(p);
        p.setInt("a", 1);
        ASSERT_TRUE(p.commit()); // held back: half a group never reaches the file
        p.setInt("b", 2);
        EXPECT_EQ(p.getInt("a"), 1); // reads see the writes at once
    }
    ASSERT_TRUE(reader.open(file(), &log));
    EXPECT_FALSE(reader.hasKey("a"));
    EXPECT_TRUE(p.hasPendingWrites());
    ASSERT_TRUE(p.commit());
    PreferenceStore after;
    ASSERT_TRUE(after.open(file(), &log));
    EXPECT_EQ(after.getInt("a") + after.getInt("b"), 3);
}
// Sets environment variables for one test and puts them back after it.
struct Environment {
    std::map<std::string, std::optional<std::string>> saved;
    void set(const char* name, const char* value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
};

TEST(PrefsLocation, FollowsTheDesktopsFolderRulesAndSaysWhereItIsWithoutAHome) {
    struct Case {
        const char *xdg, *home;
        std::string expected; // empty: the account's home folder, said in a note
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/pirate-copters"},
        {"relative/data", "/home/p", "/home/p/.local/share/pirate-copters"}, // a relative value is ignored
        {"", "/home/p", "/home/p/.local/share/pirate-copters"},
        {nullptr, "/home/p", "/home/p/.local/share/pirate-copters"},
        {nullptr, "relative-home", ""},
        {"relative/data", nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        std::string note;
        std::filesystem::path dir = PreferenceStore::defaultDirectory(&note);
        std::string what = std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                           " HOME=" + (c.home ? c.home : "(unset)");
        EXPECT_TRUE(dir.is_absolute()) << what << ": " << dir;
        if (!c.expected.empty()) {
            EXPECT_EQ(dir, c.expected) << what;
            EXPECT_EQ(note, "") << what;
        } else {
            EXPECT_NE(dir.string().find("pirate-copters"), std::string::npos) << what << ": " << dir;
            EXPECT_NE(note.find(dir.string()), std::string::npos) << what << ": " << note;
        }
    }
}
} // namespace
