#pragma once
// The persistent key-value store of integers, floats and texts. Reads come from an in-memory
// view; writes change the view at once and go to disk (SQLite, WAL mode) in one transaction at
// the end of the frame, and at exit. An absent key, or one stored under another kind, reads as
// the caller's default. A store file that cannot be opened or is corrupt is moved aside with one
// log line, and the game goes on with defaults.
#include "engine/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
class Log;

/// Integers, floats and texts kept across runs.
class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    PreferenceStore() = default; ///< in memory only until `open`
    PreferenceStore(const PreferenceStore&) = delete;
    ~PreferenceStore();

    /// Opens (or creates) the store file and reads it into memory. A file that cannot be used is
    /// moved aside and replaced by a fresh one; if even that fails the store stays in memory.
    /// Either way the game can go on; the returned status says whether the file is in use.
    Status open(const std::filesystem::path& file, Log* log);
    /// The default location: the user's data folder (XDG data home).
    static std::filesystem::path defaultDirectory();
    const std::filesystem::path& file() const { return file_; }

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string def = "") const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int v) { set(key, Value{v}); }
    void setFloat(std::string_view key, float v) { set(key, Value{v}); }
    void setString(std::string_view key, std::string v) { set(key, Value{std::move(v)}); }
    void deleteKey(std::string_view key);

    /// Writes every change since the last commit in one transaction. Changes that could not be
    /// written stay pending and are tried again at the next commit.
    Status commit();
    bool hasPendingWrites() const { return !dirty_.empty(); }

    /// Told of every write (the trace listens).
    std::function<void(const std::string& key, const Value& v)> onWrite;

private:
    void set(std::string_view key, Value v);
    Status openFile(const std::filesystem::path& file);
    void closeDb();

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    Log* log_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool reportedFailure_ = false;
};
