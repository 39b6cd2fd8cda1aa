#pragma once
// The persistent key-value store of integers, floats and texts. Reads come from an in-memory
// view; writes change the view at once and go to disk (SQLite, WAL mode) in one transaction at
// the end of the frame, and at exit.
//
// Two copies of the game may share one file (two windows on one data folder). A plain write is
// the last writer's; a change that depends on what is stored (`update`: a result merged into a
// table, a tally counted up) is made again, inside the save's transaction, on what the file
// holds at that moment, so that nothing the other copy saved meanwhile is lost.
//
// What the store promises when the file is not well:
// - Only a file that is really not a store of ours (not SQLite, damaged, or a table of another
//   shape) is moved aside, under a name never used before, with one log line; the run goes on
//   with defaults in a fresh file.
// - A file another program has locked is waited for a moment, then read if it can be and left
//   alone for the rest of the run: changes stay in memory, with one log line. It is never moved.
// - A file that can be read but not written (a read-only folder) is read; changes stay in
//   memory, with one log line.
// - A frame never waits for a lock: a save that fails is tried again after a growing number of
//   frames, with one line once it has failed for a while (at once for anything but a lock).
// - The last save, at exit, waits for a lock a little; changes it cannot write are reported in
//   one line and counted as lost (the game's exit status says so).
#include "engine/core/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Log;

/// Integers, floats and texts kept across runs.
class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    /// The values an `update` reads and changes: this run's view when it is made, the file's
    /// inside a save. Reads follow the store's rule (absent or of another kind: the default).
    class Values {
    public:
        int getInt(std::string_view key, int def = 0) const;
        /// An integer that makes sense only from `lo` to `hi`: a stored value outside reads as
        /// `def`, said once in the log.
        int getInt(std::string_view key, int def, int lo, int hi) const;
        float getFloat(std::string_view key, float def = 0) const;
        std::string getString(std::string_view key, std::string def = "") const;
        void setInt(std::string_view key, int v) { set(key, Value{v}); }
        void setFloat(std::string_view key, float v) { set(key, Value{v}); }
        void setString(std::string_view key, std::string v) { set(key, Value{std::move(v)}); }

    private:
        friend class PreferenceStore;
        using Touched = std::set<std::string, std::less<>>;
        using OnWrite = std::function<void(const std::string&, const Value&)>;
        Values(ValueMap& values, Touched& touched, const OnWrite* onWrite)
            : values_(values), touched_(touched), onWrite_(onWrite) {}
        const Value* find(std::string_view key) const;
        void set(std::string_view key, Value v);
        ValueMap& values_;
        Touched& touched_;
        const OnWrite* onWrite_; ///< told of writes to this run's view, not of a save's
    };

    /// Where the values go.
    enum class Mode {
        Memory,   ///< no file was asked for: memory only, by design
        File,     ///< the file is in use
        ReadOnly, ///< a file was asked for but cannot be written this run (changes stay in memory)
    };

    /// Counts of save attempts (the frame loop's and the last one).
    struct SaveStats {
        int attempts = 0; ///< transactions begun or tried
        int failed = 0;   ///< of which failed
        int waits = 0;    ///< times a save waited for another program's lock
    };

    PreferenceStore() = default; ///< in memory only until `open`
    PreferenceStore(const PreferenceStore&) = delete;
    ~PreferenceStore(); ///< does the last save if `close` was not called

    /// Opens (or creates) the store file and reads it into memory; see the header comment for
    /// what happens to a file that cannot be used. Either way the game can go on; the returned
    /// status says whether the file is in use for writing.
    Status open(const std::filesystem::path& file, Log* log);
    /// The default location: the user's data folder (XDG data home; a relative value is ignored).
    /// Without a usable HOME, `note` says where it is.
    static std::filesystem::path defaultDirectory(std::string* note = nullptr);
    const std::filesystem::path& file() const { return file_; }
    /// Where the store tells what it cannot do (`open` sets it too).
    void setLog(Log* log) { log_ = log; }
    Mode mode() const { return mode_; }

    int getInt(std::string_view key, int def = 0) const;
    /// An integer that makes sense only from `lo` to `hi`: a stored value outside reads as
    /// `def`, said once in the log.
    int getInt(std::string_view key, int def, int lo, int hi) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string def = "") const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string v);
    void deleteKey(std::string_view key);

    /// A change that depends on what is stored: made on this run's view at once, and made again
    /// at the save, in its transaction, on what the file holds then (another copy of the game
    /// may have saved meanwhile). The keys it reads or writes take the file's values afterwards.
    void update(std::function<void(Values&)> change);
    /// Counts an integer up (or down) by `delta`, staying from `lo` to `hi`; a stored value
    /// outside them counts from `def`. Added to the value the file holds at the save.
    void addInt(std::string_view key, int delta, int def, int lo, int hi);
    /// Changes whenever the store's view was read from its file: at the opening, and at a save
    /// that brought in values another copy of the game had saved. Unique in the process, so a
    /// value worked out from one store's view (the score table) is never taken for another's.
    uint64_t revision() const { return revision_; }

    /// The frame's save: every change since the last successful one, in one transaction. It
    /// never waits for a lock; changes that could not be written stay pending, and after a
    /// failure the next tries come after 1, 2, 4, ... calls (at most `kMaxRetryInterval`).
    Status commit();

    /// Holds a group of writes together: while a batch is open a commit writes nothing, so the
    /// writes made under it reach the file in one transaction (a crash keeps all or none).
    class Batch {
    public:
        explicit Batch(PreferenceStore& s) : s_(s) { ++s_.batches_; }
        Batch(const Batch&) = delete;
        ~Batch() { --s_.batches_; }

    private:
        PreferenceStore& s_;
    };
    bool hasPendingWrites() const { return !pending_.empty(); }
    /// For a file another program copies in and out between saves (a browser page's storage,
    /// shared by its tabs): `letGo` closes the file, keeping this run's view and its changes not
    /// saved yet; `takeUp` opens it again as it now is, so the next save merges into what it
    /// holds then. Until `takeUp`, saves fail and the changes stay pending.
    void letGo();
    Status takeUp();
    /// The last save: waits up to `closeWait` for a lock, then reports what could not be written
    /// in one log line and counts it as lost. The store can still be read afterwards.
    Status close();
    /// Changes that never reached the file asked for (0 for a memory-only store).
    int lostChanges() const { return lost_; }
    const SaveStats& saveStats() const { return stats_; }

    /// How long `open` waits, in all, for a file another program holds locked.
    std::chrono::milliseconds openWait{2000};
    /// How long the last save waits for a lock.
    std::chrono::milliseconds closeWait{1000};
    static constexpr int kMaxRetryInterval = 256; ///< frames between tries, at most
    static constexpr int kQuietBusyTries = 3;     ///< failed tries on a lock before it is told

    /// Told of every write (the trace listens).
    std::function<void(const std::string& key, const Value& v)> onWrite;

private:
    enum class Verdict { Ok, NotOurs, Locked, Unusable };
    struct Attempt {
        Verdict verdict = Verdict::Ok;
        std::string error;
    };

    // The changes not saved yet, in order: plain writes (a delete as no value), then the change
    // that followed them, if any.
    struct Step {
        std::map<std::string, std::optional<Value>, std::less<>> writes;
        std::function<void(Values&)> change;
        Values::Touched touched; ///< the keys `change` read or wrote, in the view
    };

    void set(std::string_view key, std::optional<Value> v);
    Step& plainStep();
    size_t pendingKeys() const;
    Attempt openFile(const std::filesystem::path& file, ValueMap& loaded);
    Attempt readValues(ValueMap& loaded);
    bool readWithoutWriting(const std::filesystem::path& file, ValueMap& loaded);
    void adopt(const ValueMap& loaded);
    Result<std::filesystem::path> moveAside(const std::filesystem::path& file);
    Status save(std::chrono::steady_clock::time_point waitUntil);
    void closeDb();
    static int onBusy(void* self, int count);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::filesystem::path file_;
    Log* log_ = nullptr;
    Mode mode_ = Mode::Memory;
    std::string unusableReason_; ///< why a file asked for is not written (ReadOnly)
    ValueMap values_;
    std::vector<Step> pending_;
    Values::Touched changed_;                        ///< keys of the pending changes
    mutable std::set<std::string, std::less<>> odd_; ///< keys told of as out of range
    uint64_t revision_ = 0;
    bool toldUnsaved_ = false; ///< the file can be read but not written, and that was said
    std::chrono::steady_clock::time_point waitUntil_{}; ///< how long a lock may be waited for now
    int failures_ = 0;                                  ///< saves failed in a row
    int skip_ = 0;                                      ///< commits to let pass before the next try
    bool reported_ = false;                             ///< the failing saves have been told of
    std::string lastError_;                             ///< why the last save failed
    bool lastBusy_ = false;                             ///< ... and whether it was a lock
    int lost_ = 0;
    SaveStats stats_;
    int batches_ = 0; ///< batches open
};
