// The preference store's values: reading them, this run's changes, and saving them in one
// transaction at the frame's commit.
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/internal/PreferenceSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>

using namespace prefsql;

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
