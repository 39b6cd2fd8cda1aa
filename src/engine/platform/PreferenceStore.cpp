#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

namespace {
// Revisions are drawn from one counter for every store of the process (see `revision`).
uint64_t freshRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
enum Kind { kInt = 0, kFloat = 1, kText = 2 };
// The table as the game makes it, as SQLite keeps its text.
constexpr const char* kTableShape = "prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
using Clock = std::chrono::steady_clock;

// The outcome of one SQL step: SQLite's code and its message, read at once (a later statement
// would replace the message).
struct Outcome {
    int rc = SQLITE_OK;
    std::string msg;
    bool ok() const { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }
};

Outcome exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    Outcome o{rc, rc == SQLITE_OK ? "" : err ? err : sqlite3_errmsg(db)};
    sqlite3_free(err);
    return o;
}

// The first column of the first row of a statement that returns text (PRAGMA results).
Outcome firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db)};
    rc = sqlite3_step(s);
    Outcome o{rc, rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db)};
    if (rc == SQLITE_ROW && sqlite3_column_text(s, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return o;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames without ever replacing what is at `to` (false with EEXIST if something is).
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#else
    // No such rename (the browser's files, which have no hard links either): a page runs one
    // game at a time, so looking first is enough.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
    // A file system without the no-replace rename: a hard link fails on an existing name too.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

bool taken(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Holds an advisory lock on a folder, so that copies of the game started together do not move
// the same file aside one after the other.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& dir)
        : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;

private:
    int fd_;
};

std::string lostText(size_t n) {
    return n == 1 ? "1 change of this run is lost" : std::to_string(n) + " changes of this run are lost";
}
} // namespace

PreferenceStore::~PreferenceStore() {
    close();
}

void PreferenceStore::closeDb() {
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    put_ = del_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int PreferenceStore::onBusy(void* self, int count) {
    auto* store = static_cast<PreferenceStore*>(self);
    if (Clock::now() >= store->waitUntil_) return 0;
    ++store->stats_.waits;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(1 << std::min(count, 4), 10)));
    return 1;
}

std::filesystem::path PreferenceStore::defaultDirectory(std::string* note) {
    // The desktop's folder rules: a relative value is to be ignored, never taken from wherever
    // the game was started.
    auto absolute = [](const char* p) { return p && *p && std::filesystem::path(p).is_absolute(); };
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); absolute(xdg))
        return std::filesystem::path(xdg) / "pirate-copters";
    if (const char* home = std::getenv("HOME"); absolute(home))
        return std::filesystem::path(home) / ".local" / "share" / "pirate-copters";
    // No usable HOME: the account's home folder, else a folder of this user's in the system's
    // temporary folder; either way the same one wherever the game is started, and said.
    std::filesystem::path dir;
    std::vector<char> buf(16384);
    passwd pw{}, *found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && absolute(pw.pw_dir) &&
        std::string_view(pw.pw_dir) != "/")
        dir = std::filesystem::path(pw.pw_dir) / ".local" / "share" / "pirate-copters";
    else
        dir = std::filesystem::path("/tmp") / ("pirate-copters-" + std::to_string(getuid()));
    if (note) *note = "HOME is not set to a folder; the preference store is in " + dir.string();
    return dir;
}

PreferenceStore::Attempt PreferenceStore::openFile(const std::filesystem::path& file, ValueMap& loaded) {
    closeDb();
    auto verdictOf = [](int rc) {
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Verdict::NotOurs;
        default:
            return Verdict::Unusable;
        }
    };
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return {Verdict::Unusable, "cannot create " + file.parent_path().string() + ": " + ec.message()};
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Attempt a{verdictOf(rc), db_ ? sqlite3_errmsg(db_) : "out of memory"};
        closeDb();
        return a;
    }
    sqlite3_busy_handler(db_, &PreferenceStore::onBusy, this);
    std::string mode;
    Outcome o = firstText(db_, "PRAGMA journal_mode=WAL", mode);
    if (o.ok()) o = exec(db_, "PRAGMA synchronous=NORMAL");
    if (o.ok()) o = exec(db_, (std::string("CREATE TABLE IF NOT EXISTS ") + kTableShape).c_str());
    if (!o.ok()) return {verdictOf(o.rc), o.msg};
    std::string check;
    o = firstText(db_, "PRAGMA quick_check", check);
    if (!o.ok()) return {verdictOf(o.rc), o.msg};
    if (check != "ok") return {Verdict::NotOurs, "the file is damaged (" + check + ")"};
    // The statements of every save, made once: a table of another shape fails here.
    for (auto [stmt, sql] :
         {std::pair{&put_, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                           "DO UPDATE SET kind = excluded.kind, value = excluded.value"},
          std::pair{&del_, "DELETE FROM prefs WHERE key = ?1"}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            Verdict v = (rc & 0xff) == SQLITE_ERROR ? Verdict::NotOurs : verdictOf(rc);
            return {v, v == Verdict::NotOurs
                           ? "its prefs table is not ours (" + std::string(sqlite3_errmsg(db_)) + ")"
                           : sqlite3_errmsg(db_)};
        }
    }
    // A table that takes the statements but not the saves (another column that must be set, a
    // check, a trigger or a unique index that refuses them) would fail every save for ever: the
    // table, its key's own index and nothing else on it is ours.
    std::string shape;
    o = firstText(db_,
                  "SELECT group_concat(type || ':' || quote(sql), ' | ') FROM sqlite_master "
                  "WHERE tbl_name = 'prefs' AND NOT (type = 'index' AND sql IS NULL)",
                  shape);
    if (!o.ok()) return {verdictOf(o.rc), o.msg};
    if (shape != std::string("table:'CREATE TABLE ") + kTableShape + "'")
        return {Verdict::NotOurs, "its prefs table is not ours: " + shape};
    return readValues(loaded);
}

PreferenceStore::Attempt PreferenceStore::readValues(ValueMap& loaded) {
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &read, nullptr);
    auto failed = [&](int code) {
        Attempt a{(code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED      ? Verdict::Locked
                  : (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB ? Verdict::NotOurs
                                                                                      : Verdict::Unusable,
                  sqlite3_errmsg(db_)};
        sqlite3_finalize(read);
        return a;
    };
    if (rc != SQLITE_OK) return failed(rc);
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(read, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k));
        switch (sqlite3_column_int(read, 1)) {
        case kInt:
            loaded[key] = Value{static_cast<int>(sqlite3_column_int64(read, 2))};
            break;
        case kFloat:
            loaded[key] = Value{static_cast<float>(sqlite3_column_double(read, 2))};
            break;
        case kText: {
            const unsigned char* t = sqlite3_column_text(read, 2);
            loaded[key] = Value{std::string(t ? reinterpret_cast<const char*>(t) : "")};
            break;
        }
        default:
            break; // a kind this version does not know: leave the row alone
        }
    }
    if (rc != SQLITE_DONE) return failed(rc);
    sqlite3_finalize(read);
    return {};
}

void PreferenceStore::adopt(const ValueMap& loaded) {
    // The file's values win over this run's, except that changes not saved yet are made again
    // on them.
    for (auto& [k, v] : loaded)
        values_[k] = v;
    changed_.clear();
    for (Step& step : pending_) {
        for (auto& [k, v] : step.writes)
            if (v)
                values_[k] = *v;
            else
                values_.erase(k);
        if (!step.change) continue;
        step.touched.clear();
        Values view(values_, step.touched, nullptr);
        step.change(view);
        changed_.insert(step.touched.begin(), step.touched.end());
    }
    revision_ = freshRevision();
}

bool PreferenceStore::readWithoutWriting(const std::filesystem::path& file, ValueMap& loaded) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    // As a URI, every character but letters, digits and the slash escaped.
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file, ec).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    if (ec) return false;
    // Read-only first, which sees the journal's last saves if the journal can be read; else as
    // an unchanging file (a folder where SQLite cannot make its journal's index).
    for (const char* how : {"?mode=ro", "?immutable=1"}) {
        closeDb();
        int rc = sqlite3_open_v2((uri + how).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) continue;
        loaded.clear();
        if (readValues(loaded).verdict == Verdict::Ok) {
            closeDb();
            return true;
        }
    }
    closeDb();
    loaded.clear();
    return false;
}

Result<std::filesystem::path> PreferenceStore::moveAside(const std::filesystem::path& file) {
    using R = Result<std::filesystem::path>;
    std::string stamp = file.string() + ".corrupt-" + timestamp();
    // Never over an earlier one: it may hold the only copy of a player's settings.
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = n == 1 ? stamp : stamp + "-" + std::to_string(n);
        if (taken(aside.string() + "-wal") || taken(aside.string() + "-shm")) continue;
        if (!renameNoReplace(file, aside)) {
            if (errno == EEXIST) continue;
            return R::failure(std::string(std::strerror(errno)));
        }
        // The journal files go with it: a stale one next to a fresh store would be read into it.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = file.string() + suffix;
            if (taken(side) && !renameNoReplace(side, aside.string() + suffix)) {
                std::error_code ec;
                std::filesystem::remove(side, ec);
            }
        }
        return aside;
    }
    return R::failure("no free name to move it to");
}

Status PreferenceStore::open(const std::filesystem::path& file, Log* log) {
    log_ = log;
    file_ = file;
    failures_ = skip_ = 0;
    reported_ = false;
    waitUntil_ = Clock::now() + openWait;
    ValueMap loaded;
    Attempt a = openFile(file, loaded);
    // SQLite gives up at once, without waiting, where two connections would wait for each other
    // (copies of the game making a new store together): try the whole opening again meanwhile.
    for (int pause = 1; a.verdict == Verdict::Locked && Clock::now() < waitUntil_;
         pause = std::min(pause * 2, 50)) {
        closeDb();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        loaded.clear();
        a = openFile(file, loaded);
    }
    std::string asideNote;
    if (a.verdict == Verdict::NotOurs) {
        // One copy of the game at a time, and only if the file is still the bad one: another copy
        // may have moved it aside and made a fresh store meanwhile.
        FolderLock lock(file.parent_path());
        loaded.clear();
        a = openFile(file, loaded);
        if (a.verdict == Verdict::NotOurs) {
            std::string why = a.error;
            closeDb();
            auto aside = moveAside(file);
            if (!aside) {
                a = {Verdict::Unusable, why + "; it could not be moved aside: " + aside.error()};
            } else {
                loaded.clear();
                a = openFile(file, loaded);
                if (a.verdict == Verdict::Ok) {
                    if (log_)
                        log_->error("preferences: " + file.string() +
                                    " is not a preference store of this game (" + why + "); moved it to " +
                                    aside.value().string() + " and started with defaults");
                    mode_ = Mode::File;
                    adopt(loaded);
                    return {};
                }
                asideNote = " (the old file, " + why + ", was moved to " + aside.value().string() + ")";
            }
        }
    }
    if (a.verdict == Verdict::Ok) {
        mode_ = Mode::File;
        adopt(loaded);
        return {};
    }
    // Locked or unusable: the file stays where it is, and this run reads what it can.
    bool read = false;
    if (db_) {
        loaded.clear();
        read = readValues(loaded).verdict == Verdict::Ok;
    }
    // A store that cannot be written (a read-only folder or file) is read as it stands.
    bool readOnly = false;
    if (!read && a.verdict == Verdict::Unusable) read = readOnly = readWithoutWriting(file, loaded);
    if (read) adopt(loaded);
    closeDb();
    mode_ = Mode::ReadOnly;
    if (a.verdict == Verdict::Locked)
        unusableReason_ = file.string() + " is locked by another program (" + a.error + ")";
    else if (readOnly)
        unusableReason_ = file.string() + " cannot be written (" + a.error + ")";
    else
        unusableReason_ = file.string() + " cannot be used (" + a.error + ")" + asideNote;
    // A store that cannot be written is told of once, here: what is not saved at the end is no
    // news then.
    toldUnsaved_ = readOnly;
    if (log_)
        log_->error("preferences: " + unusableReason_ +
                    (readOnly ? "; this run uses its settings, and its changes cannot be saved"
                     : read   ? "; this run uses its settings but keeps its changes in memory"
                              : "; this run starts with defaults and keeps its changes in memory"));
    return Status::failure(unusableReason_);
}

namespace {
// Writing what is held already is no change; a float is the same only to the bit (-0 is not 0).
bool sameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

bool sameIn(const PreferenceStore::ValueMap& a, const PreferenceStore::ValueMap& b, const std::string& key) {
    auto i = a.find(key);
    auto j = b.find(key);
    if (i == a.end() || j == b.end()) return (i == a.end()) == (j == b.end());
    return sameValue(i->second, j->second);
}

template <class T> T valueOr(const PreferenceStore::Value* v, T def) {
    if (!v) return def;
    if (auto p = std::get_if<T>(v)) return *p;
    return def;
}
} // namespace

const PreferenceStore::Value* PreferenceStore::Values::find(std::string_view key) const {
    touched_.insert(std::string(key));
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int PreferenceStore::Values::getInt(std::string_view key, int def) const {
    return valueOr<int>(find(key), def);
}

float PreferenceStore::Values::getFloat(std::string_view key, float def) const {
    return valueOr<float>(find(key), def);
}

std::string PreferenceStore::Values::getString(std::string_view key, std::string def) const {
    return valueOr<std::string>(find(key), std::move(def));
}

void PreferenceStore::Values::set(std::string_view key, Value v) {
    std::string k(key);
    if (onWrite_ && *onWrite_) (*onWrite_)(k, v);
    touched_.insert(k);
    values_[std::move(k)] = std::move(v);
}

int PreferenceStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    return valueOr<int>(it == values_.end() ? nullptr : &it->second, def);
}

int PreferenceStore::getInt(std::string_view key, int def, int lo, int hi) const {
    int v = getInt(key, def);
    if (v >= lo && v <= hi) return v;
    if (log_ && odd_.emplace(key).second)
        log_->warning("preferences: " + std::string(key) + " holds " + std::to_string(v) + ", outside " +
                      std::to_string(lo) + " to " + std::to_string(hi) + "; it reads as " +
                      std::to_string(def));
    return def;
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    return valueOr<float>(it == values_.end() ? nullptr : &it->second, def);
}

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    return valueOr<std::string>(it == values_.end() ? nullptr : &it->second, std::move(def));
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

PreferenceStore::Step& PreferenceStore::plainStep() {
    if (pending_.empty() || pending_.back().change) pending_.emplace_back();
    return pending_.back();
}

void PreferenceStore::set(std::string_view key, std::optional<Value> v) {
    std::string k(key);
    // Writing what the store already holds (saved, or waiting to be) changes nothing on disk, so
    // it costs no save: the game writes some values again and again. A key a pending change
    // touches is written all the same: the change is made again at the save.
    auto it = values_.find(k);
    if (!changed_.count(k)) {
        if (!v && it == values_.end()) return;
        if (v && it != values_.end() && sameValue(it->second, *v)) return;
    }
    if (v)
        values_[k] = *v;
    else if (it != values_.end())
        values_.erase(it);
    plainStep().writes[std::move(k)] = std::move(v);
}

void PreferenceStore::setInt(std::string_view key, int v) {
    if (onWrite) onWrite(std::string(key), Value{v});
    set(key, std::optional<Value>(Value{v}));
}

void PreferenceStore::setFloat(std::string_view key, float v) {
    if (onWrite) onWrite(std::string(key), Value{v});
    set(key, std::optional<Value>(Value{v}));
}

void PreferenceStore::setString(std::string_view key, std::string v) {
    Value value{std::move(v)};
    if (onWrite) onWrite(std::string(key), value);
    set(key, std::optional<Value>(std::move(value)));
}

void PreferenceStore::deleteKey(std::string_view key) {
    set(key, std::nullopt);
}

void PreferenceStore::update(std::function<void(Values&)> change) {
    if (!change) return;
    Values::Touched touched;
    Values view(values_, touched, &onWrite);
    change(view);
    if (pending_.empty() || pending_.back().change) pending_.emplace_back();
    Step& step = pending_.back();
    step.change = std::move(change);
    step.touched = std::move(touched);
    changed_.insert(step.touched.begin(), step.touched.end());
}

void PreferenceStore::addInt(std::string_view key, int delta, int def, int lo, int hi) {
    // The value seen now says, once, if it is out of range; the save counts on the file's.
    (void)getInt(key, def, lo, hi);
    update([k = std::string(key), delta, def, lo, hi](Values& v) {
        int64_t now = v.getInt(k, def);
        if (now < lo || now > hi) now = def;
        v.setInt(k, static_cast<int>(std::clamp<int64_t>(now + delta, lo, hi)));
    });
}

size_t PreferenceStore::pendingKeys() const {
    std::set<std::string_view> keys;
    for (const Step& step : pending_) {
        for (auto& [k, v] : step.writes)
            keys.insert(k);
        keys.insert(step.touched.begin(), step.touched.end());
    }
    return keys.size();
}

Status PreferenceStore::save(Clock::time_point waitUntil) {
    if (pending_.empty()) return {};
    if (!db_) return Status::failure(file_.string() + " is let go for the moment");
    waitUntil_ = waitUntil;
    ++stats_.attempts;
    auto fail = [&](const Outcome& o) {
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        ++stats_.failed;
        lastError_ = o.msg;
        lastBusy_ = (o.rc & 0xff) == SQLITE_BUSY || (o.rc & 0xff) == SQLITE_LOCKED;
        return Status::failure(lastError_);
    };
    auto write = [&](const std::string& key, const Value* v) -> Outcome {
        sqlite3_stmt* s = v ? put_ : del_;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v) {
            if (auto i = std::get_if<int>(v)) {
                sqlite3_bind_int(s, 2, kInt);
                sqlite3_bind_int64(s, 3, *i);
            } else if (auto f = std::get_if<float>(v)) {
                sqlite3_bind_int(s, 2, kFloat);
                sqlite3_bind_double(s, 3, *f);
            } else {
                const std::string& t = std::get<std::string>(*v);
                sqlite3_bind_int(s, 2, kText);
                sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        int rc = sqlite3_step(s);
        Outcome o{rc, rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_)};
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return o;
    };
    if (Outcome o = exec(db_, "BEGIN IMMEDIATE"); !o.ok()) return fail(o);
    const bool merging = !changed_.empty() || pending_.size() > 1 || pending_.front().change;
    ValueMap merged;
    if (!merging) {
        // Plain writes only: the last writer's, as they stand.
        for (auto& [key, v] : pending_.front().writes)
            if (Outcome o = write(key, v ? &*v : nullptr); !o.ok()) return fail(o);
    } else {
        // The writes and changes again, in their order, on what the file holds now; what
        // differs from it is written.
        ValueMap stored;
        if (Attempt a = readValues(stored); a.verdict != Verdict::Ok)
            return fail({a.verdict == Verdict::Locked ? SQLITE_BUSY : SQLITE_ERROR, a.error});
        merged = stored;
        Values::Touched ignored;
        for (Step& step : pending_) {
            for (auto& [k, v] : step.writes)
                if (v)
                    merged[k] = *v;
                else
                    merged.erase(k);
            if (!step.change) continue;
            Values file(merged, ignored, nullptr);
            step.change(file);
        }
        std::set<std::string, std::less<>> keys;
        for (auto& [k, v] : stored)
            keys.insert(k);
        for (auto& [k, v] : merged)
            keys.insert(k);
        for (const std::string& key : keys) {
            if (sameIn(stored, merged, key)) continue;
            auto it = merged.find(key);
            if (Outcome o = write(key, it == merged.end() ? nullptr : &it->second); !o.ok()) return fail(o);
        }
    }
    if (Outcome o = exec(db_, "COMMIT"); !o.ok()) return fail(o);
    if (merging) {
        // The keys the changes went by now hold what the file holds, another copy's saves
        // included.
        bool news = false;
        for (const std::string& key : changed_) {
            if (sameIn(values_, merged, key)) continue;
            news = true;
            if (auto it = merged.find(key); it != merged.end())
                values_[key] = it->second;
            else
                values_.erase(key);
        }
        if (news) revision_ = freshRevision();
    }
    pending_.clear();
    changed_.clear();
    return {};
}

void PreferenceStore::letGo() {
    if (mode_ == Mode::File) closeDb();
}

Status PreferenceStore::takeUp() {
    if (mode_ != Mode::File || db_) return {};
    // What the file holds now is read by the save itself, in its transaction.
    ValueMap loaded;
    Attempt a = openFile(file_, loaded);
    if (a.verdict == Verdict::Ok) return {};
    closeDb();
    return Status::failure(file_.string() + " cannot be opened again (" + a.error + ")");
}

Status PreferenceStore::commit() {
    if (pending_.empty() || batches_ > 0) return {};
    switch (mode_) {
    case Mode::Memory:
        pending_.clear();
        changed_.clear();
        return {}; // nothing to write to, by design
    case Mode::ReadOnly:
        return Status::failure(unusableReason_); // told once, when it was opened
    case Mode::File:
        break;
    }
    if (skip_ > 0) {
        --skip_;
        return Status::failure(lastError_);
    }
    Status s = save(Clock::time_point{}); // a frame never waits for a lock
    if (s) {
        if (reported_ && log_) log_->info("preferences: saved to " + file_.string() + " again");
        failures_ = 0;
        reported_ = false;
        return s;
    }
    ++failures_;
    skip_ = std::min(1 << std::min(failures_ - 1, 20), kMaxRetryInterval) - 1;
    // Another program's save in the same moment is nothing to tell of; a lock that stays, or
    // any other failure, is (once).
    if (!reported_ && (!lastBusy_ || failures_ >= kQuietBusyTries) && log_) {
        log_->error("preferences: could not save to " + file_.string() + ": " + s.error() +
                    "; trying again later");
        reported_ = true;
    }
    return s;
}

Status PreferenceStore::close() {
    Status result;
    if (!pending_.empty()) {
        if (mode_ == Mode::Memory) {
            pending_.clear();
            changed_.clear();
        } else {
            Status s =
                mode_ == Mode::File ? save(Clock::now() + closeWait) : Status::failure(unusableReason_);
            if (!s) {
                size_t lost = pendingKeys();
                lost_ += static_cast<int>(lost);
                if (log_ && !toldUnsaved_)
                    log_->error("preferences: the last save to " + file_.string() + " failed (" + s.error() +
                                "): " + lostText(lost));
                pending_.clear();
                changed_.clear();
                result = s;
            }
        }
    }
    closeDb();
    if (mode_ == Mode::File) {
        mode_ = Mode::ReadOnly;
        unusableReason_ = "the store was closed";
    }
    return result;
}
