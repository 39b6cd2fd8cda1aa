#pragma once
// Sprites rasterised by an earlier run, kept on disk so that a start draws its first frame
// without rasterising. An entry is named by a hash of the picture file's bytes and the raster's
// size, so an edited picture simply misses; it also carries the rasteriser's version and a
// checksum of its pixels, and anything that does not read back whole (a truncated, damaged or
// foreign file, one of another length than its size makes) counts as a miss and is written
// afresh. Only regular files are opened, never waiting on one (a named pipe planted there). Entries are
// written to a temporary file and renamed into place, so a game starting beside another never reads half of
// one. A folder that cannot be written costs only speed: one log line, then the run goes on without saving.
//
// A start also notes which pictures its first frame drew; the next start of that scene reads
// those entries on a worker while its window opens, so its first frame only hands them over.
//
// Every edited picture and every window size leaves entries behind, so the folder is kept to a
// budget: once a run (after its first frame) the entries used longest ago go until the rest fit,
// and temporary files a crashed run left behind go too. Reading an entry marks it as used.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class Log;

/// A picture's pixels at one size, 4 bytes a pixel, rows packed.
struct Raster {
    int width = 0, height = 0;
    uint32_t format = 0; ///< the pixel layout, as the backend names it
    std::vector<uint8_t> pixels;
};

/// Rasterised sprites in one folder on disk.
class SpriteRasterCache {
public:
    /// Names one raster: the picture's bytes (their hash) at a size.
    struct Key {
        uint64_t content = 0;
        int width = 0, height = 0;
    };

    /// Entries in `folder` (made when first written); `rasteriser` tells apart the pictures of
    /// different rasteriser versions, which may draw the same file differently.
    SpriteRasterCache(std::filesystem::path folder, uint32_t rasteriser, Log& log);
    ~SpriteRasterCache();
    SpriteRasterCache(const SpriteRasterCache&) = delete;
    SpriteRasterCache& operator=(const SpriteRasterCache&) = delete;

    /// The cache folder of the user's runs: $XDG_CACHE_HOME/pirate-copters, else
    /// ~/.cache/pirate-copters; empty when neither can be told.
    static std::filesystem::path defaultDirectory();
    /// A hash of bytes (a picture file's content, an entry's pixels).
    static uint64_t hash(const void* data, size_t size);

    const std::filesystem::path& folder() const { return folder_; }
    /// The raster kept for `key`, if a whole and matching one is there.
    std::optional<Raster> read(const Key& key) const;
    /// Keeps a raster for `key`; false when it could not be written (said once in the log).
    bool write(const Key& key, const Raster& raster);
    /// Entries, all together, are kept under this many bytes.
    static constexpr uintmax_t kBudget = 256u << 20;
    /// Removes the entries used longest ago until the rest take at most `budget` bytes, and
    /// temporary files older than an hour (a writer renames its file within moments). Returns
    /// the number of files removed.
    int prune(uintmax_t budget = kBudget);
    /// The file an entry lives in (for tests).
    std::filesystem::path fileOf(const Key& key) const;

    /// A picture drawn at a raster size.
    struct Drawn {
        std::string file;
        int width = 0, height = 0;
        bool operator==(const Drawn&) const = default;
    };
    /// Starts reading, on a worker, the entries of the pictures the first frame of `scene` drew
    /// at its last start (hashing their files as they are now). Only SVG pictures of the
    /// `content` folder are read, at sizes a frame draws, and no more in all than a first
    /// frame's worth.
    void readAhead(const std::string& scene, const std::filesystem::path& content);
    /// The raster read ahead for a picture file at a size, and its key; each is handed over once.
    std::optional<std::pair<Key, Raster>> takeReadAhead(const std::string& file, int width, int height);
    /// Notes the pictures the first frame of `scene` drew, for the next start of it; drops what
    /// was read ahead and not taken.
    void noteFirstFrame(const std::string& scene, const std::vector<Drawn>& drawn);

private:
    std::filesystem::path listOf(const std::string& scene) const;
    bool keep(const std::filesystem::path& file, const void* head, size_t headSize, const void* body,
              size_t bodySize);
    void waitForReadAhead();

    std::filesystem::path folder_;
    uint32_t rasteriser_;
    Log& log_;
    uint32_t token_; ///< with the process id and a count, names this run's temporary files
    uint64_t written_ = 0;
    bool unwritable_ = false; ///< said once; no more attempts this run
    bool pruned_ = false;     ///< once a run
    // Reading ahead: the worker fills `ahead_` and `aheadList_`; the game thread touches them only
    // once it has joined the worker.
    std::thread aheadWorker_;
    std::map<std::tuple<std::string, int, int>, std::pair<Key, Raster>> ahead_;
    std::vector<Drawn> aheadList_; ///< the list the worker read
};
