#pragma once
// What the preference store's two halves share: the file side (opening, checking, reading,
// moving a damaged store aside) and the values side (changes, saving) both speak SQLite.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace prefsql {
// Revisions are drawn from one counter for every store of the process (see `revision`).
inline uint64_t freshRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

/// How a value's kind is stored in the table's "kind" column.
enum Kind { kInt = 0, kFloat = 1, kText = 2 };
using Clock = std::chrono::steady_clock;

// The outcome of one SQL step: SQLite's code and its message, read at once (a later statement
// would replace the message).
struct Outcome {
    int rc = SQLITE_OK;
    std::string msg;
    bool ok() const { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }
};

/// Runs SQL that returns no rows.
inline Outcome exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    Outcome o{rc, rc == SQLITE_OK ? "" : err ? err : sqlite3_errmsg(db)};
    sqlite3_free(err);
    return o;
}

/// "1 change of this run is lost", "3 changes of this run are lost".
inline std::string lostText(size_t n) {
    return n == 1 ? "1 change of this run is lost" : std::to_string(n) + " changes of this run are lost";
}
} // namespace prefsql
