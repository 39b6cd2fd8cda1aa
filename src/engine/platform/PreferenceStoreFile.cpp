// The preference store's file: where it lives, opening it (and waiting for another copy of the
// game that is making it), checking its shape, reading its values, moving a damaged one aside.
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/internal/PreferenceSql.h"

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

using namespace prefsql;

namespace {
// The table as the game makes it, as SQLite keeps its text.
constexpr const char* kTableShape = "prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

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
