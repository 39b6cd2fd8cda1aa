// The sprite cache on disk: a real folder, entries damaged in the ways a disk or a crash damages
// them, an edited picture, a folder that cannot be written and writers racing a reader.
#include "engine/internal/SpriteRasterCache.h"
#include "engine/core/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace {
namespace fs = std::filesystem;
constexpr uint32_t kRasteriser = 0x020603;

Raster picture(int w, int h, uint8_t seed) {
    Raster r{w, h, 0x16762004u, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (size_t i = 0; i < r.pixels.size(); ++i)
        r.pixels[i] = static_cast<uint8_t>(i * 7 + seed);
    return r;
}

SpriteRasterCache::Key keyOf(const std::string& svg, int w, int h) {
    return {SpriteRasterCache::hash(svg.data(), svg.size()), w, h};
}

std::string bytesOf(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

struct SpriteRasterCacheTest : testing::Test {
    TempDir dir;
    Log log;
    std::vector<std::string> lines;
    void SetUp() override {
        log.toStderr = false;
        log.onLine = [this](Log::Level, const std::string& t) { lines.push_back(t); };
    }
};

TEST_F(SpriteRasterCacheTest, AnEntryWrittenByOneRunIsReadByTheNext) {
    auto key = keyOf("<svg width='64' height='32'/>", 64, 32);
    Raster r = picture(64, 32, 1);
    {
        SpriteRasterCache first(dir / "cache", kRasteriser, log);
        EXPECT_FALSE(first.read(key)) << "nothing kept yet";
        EXPECT_TRUE(first.write(key, r));
    }
    SpriteRasterCache next(dir / "cache", kRasteriser, log);
    auto back = next.read(key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->height, 32);
    EXPECT_EQ(back->format, r.format);
    EXPECT_EQ(back->pixels, r.pixels);
    EXPECT_TRUE(lines.empty());
    // Only the entry is left in the folder: the temporary file was renamed into place.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1);
}

TEST_F(SpriteRasterCacheTest, AnEditedPictureOrAnotherSizeOrRasteriserMisses) {
    SpriteRasterCache cache(dir / "cache", kRasteriser, log);
    auto key = keyOf("<svg width='8' height='8'><circle r='3'/></svg>", 8, 8);
    ASSERT_TRUE(cache.write(key, picture(8, 8, 2)));
    EXPECT_FALSE(cache.read(keyOf("<svg width='8' height='8'><circle r='4'/></svg>", 8, 8)));
    EXPECT_FALSE(cache.read({key.content, 16, 16}));
    EXPECT_FALSE(SpriteRasterCache(dir / "cache", kRasteriser + 1, log).read(key))
        << "another rasteriser may draw the same file otherwise";
    EXPECT_TRUE(cache.read(key));
}

TEST_F(SpriteRasterCacheTest, ADamagedEntryMissesAndIsWrittenAfresh) {
    SpriteRasterCache cache(dir / "cache", kRasteriser, log);
    auto key = keyOf("<svg/>", 16, 8);
    Raster r = picture(16, 8, 3);
    ASSERT_TRUE(cache.write(key, r));
    const std::string whole = bytesOf(cache.fileOf(key));
    auto flip = [](std::string b, size_t at) {
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    struct Damage {
        const char* what;
        std::function<std::string(const std::string&)> make;
    };
    const Damage damages[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"header only", [](const std::string& b) { return b.substr(0, 48); }},
        {"truncated pixels", [](const std::string& b) { return b.substr(0, b.size() - 5); }},
        {"longer than it says", [](const std::string& b) { return b + "x"; }},
        {"a flipped pixel", [&](const std::string& b) { return flip(b, b.size() - 100); }},
        {"a flipped size", [&](const std::string& b) { return flip(b, 24); }},
        {"a flipped layout", [&](const std::string& b) { return flip(b, 32); }},
        {"not an entry", [](const std::string& b) { return std::string(b.size(), 'z'); }},
    };
    for (const Damage& d : damages) {
        put(cache.fileOf(key), d.make(whole));
        EXPECT_FALSE(cache.read(key)) << d.what;
        EXPECT_TRUE(cache.write(key, r)) << d.what;
        auto back = cache.read(key);
        ASSERT_TRUE(back) << d.what;
        EXPECT_EQ(back->pixels, r.pixels) << d.what;
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(SpriteRasterCacheTest, AFolderThatCannotBeWrittenIsSaidOnceAndOnlyCostsSpeed) {
    put(dir / "a file", "not a folder");
    SpriteRasterCache cache(dir / "a file" / "cache", kRasteriser, log);
    auto key = keyOf("<svg/>", 4, 4);
    EXPECT_FALSE(cache.write(key, picture(4, 4, 4)));
    EXPECT_FALSE(cache.write(keyOf("<svg></svg>", 4, 4), picture(4, 4, 5)));
    EXPECT_FALSE(cache.read(key));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot be written"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find((dir / "a file" / "cache").string()), std::string::npos) << lines[0];
}

// Two games starting together write the same entries: a reader sees the entry whole from the
// moment the first write is done, never a half-written file.
TEST_F(SpriteRasterCacheTest, WritersRacingAReaderNeverShowHalfAnEntry) {
    auto key = keyOf("<svg id='race'/>", 256, 256);
    Raster r = picture(256, 256, 6);
    SpriteRasterCache reader(dir / "cache", kRasteriser, log);
    ASSERT_TRUE(SpriteRasterCache(dir / "cache", kRasteriser, log).write(key, r));
    std::atomic<bool> stop{false};
    auto writer = [&] {
        SpriteRasterCache mine(dir / "cache", kRasteriser, log);
        while (!stop)
            mine.write(key, r);
    };
    std::thread a(writer), b(writer);
    int misses = 0;
    for (int i = 0; i < 300; ++i)
        if (!reader.read(key)) ++misses;
    stop = true;
    a.join();
    b.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

// What a start's first frame drew is read by the next start of that scene before it draws;
// a picture edited since is not, and another scene reads its own list.
TEST_F(SpriteRasterCacheTest, TheFirstFramesPicturesAreReadAheadByTheNextStart) {
    const std::string sea = (dir / "sea.svg").string(), ship = (dir / "ship.svg").string();
    put(sea, "<svg id='sea'/>");
    put(ship, "<svg id='ship'/>");
    Raster seaRaster = picture(32, 16, 7), shipRaster = picture(8, 8, 8);
    {
        SpriteRasterCache first(dir / "cache", kRasteriser, log);
        first.readAhead("Menu"); // nothing noted yet
        EXPECT_FALSE(first.takeReadAhead(sea, 32, 16));
        ASSERT_TRUE(first.write(keyOf(bytesOf(sea), 32, 16), seaRaster));
        ASSERT_TRUE(first.write(keyOf(bytesOf(ship), 8, 8), shipRaster));
        first.noteFirstFrame("Menu", {{sea, 32, 16}, {ship, 8, 8}});
    }
    put(ship, "<svg id='ship' class='edited'/>");
    SpriteRasterCache next(dir / "cache", kRasteriser, log);
    next.readAhead("Menu");
    auto got = next.takeReadAhead(sea, 32, 16);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first.content, keyOf(bytesOf(sea), 32, 16).content);
    EXPECT_EQ(got->second.pixels, seaRaster.pixels);
    EXPECT_FALSE(next.takeReadAhead(sea, 32, 16)) << "handed over once";
    EXPECT_FALSE(next.takeReadAhead(ship, 8, 8)) << "the edited ship misses";
    EXPECT_FALSE(next.takeReadAhead(sea, 64, 32)) << "another size is not the one drawn";

    SpriteRasterCache other(dir / "cache", kRasteriser, log);
    other.readAhead("Pirate_Survival");
    EXPECT_FALSE(other.takeReadAhead(sea, 32, 16));

    // A damaged list only reads nothing ahead.
    for (auto& entry : fs::directory_iterator(dir / "cache"))
        if (entry.path().filename().string().rfind("first-frame-", 0) == 0)
            put(entry.path(), "32\n-4 -4 " + sea + "\nx y\n99999999999 1 /nowhere\n\n\x01\x02");
    SpriteRasterCache damaged(dir / "cache", kRasteriser, log);
    damaged.readAhead("Menu");
    EXPECT_FALSE(damaged.takeReadAhead(sea, 32, 16));
    EXPECT_TRUE(lines.empty());
}

TEST(SpriteRasterCacheFolder, FollowsTheCacheFolderRules) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
        explicit Saved(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~Saved() {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    } home("HOME"), xdg("XDG_CACHE_HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CACHE_HOME", "/var/cache/player", 1);
    EXPECT_EQ(SpriteRasterCache::defaultDirectory(), fs::path("/var/cache/player/pirate-copters"));
    setenv("XDG_CACHE_HOME", "relative/cache", 1); // not a usable value: ignored
    EXPECT_EQ(SpriteRasterCache::defaultDirectory(), fs::path("/home/player/.cache/pirate-copters"));
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(SpriteRasterCache::defaultDirectory(), fs::path("/home/player/.cache/pirate-copters"));
    unsetenv("HOME");
    EXPECT_EQ(SpriteRasterCache::defaultDirectory(), fs::path());
}
} // namespace

TEST_F(SpriteRasterCacheTest, TheFolderIsKeptToItsBudgetByDroppingWhatWasUsedLongestAgo) {
    SpriteRasterCache cache(dir / "cache", kRasteriser, log);
    Raster r = picture(32, 32, 3);
    std::vector<SpriteRasterCache::Key> keys;
    auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 4; ++i) {
        keys.push_back(keyOf("<svg id='" + std::to_string(i) + "'/>", 32, 32));
        ASSERT_TRUE(cache.write(keys[i], r));
        fs::last_write_time(cache.fileOf(keys[i]), now - std::chrono::hours(40 - i)); // 0 the oldest
    }
    uintmax_t entry = fs::file_size(cache.fileOf(keys[0]));
    ASSERT_TRUE(cache.read(keys[0])) << "reading the oldest makes it the newest";
    put(dir / "cache" / ".tmp-1-2-3-old.raster", "half");
    fs::last_write_time(dir / "cache" / ".tmp-1-2-3-old.raster", now - std::chrono::hours(2));
    put(dir / "cache" / ".tmp-4-5-6-new.raster", "being written");

    EXPECT_EQ(cache.prune(2 * entry), 3) << "two entries and the crashed run's temporary file";
    EXPECT_TRUE(cache.read(keys[0]));
    EXPECT_FALSE(fs::exists(cache.fileOf(keys[1])));
    EXPECT_FALSE(fs::exists(cache.fileOf(keys[2])));
    EXPECT_TRUE(cache.read(keys[3]));
    EXPECT_FALSE(fs::exists(dir / "cache" / ".tmp-1-2-3-old.raster"));
    EXPECT_TRUE(fs::exists(dir / "cache" / ".tmp-4-5-6-new.raster")) << "a writer may be at work";
    EXPECT_EQ(cache.prune(2 * entry), 0) << "within its budget";
}
