// The sprite cache on disk: a real folder, entries damaged in the ways a disk or a crash damages
// them, an edited picture, a folder that cannot be written and writers racing a reader.
#include "engine/internal/SpriteRasterCache.h"
#include "engine/core/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        first.readAhead("Menu", dir.path()); // nothing noted yet
        EXPECT_FALSE(first.takeReadAhead(sea, 32, 16));
        ASSERT_TRUE(first.write(keyOf(bytesOf(sea), 32, 16), seaRaster));
        ASSERT_TRUE(first.write(keyOf(bytesOf(ship), 8, 8), shipRaster));
        first.noteFirstFrame("Menu", {{sea, 32, 16}, {ship, 8, 8}});
    }
    put(ship, "<svg id='ship' class='edited'/>");
    SpriteRasterCache next(dir / "cache", kRasteriser, log);
    next.readAhead("Menu", dir.path());
    auto got = next.takeReadAhead(sea, 32, 16);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first.content, keyOf(bytesOf(sea), 32, 16).content);
    EXPECT_EQ(got->second.pixels, seaRaster.pixels);
    EXPECT_FALSE(next.takeReadAhead(sea, 32, 16)) << "handed over once";
    EXPECT_FALSE(next.takeReadAhead(ship, 8, 8)) << "the edited ship misses";
    EXPECT_FALSE(next.takeReadAhead(sea, 64, 32)) << "another size is not the one drawn";

    SpriteRasterCache other(dir / "cache", kRasteriser, log);
    other.readAhead("Pirate_Survival", dir.path());
    EXPECT_FALSE(other.takeReadAhead(sea, 32, 16));

    // A damaged list only reads nothing ahead.
    for (auto& entry : fs::directory_iterator(dir / "cache"))
        if (entry.path().filename().string().rfind("first-frame-", 0) == 0)
            put(entry.path(), "32\n-4 -4 " + sea + "\nx y\n99999999999 1 /nowhere\n\n\x01\x02");
    SpriteRasterCache damaged(dir / "cache", kRasteriser, log);
    damaged.readAhead("Menu", dir.path());
    EXPECT_FALSE(damaged.takeReadAhead(sea, 32, 16));
    EXPECT_TRUE(lines.empty());
}

// The first-frame list the cache keeps for a scene (the one file named first-frame-*).
fs::path listIn(const fs::path& cache) {
    for (auto& entry : fs::directory_iterator(cache))
        if (entry.path().filename().string().rfind("first-frame-", 0) == 0) return entry.path();
    return {};
}

// Bytes this process has read from files so far.
uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return 0;
}

TEST_F(SpriteRasterCacheTest, ANamedPipeAsAnEntryOrAsTheListIsPassedOverWithoutWaiting) {
    const std::string sea = (dir / "sea.svg").string();
    put(sea, "<svg id='sea'/>");
    auto key = keyOf(bytesOf(sea), 32, 16);
    {
        SpriteRasterCache first(dir / "cache", kRasteriser, log);
        ASSERT_TRUE(first.write(key, picture(32, 16, 3)));
        first.noteFirstFrame("Menu", {{sea, 32, 16}});
    }
    const fs::path entry = SpriteRasterCache(dir / "cache", kRasteriser, log).fileOf(key),
                   list = listIn(dir / "cache");
    for (const fs::path& planted : {entry, list}) {
        fs::remove(planted);
        ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    }
    auto start = std::async(std::launch::async, [&] {
        SpriteRasterCache next(dir / "cache", kRasteriser, log);
        next.readAhead("Menu", dir.path());
        bool ahead = next.takeReadAhead(sea, 32, 16).has_value();
        return std::pair{ahead, next.read(key).has_value()};
    });
    if (start.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "a pipe held up the start";
        // Let it go: a writer that comes and goes ends each wait.
        while (start.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            for (const fs::path& planted : {entry, list})
                if (int fd = ::open(planted.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    }
    EXPECT_EQ(start.get(), (std::pair{false, false}));
}

TEST_F(SpriteRasterCacheTest, TheReadAheadReadsOnlyPicturesOfTheContentFolder) {
    fs::create_directories(dir / "content/sprites");
    const std::string ours = (dir / "content/sprites/sea.svg").string(),
                      outside = (dir / "secret.svg").string(),
                      notPicture = (dir / "content/scenes.json").string();
    put(ours, "<svg id='sea'/>");
    put(outside, "<svg id='secret'/>");
    put(notPicture, "{}");
    fs::create_symlink(outside, dir / "content/sprites/link.svg"); // leads outside too
    const std::string link = (dir / "content/sprites/link.svg").string();
    {
        SpriteRasterCache first(dir / "cache", kRasteriser, log);
        for (const std::string& f : {ours, outside, notPicture})
            ASSERT_TRUE(first.write(keyOf(bytesOf(f), 8, 8), picture(8, 8, 1)));
        first.noteFirstFrame("Menu", {{ours, 8, 8}, {outside, 8, 8}, {link, 8, 8}, {notPicture, 8, 8}});
    }
    SpriteRasterCache next(dir / "cache", kRasteriser, log);
    next.readAhead("Menu", dir / "content");
    EXPECT_TRUE(next.takeReadAhead(ours, 8, 8));
    EXPECT_FALSE(next.takeReadAhead(outside, 8, 8)) << "a picture outside the content folder";
    EXPECT_FALSE(next.takeReadAhead(link, 8, 8)) << "a link out of it";
    EXPECT_FALSE(next.takeReadAhead(notPicture, 8, 8)) << "a file that is no picture";
}

TEST_F(SpriteRasterCacheTest, SparseEntriesAreReadNoFurtherThanAFirstFramesWorth) {
    // A list of eight pictures drawn at 4096 x 4096, each entry a sparse file of 64 MiB behind
    // a header that matches: the start would read half a gigabyte of nothing.
    fs::create_directories(dir / "content");
    std::vector<SpriteRasterCache::Drawn> drawn;
    SpriteRasterCache cache(dir / "cache", kRasteriser, log);
    ASSERT_TRUE(cache.write(keyOf("<svg/>", 16, 16), picture(16, 16, 1))); // makes the folder
    cache.noteFirstFrame("Other", {}); // the run's pruning, before the entries are planted
    for (int i = 0; i < 8; ++i) {
        std::string svg = "<svg id='" + std::to_string(i) + "'/>",
                    file = (dir / "content" / (std::to_string(i) + ".svg")).string();
        put(file, svg);
        drawn.push_back({file, 4096, 4096});
        auto key = keyOf(svg, 4096, 4096);
        ASSERT_TRUE(cache.write(keyOf(svg, 16, 16), picture(16, 16, 2)));
        std::string head = bytesOf(cache.fileOf(keyOf(svg, 16, 16))).substr(0, 48);
        std::memcpy(head.data() + 24, "\0\x10\0\0\0\x10\0\0", 8); // 4096 x 4096
        std::ofstream(cache.fileOf(key), std::ios::binary) << head;
        fs::resize_file(cache.fileOf(key), 48 + 4096ull * 4096 * 4);
    }
    // And one entry for a small picture that is 64 MiB long.
    const std::string small = (dir / "content/small.svg").string();
    put(small, "<svg id='small'/>");
    drawn.push_back({small, 16, 16});
    ASSERT_TRUE(cache.write(keyOf(bytesOf(small), 16, 16), picture(16, 16, 3)));
    fs::resize_file(cache.fileOf(keyOf(bytesOf(small), 16, 16)), 64ull << 20);
    cache.noteFirstFrame("Menu", drawn);

    SpriteRasterCache next(dir / "cache", kRasteriser, log);
    const uint64_t before = bytesRead();
    next.readAhead("Menu", dir / "content");
    EXPECT_FALSE(next.takeReadAhead(drawn[0].file, 4096, 4096)); // (waits for the reading)
    EXPECT_FALSE(next.read(keyOf(bytesOf(small), 16, 16)));
    const uint64_t read = bytesRead() - before;
    EXPECT_LT(read, 100ull << 20) << read / (1 << 20) << " MiB read";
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
