#include "engine/PreferenceStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace {
enum Kind { kInt = 0, kFloat = 1, kText = 2 };

// Owns one prepared statement for the length of a scope.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

std::string sqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

Status exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqliteError(db);
        sqlite3_free(err);
        return Status::failure(msg);
    }
    return {};
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
} // namespace

PreferenceStore::~PreferenceStore() {
    if (db_ && !dirty_.empty()) {
        Status s = commit();
        if (!s && log_) log_->error("preferences: the last changes could not be saved: " + s.error());
    }
    closeDb();
}

void PreferenceStore::closeDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::filesystem::path PreferenceStore::defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pirate-copters";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pirate-copters";
    return std::filesystem::current_path() / "pirate-copters-data";
}

Status PreferenceStore::openFile(const std::filesystem::path& file) {
    closeDb();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return Status::failure("cannot create " + file.parent_path().string() + ": " + ec.message());
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string msg = sqliteError(db_);
        closeDb();
        return Status::failure(msg);
    }
    sqlite3_busy_timeout(db_, 500);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                            "kind INTEGER NOT NULL, value)"}) {
        if (Status s = exec(db_, sql); !s) {
            closeDb();
            return s;
        }
    }
    {
        Stmt check(db_, "PRAGMA quick_check");
        if (!check || sqlite3_step(check.s) != SQLITE_ROW ||
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0))) != "ok") {
            std::string msg = "integrity check failed";
            closeDb();
            return Status::failure(msg);
        }
    }
    std::map<std::string, Value, std::less<>> loaded;
    Stmt read(db_, "SELECT key, kind, value FROM prefs");
    if (!read) {
        std::string msg = sqliteError(db_);
        closeDb();
        return Status::failure(msg);
    }
    int rc;
    while ((rc = sqlite3_step(read.s)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(read.s, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k));
        switch (sqlite3_column_int(read.s, 1)) {
        case kInt: loaded[key] = Value{static_cast<int>(sqlite3_column_int64(read.s, 2))}; break;
        case kFloat: loaded[key] = Value{static_cast<float>(sqlite3_column_double(read.s, 2))}; break;
        case kText: {
            const unsigned char* t = sqlite3_column_text(read.s, 2);
            loaded[key] = Value{std::string(t ? reinterpret_cast<const char*>(t) : "")};
            break;
        }
        default: break; // a kind this version does not know: leave the row alone
        }
    }
    if (rc != SQLITE_DONE) {
        std::string msg = sqliteError(db_);
        closeDb();
        return Status::failure(msg);
    }
    // Values set before the file was opened win over the file's.
    for (auto& [k, v] : loaded)
        if (!dirty_.count(k)) values_[k] = v;
    file_ = file;
    return {};
}

Status PreferenceStore::open(const std::filesystem::path& file, Log* log) {
    log_ = log;
    Status first = openFile(file);
    if (first) return first;

    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".corrupt-" + timestamp();
    bool moved = false;
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::rename(file, aside, ec);
        moved = !ec;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = file;
            side += suffix;
            std::filesystem::path sideAside = aside;
            sideAside += suffix;
            std::error_code ignore;
            if (std::filesystem::exists(side, ignore)) std::filesystem::rename(side, sideAside, ignore);
        }
    }
    Status second = moved ? openFile(file) : Status::failure(first.error());
    if (log) {
        if (moved && second)
            log->error("preferences: " + file.string() + " could not be read (" + first.error() + "); moved it to " +
                       aside.string() + " and started with defaults");
        else
            log->error("preferences: " + file.string() + " cannot be used (" + first.error() +
                       "); this run keeps its settings in memory only");
    }
    if (!second) file_.clear();
    return second ? Status{} : Status::failure(first.error());
}

// A value of another type is not converted: after setInt("a", 1), getFloat("a", 5) gives 5. The
// other getters follow the same rule.
int PreferenceStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto p = std::get_if<int>(&it->second)) return *p;
    return def;
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto p = std::get_if<float>(&it->second)) return *p;
    return def;
}

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto p = std::get_if<std::string>(&it->second)) return *p;
    return def;
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// The listener runs before the map changes, so a getter called from it still sees the old value.
// Setting a value equal to the present one marks the key dirty all the same.
void PreferenceStore::set(std::string_view key, Value v) {
    std::string k(key);
    if (onWrite) onWrite(k, v);
    values_[k] = std::move(v);
    dirty_.insert(std::move(k));
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // Dirty with no value in the map is how `save` recognises a deletion. An unknown key returned
    // above, so it costs no write.
    dirty_.insert(std::string(key));
}

Status PreferenceStore::commit() {
    if (dirty_.empty()) return {};
    if (!db_) {
        dirty_.clear(); // memory only: nothing to write to
        return {};
    }
    auto fail = [&](std::string msg) {
        exec(db_, "ROLLBACK");
        if (!reportedFailure_ && log_) log_->error("preferences: could not save to " + file_.string() + ": " + msg);
        reportedFailure_ = true;
        return Status::failure(msg);
    };
    if (Status s = exec(db_, "BEGIN IMMEDIATE"); !s) return fail(s.error());
    {
        Stmt put(db_, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        Stmt del(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!put || !del) return fail(sqliteError(db_));
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            sqlite3_stmt* s = it == values_.end() ? del.s : put.s;
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (it != values_.end()) {
                const Value& v = it->second;
                if (auto i = std::get_if<int>(&v)) {
                    sqlite3_bind_int(s, 2, kInt);
                    sqlite3_bind_int64(s, 3, *i);
                } else if (auto f = std::get_if<float>(&v)) {
                    sqlite3_bind_int(s, 2, kFloat);
                    sqlite3_bind_double(s, 3, *f);
                } else {
                    const std::string& t = std::get<std::string>(v);
                    sqlite3_bind_int(s, 2, kText);
                    sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(s) != SQLITE_DONE) return fail(sqliteError(db_));
        }
    }
    if (Status s = exec(db_, "COMMIT"); !s) return fail(s.error());
    dirty_.clear();
    reportedFailure_ = false;
    return {};
}
