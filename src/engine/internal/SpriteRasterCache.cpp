#include "engine/internal/SpriteRasterCache.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

namespace {
// An entry: this header, then the pixels. Written in the machine's own byte order; `order`
// reads back wrong on another.
struct Header {
    char magic[8];
    uint32_t layout;
    uint32_t rasteriser;
    uint64_t content;
    uint32_t width, height;
    uint32_t format;
    uint32_t order;
    uint64_t checksum; // of the pixels
};
static_assert(sizeof(Header) == 48);
constexpr char kMagic[8] = {'P', 'C', 'S', 'P', 'R', 'I', 'T', 'E'};
constexpr uint32_t kLayout = 1; // raise when the entry's layout changes
constexpr uint32_t kOrder = 0x01020304;
constexpr uint32_t kLargestSide = 16384;
constexpr uint64_t kMostPixels = 4096ull * 4096ull;
constexpr size_t kMostListed = 512;             // pictures in a first frame's list, at most
constexpr uintmax_t kLargestList = 256u << 10;  // as large as such a list may be
constexpr uintmax_t kLargestPicture = 8u << 20; // as large as a sprite file may be
// What a start reads ahead, pictures and rasters together: a first frame's worth, with room.
constexpr uint64_t kReadAheadBytes = 96ull << 20;

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// The pixels and the layout they are read in.
uint64_t checksum(const Raster& r) {
    return SpriteRasterCache::hash(r.pixels.data(), r.pixels.size()) ^ mix(r.format + 1ull);
}

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

// Opens a regular file for reading, and nothing else: a named pipe or a device planted in the
// cache would block the open, or the read, for ever. `size` is its size.
std::FILE* openRegular(const std::filesystem::path& file, uintmax_t& size) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    size = static_cast<uintmax_t>(st.st_size);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

// The bytes of a regular file of at most `most` bytes.
std::optional<std::string> readRegular(const std::filesystem::path& file, uintmax_t most) {
    uintmax_t size = 0;
    File in{openRegular(file, size)};
    if (!in.f || size > most) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), in.f) != bytes.size()) return std::nullopt;
    return bytes;
}
} // namespace

SpriteRasterCache::SpriteRasterCache(std::filesystem::path folder, uint32_t rasteriser, Log& log)
    : folder_(std::move(folder)), rasteriser_(rasteriser), log_(log), token_(std::random_device{}()) {}

SpriteRasterCache::~SpriteRasterCache() {
    waitForReadAhead();
}

std::filesystem::path SpriteRasterCache::defaultDirectory() {
    // Relative values of the variable are to be ignored, as the desktop's folder rules say.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "pirate-copters";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "pirate-copters";
    return {};
}

uint64_t SpriteRasterCache::hash(const void* data, size_t size) {
    // Eight bytes a step: cheap enough to check every pixel of a first frame's pictures.
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = 0x9e3779b97f4a7c15ull ^ (size * 0x100000001b3ull);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ (w * 0x87c37b91114253d5ull)) * 0x4cf5ad432745937full;
        h = (h << 31) | (h >> 33);
    }
    uint64_t tail = 0;
    for (size_t k = 0; i < size; ++i, ++k)
        tail |= uint64_t{p[i]} << (8 * k);
    return mix(h ^ (tail * 0x87c37b91114253d5ull));
}

std::filesystem::path SpriteRasterCache::fileOf(const Key& key) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(key.content),
                  key.width, key.height);
    return folder_ / name;
}

std::optional<Raster> SpriteRasterCache::read(const Key& key) const {
    if (folder_.empty() || key.width <= 0 || key.height <= 0) return std::nullopt;
    if (key.width > static_cast<int>(kLargestSide) || key.height > static_cast<int>(kLargestSide) ||
        uint64_t(key.width) * uint64_t(key.height) > kMostPixels)
        return std::nullopt;
    // An entry is exactly its header and the pixels of the size it is asked for: anything else
    // (a sparse file of any length planted under its name) is a miss before a byte is read.
    uintmax_t size = 0;
    File in{openRegular(fileOf(key), size)};
    if (!in.f || size != sizeof(Header) + uint64_t(key.width) * uint64_t(key.height) * 4) return std::nullopt;
    Header h{};
    if (std::fread(&h, sizeof h, 1, in.f) != 1) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.layout != kLayout || h.order != kOrder ||
        h.rasteriser != rasteriser_ || h.content != key.content ||
        h.width != static_cast<uint32_t>(key.width) || h.height != static_cast<uint32_t>(key.height))
        return std::nullopt;
    if (h.width > kLargestSide || h.height > kLargestSide || uint64_t{h.width} * h.height > kMostPixels)
        return std::nullopt;
    Raster r;
    r.width = key.width;
    r.height = key.height;
    r.format = h.format;
    r.pixels.resize(size_t{h.width} * h.height * 4);
    if (std::fread(r.pixels.data(), 1, r.pixels.size(), in.f) != r.pixels.size()) return std::nullopt;
    if (std::fgetc(in.f) != EOF) return std::nullopt; // longer than its header says
    if (checksum(r) != h.checksum) return std::nullopt;
    // Used now: pruning keeps it over entries not read for longer.
    std::error_code ec;
    std::filesystem::last_write_time(fileOf(key), std::filesystem::file_time_type::clock::now(), ec);
    return r;
}

int SpriteRasterCache::prune(uintmax_t budget) {
    if (folder_.empty()) return 0;
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    struct Entry {
        fs::file_time_type used;
        uintmax_t size;
        fs::path file;
    };
    std::vector<Entry> entries;
    uintmax_t total = 0;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        const fs::path& file = it->path();
        const std::string name = file.filename().string();
        fs::file_time_type used = fs::last_write_time(file, e);
        if (e) continue;
        if (name.rfind(".tmp-", 0) == 0) {
            if (now - used > std::chrono::hours(1) && fs::remove(file, e)) ++removed;
        } else if (file.extension() == ".raster") {
            uintmax_t size = fs::file_size(file, e);
            if (e) continue;
            entries.push_back({used, size, file});
            total += size;
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= budget) break;
        std::error_code e;
        if (fs::remove(entry.file, e)) ++removed;
        total -= entry.size;
    }
    return removed;
}

bool SpriteRasterCache::write(const Key& key, const Raster& raster) {
    if (folder_.empty() || unwritable_) return false;
    if (raster.width != key.width || raster.height != key.height || key.width <= 0 || key.height <= 0 ||
        raster.pixels.size() != size_t(key.width) * size_t(key.height) * 4)
        return false;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.layout = kLayout;
    h.rasteriser = rasteriser_;
    h.content = key.content;
    h.width = static_cast<uint32_t>(key.width);
    h.height = static_cast<uint32_t>(key.height);
    h.format = raster.format;
    h.order = kOrder;
    h.checksum = checksum(raster);
    return keep(fileOf(key), &h, sizeof h, raster.pixels.data(), raster.pixels.size());
}

bool SpriteRasterCache::keep(const std::filesystem::path& file, const void* head, size_t headSize,
                             const void* body, size_t bodySize) {
    if (folder_.empty() || unwritable_) return false;
    auto fail = [&](const std::string& why) {
        unwritable_ = true;
        log_.warning("the sprite cache " + folder_.string() + " cannot be written (" + why +
                     "); pictures are rasterised afresh at each start, which only makes it slower");
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return fail(ec.message());
    // Another copy of the game may be writing the same file: each writes its own and the rename
    // puts one whole file in place.
    std::filesystem::path temp =
        folder_ / (".tmp-" + std::to_string(getpid()) + "-" + std::to_string(token_) + "-" +
                   std::to_string(++written_) + "-" + file.filename().string());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return fail(std::strerror(errno));
    bool wrote = std::fwrite(head, 1, headSize, out) == headSize &&
                 (bodySize == 0 || std::fwrite(body, 1, bodySize, out) == bodySize);
    std::string why = wrote ? "" : std::strerror(errno);
    if (std::fclose(out) != 0 && wrote) {
        wrote = false;
        why = std::strerror(errno);
    }
    if (wrote) {
        std::filesystem::rename(temp, file, ec);
        if (ec) why = ec.message();
    }
    if (!wrote || ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return fail(why);
    }
    return true;
}

std::filesystem::path SpriteRasterCache::listOf(const std::string& scene) const {
    char name[64];
    std::snprintf(name, sizeof name, "first-frame-%016llx.list",
                  static_cast<unsigned long long>(hash(scene.data(), scene.size())));
    return folder_ / name;
}

void SpriteRasterCache::waitForReadAhead() {
    if (aheadWorker_.joinable()) aheadWorker_.join();
}

void SpriteRasterCache::readAhead(const std::string& scene, const std::filesystem::path& content) {
    waitForReadAhead();
    ahead_.clear();
    aheadList_.clear();
    if (folder_.empty()) return;
    auto work = [this, list = listOf(scene), content] {
        // Only pictures of the content folder are read, whatever the list names.
        std::error_code ec;
        const std::filesystem::path root = std::filesystem::weakly_canonical(content, ec);
        if (ec || root.empty()) return;
        auto inside = [&root](const std::string& file) {
            std::error_code e;
            std::filesystem::path real = std::filesystem::weakly_canonical(file, e);
            if (e || real.extension() != ".svg") return false;
            auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
            return r == root.end();
        };
        auto text = readRegular(list, kLargestList);
        if (!text) return;
        uint64_t budget = kReadAheadBytes;
        // One line a picture: its raster's width and height, then its file (the last line may
        // have no newline).
        std::string line;
        size_t at = 0;
        auto nextLine = [&] {
            if (at >= text->size()) return false;
            size_t nl = std::min(text->find('\n', at), text->size());
            line.assign(*text, at, nl - at);
            at = nl + 1;
            return true;
        };
        while (aheadList_.size() < kMostListed && nextLine()) {
            Drawn d;
            const char* p = line.data();
            const char* end = p + line.size();
            auto w = std::from_chars(p, end, d.width);
            if (w.ec != std::errc() || w.ptr == end || *w.ptr != ' ') continue;
            auto h = std::from_chars(w.ptr + 1, end, d.height);
            if (h.ec != std::errc() || h.ptr == end || *h.ptr != ' ') continue;
            d.file.assign(h.ptr + 1, end);
            if (d.file.empty() || d.width <= 0 || d.height <= 0) continue;
            aheadList_.push_back(d);
            if (d.width > static_cast<int>(kLargestSide) || d.height > static_cast<int>(kLargestSide) ||
                uint64_t(d.width) * uint64_t(d.height) > kMostPixels || !inside(d.file))
                continue;
            // What this picture costs (its file and its raster) against what is left to read.
            const uint64_t raster = uint64_t(d.width) * uint64_t(d.height) * 4 + sizeof(Header);
            std::error_code e;
            const uintmax_t size = std::filesystem::file_size(d.file, e);
            if (e || size > kLargestPicture || size + raster > budget) continue;
            auto bytes = readRegular(d.file, kLargestPicture);
            if (!bytes) continue;
            budget -= bytes->size();
            Key key{hash(bytes->data(), bytes->size()), d.width, d.height};
            // An entry of its size is read (whole or not); one that is not there costs nothing.
            if (std::filesystem::file_size(fileOf(key), e) != raster || e) continue;
            budget -= raster;
            if (auto r = read(key)) ahead_[{d.file, d.width, d.height}] = {key, std::move(*r)};
        }
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)work; // no threads: each picture is read when it is drawn
#else
    try {
        aheadWorker_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
        // No thread to spare: each picture is read when it is drawn.
    }
#endif
}

std::optional<std::pair<SpriteRasterCache::Key, Raster>>
SpriteRasterCache::takeReadAhead(const std::string& file, int width, int height) {
    waitForReadAhead();
    auto it = ahead_.find({file, width, height});
    if (it == ahead_.end()) return std::nullopt;
    auto out = std::move(it->second);
    ahead_.erase(it);
    return out;
}

void SpriteRasterCache::noteFirstFrame(const std::string& scene, const std::vector<Drawn>& drawn) {
    waitForReadAhead();
    ahead_.clear();
    if (folder_.empty()) return;
    if (!pruned_) {
        pruned_ = true;
        prune();
    }
    if (drawn == aheadList_) return;
    std::string text;
    for (const Drawn& d : drawn)
        if (d.file.find('\n') == std::string::npos)
            text += std::to_string(d.width) + " " + std::to_string(d.height) + " " + d.file + "\n";
    keep(listOf(scene), text.data(), text.size(), nullptr, 0);
    aheadList_ = drawn;
}
